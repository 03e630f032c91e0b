// The service aliases of the Oracle client's tnsnames.ora, in file order, with the text of each
// entry (to find its HOST, PORT and SERVICE_NAME or SID).
//
// The reader takes the file as text: a UTF-16 file (with its byte-order mark, as an editor saves it
// "as Unicode") is read as UTF-8, and a UTF-8 byte-order mark before the first alias is dropped. It
// trims every line, skips empty lines and lines starting with '#', and joins lines into one entry
// until it holds as many ')' as '(' (at least one). The alias is the entry up to its first '='
// (empty when there is none), trimmed at the right. An alias that holds a NUL byte is no name any
// caller could pass: its entry is skipped.
#pragma once

#include <istream>
#include <string>
#include <vector>

struct TnsEntry {
  std::string alias;
  std::string text;  // the entry's lines, joined
};

std::vector<TnsEntry> ReadTnsEntries(std::istream& in);

// The bytes of a text file as UTF-8 text: UTF-16 (little or big endian, told by its byte-order
// mark) converted, a UTF-8 byte-order mark dropped, anything else as it is.
std::string TextAsUtf8(const std::string& bytes);

// The value of "(key = value)" in an entry (key without regard to case), trimmed; empty when absent.
std::string TnsValue(const std::string& entry, const std::string& key);

// Where tnsnames.ora lies: below the client home that the registry store names (HKEY_LOCAL_MACHINE
// "SOFTWARE\ORACLE" "ORACLE_HOME", else the home "ALL_HOMES" "LAST_HOME" points at), then in
// $TNS_ADMIN, then below $ORACLE_HOME. The first file that exists; empty when none does.
std::string FindTnsNamesFile();

class COSidHelper {
 public:
  // Reads the aliases of FindTnsNamesFile(); none when there is no such file.
  COSidHelper();
  explicit COSidHelper(const std::string& path);
  virtual ~COSidHelper() = default;

  const std::vector<TnsEntry>& Entries() const { return entries_; }

 private:
  std::vector<TnsEntry> entries_;
};
