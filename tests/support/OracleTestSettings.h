// Oracle.so on the local PostgreSQL cluster: the driver's settings in a registry store of the test
// program, and a tnsnames.ora of the test program ($TNS_ADMIN) whose entries name test databases as
// their SERVICE_NAME. The databases that tests create are dropped when the program ends.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace oracletest {

inline constexpr const char* kServer = "Oracle";
inline constexpr const char* kLogin = "nvtest";
inline constexpr const char* kPassword = "nvtest";

// Points the registry store and TNS_ADMIN at files of this process, writes the driver's ODBC driver
// setting and starts tnsnames.ora with what client installations hold besides the services (an
// external-procedure entry, an HTTP entry). Once per process.
void UsePostgresSettings();
// The tnsnames.ora of this process.
std::string TnsNamesPath();
// Appends text to tnsnames.ora.
void AppendTnsNames(const std::string& text);

// Creates a database on the cluster and appends an alias for it (spread over lines as clients write
// them); the alias, unique to this process and call. odbc::test::DropCreatedDatabases drops the
// database (the driver environment does so at the end).
std::string NewAlias();
// The database an alias of NewAlias names.
std::string DatabaseOf(const std::string& alias);
// Runs a statement in the alias's database.
void ExecuteIn(const std::string& alias, const std::string& sql);

// Reads and writes the driver's profile.
std::string ReadSetting(const char* section, const char* entry);

// For testing::AddGlobalTestEnvironment: the settings and Oracle.so loaded through the data manager
// before the tests; the module closed and the created databases dropped after them.
testing::Environment* DriverEnvironment();

}  // namespace oracletest
