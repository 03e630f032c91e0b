// Loads SqlSrv.so through the data manager once per test program, configured for the local
// PostgreSQL cluster in a registry store of its own, and drops the databases the tests create.
#pragma once

#include <string>
#include <vector>

namespace sqlsrvtest {

inline constexpr const char* kServer = "SQL Server";

// Writes a driver setting of section "Connection" (null value: delete it).
void WriteSetting(const char* entry, const char* value);
std::string ReadSetting(const char* entry);

// A database name unique to this run; dropped when the program ends.
std::string NewDatabaseName(const std::string& prefix = "nvsql");

}  // namespace sqlsrvtest
