/*
 * Sets up SqlSrv.so's tests: a registry store of this process holding the driver's connection
 * settings, profile access to section "Connection", database names registered for dropping, and
 * the global environment that runs the settings before loading the module.
 */
#include "tests/support/SqlSrvTestSettings.h"

#include "platform/registry/Profile.h"
#include "tests/support/NvTestSupport.h"
#include "tests/support/OdbcTestBackends.h"
#include "tests/support/PostgresDriverEnvironment.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace sqlsrvtest {

void UsePostgresSettings() {
  // The static lambda runs only once per process; later calls just read done.
  static const bool done = [] {
    // One store per process: CTest runs the cases of a program side by side.
    const auto store = nvtest::TestRoot() / ("sqlsrv-registry-" + std::to_string(getpid()) + ".db");
    // Removing the file first keeps a store left by an earlier process with the same pid from
    // leaking old settings.
    std::filesystem::remove(store);
    setenv("NV_REGISTRY_PATH", store.c_str(), 1);
    // The driver's profile: its key and its module title.
    SetRegistryKey("Norvale\\Tessel Server\\Version 1.0\\DB Drivers\\SQL Server");
    SetProfileName("SqlSrv");
    WriteSetting("Servers", "127.0.0.1");
    WriteSetting("Driver", "PostgreSQL Unicode");
    WriteSetting("Login", "nvtest");
    WriteSetting("Password", "nvtest");
    return true;
  }();
  (void)done;
}

void WriteSetting(const char* entry, const char* value) { WriteProfileString("Connection", entry, value); }
std::string ReadSetting(const char* entry) { return GetProfileString("Connection", entry, ""); }

std::string NewDatabaseName(const std::string& prefix) {
  const std::string name = odbc::test::UniqueName(prefix);
  odbc::test::DropAtEnd(name);
  return name;
}

testing::Environment* DriverEnvironment() {
  return nvtest::PostgresDriverEnvironment(UsePostgresSettings, "SqlSrv.so");
}

}  // namespace sqlsrvtest
