/*
 * Reads the driver's connection settings, each with its default, and keeps each database's last
 * connection string in the profile section Databases.
 */
#include "drivers/udb/UdbSettings.h"

#include "drivers/framework/odbc/NvConnectString.h"
#include "platform/registry/Profile.h"

namespace udb {

std::string OdbcDriverName() { return GetProfileString(kConnectionSection, "Driver", "PostgreSQL Unicode"); }
std::string ServerName() { return GetProfileString(kConnectionSection, "Server", "localhost"); }
std::string ServerPort() { return GetProfileString(kConnectionSection, "Port", "5432"); }
std::string MaintenanceLogin() { return GetProfileString(kConnectionSection, "Login", "sa"); }
std::string MaintenancePassword() { return GetProfileString(kConnectionSection, "Password", ""); }

std::string StoredConnectString(const std::string& database) {
  return GetProfileString(kDatabasesSection, database.c_str(), "");
}

void StoreConnectString(const std::string& database, const std::string& connect) {
  // WithoutPassword runs before writing, so no stored string holds the password.
  WriteProfileString(kDatabasesSection, database.c_str(), WithoutPassword(connect).c_str());
}

void ForgetConnectString(const std::string& database) {
  // A null value is written for the database's entry under Databases.
  WriteProfileString(kDatabasesSection, database.c_str(), nullptr);
}

}  // namespace udb
