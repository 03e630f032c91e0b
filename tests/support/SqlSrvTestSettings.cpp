#include "tests/support/SqlSrvTestSettings.h"

#include "libs/dtmgr/NvDtMgr.h"
#include "platform/odbc/OdbcCatalog.h"
#include "platform/odbc/OdbcConnection.h"
#include "platform/registry/Profile.h"
#include "tests/support/NvTestSupport.h"
#include "tests/support/OdbcTestBackends.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace sqlsrvtest {
namespace {

std::vector<std::string>& CreatedDatabases() {
  static std::vector<std::string> names;
  return names;
}

class Environment : public testing::Environment {
 public:
  void SetUp() override {
    // Without a reachable cluster the driver would ask for a login in a dialog nobody answers. The
    // program fails at once: a failed environment would only mark its tests skipped.
    try {
      odbc::Connection probe;
      probe.Open(odbc::test::PostgresConnectString());
    } catch (const odbc::DbError& error) {
      std::fprintf(stderr, "PostgreSQL is not reachable (tools/start-postgres.sh starts it): %s\n", error.what());
      std::exit(1);
    }
    UsePostgresSettings();
    const std::string module = (nvtest::ProgramFolder() / "DataDrv/SqlSrv.so").string();
    ASSERT_EQ(OpenModule(module.c_str()), 1) << module;
  }
  void TearDown() override {
    CloseModule(nullptr);
    odbc::Connection admin;
    admin.Open(odbc::test::PostgresConnectString());
    for (const auto& name : CreatedDatabases()) {
      try {
        admin.Execute("DROP DATABASE IF EXISTS " + odbc::QuoteName(name) + " WITH (FORCE)");
      } catch (const odbc::DbError& error) {
        ADD_FAILURE() << error.what();
      }
    }
  }
};

}  // namespace

void UsePostgresSettings() {
  static const bool done = [] {
    // One store per process: CTest runs the cases of a program side by side.
    const auto store = nvtest::TestRoot() / ("sqlsrv-registry-" + std::to_string(getpid()) + ".db");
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
  CreatedDatabases().push_back(odbc::test::UniqueName(prefix));
  return CreatedDatabases().back();
}

testing::Environment* DriverEnvironment() { return new Environment; }

}  // namespace sqlsrvtest
