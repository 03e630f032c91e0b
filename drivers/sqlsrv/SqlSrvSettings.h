// The SQL Server driver's settings in its profile.
// Linux has no network browse of SQL Server instances, so the server list is a setting. The built-in
// administrator login is a setting too ("Login", default "sa"; "Password", default empty), and no
// password is ever written back: stored connection strings carry none.
#pragma once

#include <string>
#include <vector>

namespace sqlsrv {

inline constexpr const char* kRegistryKey = "Norvale\\Tessel Server\\Version 1.0\\DB Drivers\\SQL Server";
inline constexpr const char* kConnectionSection = "Connection";

// "Servers" of section "Connection": the instance names, comma-separated (blanks trimmed).
std::vector<std::string> ServerNames();
// "Driver": the ODBC driver that reaches the servers (default "FreeTDS").
std::string OdbcDriverName();
// "Login" and "Password": the login tried before any prompt.
std::string DefaultLogin();
std::string DefaultPassword();

// "ConnectionString": the last connection string that worked, without its password.
std::string StoredConnectString();
void StoreConnectString(const std::string& connect);

// "Recent Directory" of the driver's own key: the last database file chosen.
std::string RecentDirectory();
void SetRecentDirectory(const std::string& path);

}  // namespace sqlsrv
