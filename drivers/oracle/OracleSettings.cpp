/*
 * Reads and writes the driver's profile values and builds an alias's ODBC connection string from
 * its TNS entry.
 */
#include "drivers/oracle/OracleSettings.h"

#include "drivers/framework/odbc/NvConnectString.h"
#include "drivers/oracle/COSidHelper.h"
#include "platform/registry/Profile.h"

namespace oracle {

// Without a stored "Driver" value the PostgreSQL ODBC driver is named, which reads SERVER, PORT
// and DATABASE and ignores DBQ.
std::string OdbcDriverName() { return GetProfileString("Connection", "Driver", "PostgreSQL Unicode"); }

std::string StoredUserName(const std::string& alias) { return GetProfileString(alias.c_str(), "UserName", ""); }

void StoreUserName(const std::string& alias, const std::string& user) {
  WriteProfileString(alias.c_str(), "UserName", user.c_str());
}

std::string ConnectString(const std::string& driver, const std::string& alias, const std::string& entry,
                          const std::string& user, const std::string& password) {
  std::string service = TnsValue(entry, "SERVICE_NAME");
  // An entry that names only a SID still yields a DATABASE attribute.
  if (service.empty()) service = TnsValue(entry, "SID");
  std::string connect = ConnectAttribute("DRIVER", driver).substr(1) + ConnectAttribute("DBQ", alias);
  // Entry values that are empty are left out rather than written as empty attributes.
  for (const auto& [key, value] : {std::pair<const char*, std::string>{"SERVER", TnsValue(entry, "HOST")},
                                   {"PORT", TnsValue(entry, "PORT")},
                                   {"DATABASE", service}})
    if (!value.empty()) connect += ConnectAttribute(key, value);
  // UID and PWD are always appended, even when empty.
  return connect + ConnectAttribute("UID", user) + ConnectAttribute("PWD", password);
}

}  // namespace oracle
