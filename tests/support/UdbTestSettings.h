// Udb.so on the local PostgreSQL cluster: the driver's settings in a registry store of the test
// program, the user's data sources in an odbc.ini of the test program ($ODBCINI), and the databases
// that tests create, dropped when the program ends.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace udbtest {

inline constexpr const char* kServer = "Udb";
inline constexpr const char* kLogin = "nvtest";
inline constexpr const char* kPassword = "nvtest";

// Points the registry store and ODBCINI at files of this process and writes the driver's settings
// for the local cluster (driver, server, port, maintenance login). Once per process.
void UsePostgresSettings();
// The odbc.ini of this process.
std::string OdbcIniPath();
// The text of a file; empty when it cannot be read.
std::string FileText(const std::string& path);

// Reads and writes the driver's profile (section, entry; a null value deletes the entry).
std::string ReadSetting(const char* section, const char* entry);
void WriteSetting(const char* section, const char* entry, const char* value);

// A database name the client takes (8 characters, upper case) unique to this process and call;
// odbc::test::DropCreatedDatabases drops the database of that name.
std::string NewDatabaseName(const std::string& prefix = "U");

// For testing::AddGlobalTestEnvironment: the settings, then Udb.so loaded through the data manager
// before the tests; the module closed and the created databases dropped after them.
testing::Environment* DriverEnvironment();

}  // namespace udbtest
