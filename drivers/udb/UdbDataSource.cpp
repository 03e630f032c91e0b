/*
 * Registers and removes a user data source for each database through the ODBC installer API.
 * AttributesFor builds the list, always with DSN first, adding server, port and user only when
 * they pass IsIniValue. AddDataSource tries the driver's setup library first and falls back to
 * writing the odbc.ini entry directly. RemoveDataSource attempts both routes. UserDataSources
 * holds the user configuration mode for the length of each call.
 */
#include "drivers/udb/UdbDataSource.h"

#include "drivers/framework/odbc/NvConnectString.h"

#include <odbcinst.h>

#include <algorithm>
#include <cctype>

namespace udb {
namespace {

// True when the value can be written as one ini value and one installer attribute.
bool IsIniValue(const std::string& value) {
  // Control characters, brackets and '=' are excluded because they would break an ini line or a
  // key=value attribute. Values that fail are left out of the list, not rejected.
  return IsPlainConnectValue(value) && std::none_of(value.begin(), value.end(), [](unsigned char c) {
           return std::iscntrl(c) || c == '[' || c == ']' || c == '=';
         });
}

bool IsPostgresDriver(const std::string& driver) { return driver.rfind("PostgreSQL", 0) == 0; }

// Requests go to the user's data sources and the mode returns to its default afterwards.
class UserDataSources {
 public:
  UserDataSources() { SQLSetConfigMode(ODBC_USER_DSN); }
  ~UserDataSources() { SQLSetConfigMode(ODBC_BOTH_DSN); }
};

}  // namespace

std::string DataSourceName(const std::string& database) { return kDataSourcePrefix + database; }

DataSourceAttributes AttributesFor(const std::string& driver, const std::string& database, const std::string& user,
                                   const std::string& server, const std::string& port) {
  const bool postgres = IsPostgresDriver(driver);
  // DSN stays first because AddDataSource checks for it at index 0.
  DataSourceAttributes attributes{{"DSN", DataSourceName(database)}};
  if (postgres) {
    attributes.push_back({"Database", database});
    if (IsIniValue(server)) attributes.push_back({"Servername", server});
    if (IsIniValue(port)) attributes.push_back({"Port", port});
  }
  // PostgreSQL drivers take "Username", and any other driver takes "UID" plus "DBALIAS".
  if (IsIniValue(user)) attributes.push_back({postgres ? "Username" : "UID", user});
  if (!postgres) attributes.push_back({"DBALIAS", database});
  return attributes;
}

// Builds the installer's list of null-terminated pairs ended by an extra null; for DSN=X and UID=u
// the result is "DSN=X\0UID=u\0\0".
std::string AttributeList(const DataSourceAttributes& attributes) {
  std::string list;
  for (const auto& [key, value] : attributes) {
    list += key + "=" + value;
    list += '\0';
  }
  list += '\0';
  return list;
}

bool AddDataSource(const std::string& driver, const DataSourceAttributes& attributes) {
  if (attributes.empty() || attributes[0].first != "DSN" || !IsIniValue(attributes[0].second)) return false;
  // The constructor switches to user data sources, and the destructor restores both modes on every
  // return path.
  UserDataSources mode;
  if (SQLConfigDataSource(nullptr, ODBC_ADD_DSN, driver.c_str(), AttributeList(attributes).c_str())) return true;
  // No setup library for the driver: the entry itself.
  const std::string& dsn = attributes[0].second;
  // If any attribute cannot be written, the partly written entry is removed again.
  if (!SQLWriteDSNToIni(dsn.c_str(), driver.c_str())) return false;
  for (std::size_t i = 1; i < attributes.size(); ++i)
    if (!SQLWritePrivateProfileString(dsn.c_str(), attributes[i].first.c_str(), attributes[i].second.c_str(),
                                      "odbc.ini")) {
      SQLRemoveDSNFromIni(dsn.c_str());
      return false;
    }
  return true;
}

bool RemoveDataSource(const std::string& driver, const std::string& database) {
  const std::string dsn = DataSourceName(database);
  UserDataSources mode;
  const bool removed =
      SQLConfigDataSource(nullptr, ODBC_REMOVE_DSN, driver.c_str(), AttributeList({{"DSN", dsn}}).c_str());
  // Both removals always run, since removed is computed first; the call succeeds if either one
  // did.
  return SQLRemoveDSNFromIni(dsn.c_str()) || removed;
}

std::string DataSourceConnectString(const std::string& database, const std::string& user) {
  return "DSN=" + DataSourceName(database) + ConnectAttribute("UID", user);
}

}  // namespace udb
