// The Oracle driver's profile (key "...\DB Drivers", profile "Oracle"): section "Connection" names
// the ODBC driver that reaches the services; one section per alias keeps the last user ID that
// logged on ("UserName"). No password is written anywhere.
#pragma once

#include <string>

namespace oracle {

inline constexpr const char* kRegistryKey = "Norvale\\Tessel Server\\Version 1.0\\DB Drivers";
inline constexpr const char* kProfileName = "Oracle";

// "Driver" of section "Connection" (default "PostgreSQL Unicode").
std::string OdbcDriverName();
std::string StoredUserName(const std::string& alias);
void StoreUserName(const std::string& alias, const std::string& user);

// The ODBC connection string of an alias: the alias as DBQ (read by Oracle's ODBC drivers) and the
// entry's HOST, PORT and SERVICE_NAME (or SID) as SERVER, PORT and DATABASE (read by psqlODBC, which
// ignores DBQ), with the login.
std::string ConnectString(const std::string& driver, const std::string& alias, const std::string& entry,
                          const std::string& user, const std::string& password);

}  // namespace oracle
