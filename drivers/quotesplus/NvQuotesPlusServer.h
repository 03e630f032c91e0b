// The one server of the QuotesPlus driver. Its databases are symbol lists: thirteen fixed lists
// chosen by security type, and the list files of the QuotesPlus data folder. Its tables are the
// securities QuotesPlus knows, named by company name, kept in one catalogue that the lists name.
#pragma once

#include "drivers/framework/dataserver/NvVDataServer.h"
#include "drivers/quotesplus/NvQuotesPlusTable.h"
#include "platform/com/DispatchDriver.h"

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

// One symbol list: the display names of its members, in name order. The tables themselves live
// in the server's catalogue.
class NvQuotesPlusDB {
 public:
  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  bool HasMembers() const { return !members_.empty(); }
  bool HasMember(const std::string& name) const { return members_.count(name) > 0; }
  const std::set<std::string>& Members() const { return members_; }
  void AddMember(const std::string& name) { members_.insert(name); }
  // Brings the name vector up to date with the members; called after a list is filled.
  void RefillNames() { names_.assign(members_.begin(), members_.end()); }
  int NumTables() const { return int(names_.size()); }
  // The member at index in name order, or null outside 0 .. count-1.
  const std::string* TableName(int index) const {
    return index < 0 || index >= NumTables() ? nullptr : &names_[std::size_t(index)];
  }

 private:
  std::string name_;
  std::set<std::string> members_;
  std::vector<std::string> names_;
};

class NvQuotesPlusServer : public NvVDataServer<NvQuotesPlusDB> {
 public:
  int AddDatabase(const std::string& name) override { return AddNamedDatabase(name); }

  // Connects to QuotesPlus and builds the catalogue and the list of databases; 1 at once when
  // open. 0 when an automation object cannot be created or the list folder cannot be read.
  int Open();
  // Releases the automation objects and the catalogue; the lists and their members stay.
  int Close();
  // Fills the list once: 0 for an unknown list, a list file that cannot be read, or a closed server.
  int OpenList(const std::string& name);

  // The catalogue's table that the database lists under that name, or null.
  NvQuotesPlusTable* FindTable(const char* database, const char* table);
  // The comments of every security: "Symbol", "Frame" and "Exchange".
  static constexpr int kNumComments = 3;
  // The comment name at index, or null outside 0 .. kNumComments - 1.
  static const char* CommentName(int index);
  // The security's comment, trimmed: its symbol, the frame "Day", or the exchange QuotesPlus gives
  // (the server must be open); nothing for any other name.
  std::optional<std::string> CommentText(const NvQuotesPlusTable& table, const char* comment);

  // The price and company objects while the server is open.
  nvcom::COleDispatchDriver& Price() { return *price_; }

 private:
  void BuildCatalogue();
  int AddListFiles();
  void FillFixedList(NvQuotesPlusDB& list, int mask);
  int FillFromListFile(NvQuotesPlusDB& list);
  // The company name QuotesPlus gives for the symbol, untrimmed.
  std::string CompanyName(const std::string& symbol);

  std::unique_ptr<nvcom::COleDispatchDriver> symbols_, price_, company_;
  std::optional<std::map<std::string, NvQuotesPlusTable>> catalogue_;
};

// The directory value "DataDir" of HKEY_LOCAL_MACHINE "Software\Quotes Plus\Setup", or nothing.
std::optional<std::string> QuotesPlusDataDir();

// The driver's one server (made when the driver loads).
NvQuotesPlusServer* GetDriverServer();
