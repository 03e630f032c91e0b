// SqlSrv.so on the local PostgreSQL cluster: the driver's settings in a registry store of the test
// program, and the databases that tests create, dropped when the program ends.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace sqlsrvtest {

inline constexpr const char* kServer = "SQL Server";

// Points the registry store at a file of this process and writes the driver's settings for the
// local cluster (servers, ODBC driver, login). Once per process; later calls do nothing.
void UsePostgresSettings();

// Writes a driver setting of section "Connection" (null value: delete it).
void WriteSetting(const char* entry, const char* value);
std::string ReadSetting(const char* entry);

// A database name unique to this run; DriverEnvironment drops it when the program ends.
std::string NewDatabaseName(const std::string& prefix = "nvsql");

// For testing::AddGlobalTestEnvironment: the settings, then SqlSrv.so loaded through the data
// manager before the tests; the module closed and the created databases dropped after them.
testing::Environment* DriverEnvironment();

}  // namespace sqlsrvtest
