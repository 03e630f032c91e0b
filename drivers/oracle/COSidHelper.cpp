/*
 * Finds the Oracle client's tnsnames.ora and splits it into named entries. FindTnsNamesFile tries
 * two registry homes and then two environment variables, and returns the first candidate that is a
 * regular file. COSidHelper opens that path and hands the stream to ReadTnsEntries. ReadTnsEntries
 * reads the whole stream, converts it to UTF-8 with TextAsUtf8, and joins lines into entries by
 * balancing parentheses. Callers then use TnsValue to pull single keys out of an entry's joined
 * text.
 */
#include "drivers/oracle/COSidHelper.h"

#include "common/Trim.h"
#include "platform/registry/RegistryStore.h"

#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

// A string value below HKEY_LOCAL_MACHINE; empty when the key or value is missing or not text.
std::string MachineString(const std::string& subKey, const char* value) {
  using namespace nvreg;
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, subKey.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return "";
  std::string text;
  DWORD type = 0, size = 0;
  // The first query passes no buffer, so it only learns the type and the byte size. Non-string
  // types and zero sizes leave the text empty.
  if (RegQueryValueEx(key, value, nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
      (type == REG_SZ || type == REG_EXPAND_SZ) && size > 0) {
    text.resize(size);
    // The size can change between the two queries. If the second query fails, size is set to zero
    // so the string is emptied and no uninitialised bytes are kept.
    if (RegQueryValueEx(key, value, nullptr, &type, text.data(), &size) != ERROR_SUCCESS) size = 0;
    // The reported size can never make the string grow past the buffer that was queried into.
    text.resize(std::min<std::size_t>(size, text.size()));
    // The registry byte count includes the terminating NUL. Cutting at the first NUL drops it and
    // anything after it.
    text.erase(std::find(text.begin(), text.end(), '\0'), text.end());
  }
  RegCloseKey(key);
  return text;
}

bool IsFile(const std::string& path) {
  std::error_code error;
  // The error_code overload makes a missing or unreadable path give false instead of throwing.
  return !path.empty() && std::filesystem::is_regular_file(path, error);
}

// An empty home gives an empty path, which IsFile rejects, so the search moves on to the next
// source.
std::string BelowHome(const std::string& home) { return home.empty() ? "" : home + "/network/admin/tnsnames.ora"; }

}  // namespace

std::string TextAsUtf8(const std::string& bytes) {
  // rfind with position 0 matches only at the start, so this is a prefix test.
  const auto starts = [&](const char* mark) { return bytes.rfind(mark, 0) == 0; };
  if (starts("\xEF\xBB\xBF")) return bytes.substr(3);
  const bool little = starts("\xFF\xFE"), big = starts("\xFE\xFF");
  // Text without a byte-order mark is returned unchanged, so UTF-16 with no mark is not converted.
  if (!little && !big) return bytes;
  std::string text;
  const auto unit = [&](std::size_t at) {
    const auto first = static_cast<unsigned char>(bytes[at]), second = static_cast<unsigned char>(bytes[at + 1]);
    // Little endian puts the low byte first. For the bytes 0x41 0x00, little gives 0x0041 and big
    // gives 0x4100.
    return char32_t(little ? first | second << 8 : first << 8 | second);
  };
  // Decoding starts after the two-byte mark. A final odd byte fails at + 1 < size and is dropped.
  for (std::size_t at = 2; at + 1 < bytes.size(); at += 2) {
    char32_t code = unit(at);
    // A high surrogate followed by a low one makes one code point. For 0xD801 then 0xDC37: 0x10000
    // + (0x1 << 10) + 0x37 = 0x10437. at then skips the second unit as well.
    if (code >= 0xD800 && code < 0xDC00 && at + 3 < bytes.size() && unit(at + 2) >= 0xDC00 && unit(at + 2) < 0xE000) {
      code = 0x10000 + ((code - 0xD800) << 10) + (unit(at + 2) - 0xDC00);
      at += 2;
    } else if (code >= 0xD800 && code < 0xE000) {
      code = 0xFFFD;  // a lone surrogate
    }
    // Standard UTF-8 lengths: one byte below 0x80, two below 0x800, three below 0x10000, four
    // above.
    if (code < 0x80) {
      text += char(code);
    } else if (code < 0x800) {
      text += char(0xC0 | code >> 6);
      text += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      text += char(0xE0 | code >> 12);
      text += char(0x80 | (code >> 6 & 0x3F));
      text += char(0x80 | (code & 0x3F));
    } else {
      text += char(0xF0 | code >> 18);
      text += char(0x80 | (code >> 12 & 0x3F));
      text += char(0x80 | (code >> 6 & 0x3F));
      text += char(0x80 | (code & 0x3F));
    }
  }
  return text;
}

std::vector<TnsEntry> ReadTnsEntries(std::istream& file) {
  // The whole stream is read first so the encoding can be judged before the text is split into
  // lines.
  std::istringstream in(TextAsUtf8(std::string(std::istreambuf_iterator<char>(file), {})));
  std::vector<TnsEntry> entries;
  std::string entry, line;
  std::size_t opening = 0, closing = 0;
  while (std::getline(in, line)) {
    line = Trim(line);
    // A '#' is a comment only as the first character after trimming. Inside a line it stays part
    // of the entry.
    if (line.empty() || line[0] == '#') continue;
    entry += line;
    opening += std::size_t(std::count(line.begin(), line.end(), '('));
    closing += std::size_t(std::count(line.begin(), line.end(), ')'));
    // The entry ends only once at least one '(' has been seen and the counts match. Lines with no
    // parentheses, such as an alias on its own line, keep accumulating. An unbalanced last entry
    // is never pushed.
    if (opening == closing && opening > 0) {
      const std::size_t equals = entry.find('=');
      std::string alias = equals == std::string::npos ? "" : entry.substr(0, equals);
      // When the alias is all blanks, find_last_not_of gives npos. npos + 1 wraps to 0, which
      // erases the whole alias and leaves it empty.
      alias.erase(alias.find_last_not_of(" \t") + 1);
      // Entries whose alias holds a NUL are dropped, but the reset below still runs for them.
      if (alias.find('\0') == std::string::npos) entries.push_back({alias, entry});
      entry.clear();
      opening = closing = 0;
    }
  }
  return entries;
}

std::string TnsValue(const std::string& entry, const std::string& key) {
  // Each '(' is taken as a possible key start. The key is the trimmed text up to the next '=' and
  // is compared without regard to case.
  for (std::size_t at = entry.find('('); at != std::string::npos; at = entry.find('(', at + 1)) {
    const std::size_t equals = entry.find('=', at);
    // No '=' after this '(' means none after any later '(' either, so the scan ends.
    if (equals == std::string::npos) break;
    if (strcasecmp(Trim(entry.substr(at + 1, equals - at - 1)).c_str(), key.c_str()) != 0) continue;
    const std::size_t end = entry.find_first_of("()", equals);
    // The value runs to the next parenthesis, or to the end of the text when there is none. In
    // "(ADDRESS=(PROTOCOL=TCP)", ADDRESS has the empty value and PROTOCOL gives "TCP".
    return Trim(entry.substr(equals + 1, end == std::string::npos ? std::string::npos : end - equals - 1));
  }
  return "";
}

std::string FindTnsNamesFile() {
  std::string path = BelowHome(MachineString("SOFTWARE\\ORACLE", "ORACLE_HOME"));
  if (IsFile(path)) return path;
  const std::string last = MachineString("SOFTWARE\\ORACLE\\ALL_HOMES", "LAST_HOME");
  if (!last.empty()) {
    // LAST_HOME names the home subkey by suffix: a value of "2" reads SOFTWARE\ORACLE\HOME2.
    path = BelowHome(MachineString("SOFTWARE\\ORACLE\\HOME" + last, "ORACLE_HOME"));
    if (IsFile(path)) return path;
  }
  // An unset or empty variable is skipped.
  if (const char* admin = std::getenv("TNS_ADMIN"); admin && *admin) {
    path = std::string(admin) + "/tnsnames.ora";
    if (IsFile(path)) return path;
  }
  if (const char* home = std::getenv("ORACLE_HOME"); home && *home) {
    path = BelowHome(home);
    if (IsFile(path)) return path;
  }
  return "";
}

// When no file is found the path is empty, the stream fails to open, and the list stays empty.
COSidHelper::COSidHelper() : COSidHelper(FindTnsNamesFile()) {}

COSidHelper::COSidHelper(const std::string& path) {
  // Binary mode keeps the bytes exactly as they are in the file, which UTF-16 decoding needs.
  std::ifstream file(path, std::ios::binary);
  if (file) entries_ = ReadTnsEntries(file);
}
