/*
 * Once per test program, sets up a private registry store under the test folder, writes the SqlSrv
 * driver's Connection settings for the local PostgreSQL cluster, and loads the driver module.
 * TearDown unloads the module, drops every database name handed out by NewDatabaseName and deletes
 * the store.
 */
#include "SqlSrvTestEnvironment.h"

#include "NvDtMgr.h"
#include "OdbcCatalog.h"
#include "OdbcConnection.h"
#include "OdbcTestBackends.h"
#include "Profile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace sqlsrvtest {
namespace {

// A function-local static is built on first use, so the list is ready whichever caller reaches it
// first.
std::vector<std::string>& CreatedDatabases() {
  static std::vector<std::string> names;
  return names;
}

class Environment : public testing::Environment {
 public:
  void SetUp() override {
    folder_ = odbc::test::TestFolder() + "/sqlsrv_registry";
    std::filesystem::create_directories(folder_);
    // Set before any profile call below; the third argument 1 overwrites an existing value.
    setenv("NV_REGISTRY_PATH", (folder_ + "/registry.db").c_str(), 1);
    // The driver's profile: its key and its module title.
    SetRegistryKey("Norvale\\Tessel Server\\Version 1.0\\DB Drivers\\SQL Server");
    SetProfileName("SqlSrv");
    WriteSetting("Servers", "127.0.0.1");
    WriteSetting("Driver", "PostgreSQL Unicode");
    WriteSetting("Login", "nvtest");
    WriteSetting("Password", "nvtest");
    const std::string module = std::filesystem::absolute("DataDrv/SqlSrv.so").string();
    ASSERT_EQ(OpenModule(module.c_str()), 1) << module;
  }
  void TearDown() override {
    CloseModule(nullptr);
    odbc::Connection admin;
    admin.Open(odbc::test::PostgresConnectString());
    for (const auto& name : CreatedDatabases()) {
      try {
        // IF EXISTS covers names that the driver refused to create, and FORCE drops a database
        // even while sessions remain on it.
        admin.Execute("DROP DATABASE IF EXISTS " + odbc::QuoteName(name) + " WITH (FORCE)");
      } catch (const odbc::DbError& error) {
        // A failed drop is reported, and the remaining names are still dropped.
        ADD_FAILURE() << error.what();
      }
    }
    std::filesystem::remove_all(folder_);
  }

 private:
  std::string folder_;
};

}  // namespace

void WriteSetting(const char* entry, const char* value) { WriteProfileString("Connection", entry, value); }
std::string ReadSetting(const char* entry) { return GetProfileString("Connection", entry, ""); }

std::string NewDatabaseName(const std::string& prefix) {
  CreatedDatabases().push_back(odbc::test::UniqueName(prefix));
  return CreatedDatabases().back();
}

// Registered before main runs the tests.
[[maybe_unused]] testing::Environment* const environment = testing::AddGlobalTestEnvironment(new Environment);

}  // namespace sqlsrvtest
