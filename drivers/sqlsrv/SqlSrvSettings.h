// The SQL Server driver's settings in its profile, and the ODBC connection strings built from them.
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

// ";KEY=value", the value in braces (closing braces doubled) when it holds characters that would end
// or extend the attribute.
std::string ConnectAttribute(const std::string& key, const std::string& value);
// True when name can stand as a value in a connection string that every ODBC driver reads alike:
// no ';', '{' or '}' and no blank at either end (psqlODBC, for one, takes braces literally).
bool IsPlainConnectValue(const std::string& name);
// The connection string without its PWD and PASSWORD attributes.
std::string WithoutPassword(const std::string& connect);

}  // namespace sqlsrv
