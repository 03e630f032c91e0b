// The Universal Database driver's settings in its profile (key "...\DB Drivers", profile "Udb").
// Debian has no Universal Database client; a PostgreSQL server stands in, reached through its ODBC
// driver. Section "Connection" names the client's ODBC driver and the server that holds the
// directory; section "Databases" keeps each database's last connection string, never its password.
#pragma once

#include <string>

namespace udb {

inline constexpr const char* kRegistryKey = "Norvale\\Tessel Server\\Version 1.0\\DB Drivers";
inline constexpr const char* kProfileName = "Udb";
inline constexpr const char* kConnectionSection = "Connection";
inline constexpr const char* kDatabasesSection = "Databases";

// "Driver": the client's ODBC driver (default "PostgreSQL Unicode").
std::string OdbcDriverName();
// "Server" (default "localhost") and "Port" (default "5432"): where the directory lies.
std::string ServerName();
std::string ServerPort();
// "Login" (default "sa") and "Password" (default empty): the maintenance login of the directory.
std::string MaintenanceLogin();
std::string MaintenancePassword();

// The value of the database under "Databases": its last connection string (empty when none).
std::string StoredConnectString(const std::string& database);
// Stores the connection string without its password.
void StoreConnectString(const std::string& database, const std::string& connect);
void ForgetConnectString(const std::string& database);

}  // namespace udb
