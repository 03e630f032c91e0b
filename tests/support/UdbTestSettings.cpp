#include "tests/support/UdbTestSettings.h"

#include "libs/dtmgr/NvDtMgr.h"
#include "platform/odbc/OdbcCatalog.h"
#include "platform/odbc/OdbcConnection.h"
#include "platform/registry/Profile.h"
#include "tests/support/NvTestSupport.h"
#include "tests/support/OdbcTestBackends.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace udbtest {
namespace {

std::vector<std::string>& CreatedDatabases() {
  static std::vector<std::string> names;
  return names;
}

std::string Base36(unsigned long value, std::size_t width) {
  std::string digits;
  for (std::size_t i = 0; i < width; ++i, value /= 36)
    digits.insert(digits.begin(), "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"[value % 36]);
  return digits;
}

class Environment : public testing::Environment {
 public:
  void SetUp() override {
    UsePostgresSettings();
    const std::string module = (nvtest::ProgramFolder() / "DataDrv/Udb.so").string();
    ASSERT_EQ(OpenModule(module.c_str()), 1) << module;
  }
  void TearDown() override {
    CloseModule(nullptr);
    DropCreatedDatabases();
  }
};

}  // namespace

std::string OdbcIniPath() { return (nvtest::TestRoot() / ("udb-odbc-" + std::to_string(getpid()) + ".ini")).string(); }

void UsePostgresSettings() {
  static const bool done = [] {
    // One store and one odbc.ini per process: CTest runs the cases of a program side by side.
    const auto store = nvtest::TestRoot() / ("udb-registry-" + std::to_string(getpid()) + ".db");
    std::filesystem::remove(store);
    std::filesystem::remove(OdbcIniPath());
    setenv("NV_REGISTRY_PATH", store.c_str(), 1);
    setenv("ODBCINI", OdbcIniPath().c_str(), 1);
    SetRegistryKey("Norvale\\Tessel Server\\Version 1.0\\DB Drivers");
    SetProfileName("Udb");
    WriteSetting("Connection", "Driver", "PostgreSQL Unicode");
    WriteSetting("Connection", "Server", "127.0.0.1");
    WriteSetting("Connection", "Port", "5432");
    WriteSetting("Connection", "Login", kLogin);
    WriteSetting("Connection", "Password", kPassword);
    return true;
  }();
  (void)done;
}

std::string FileText(const std::string& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

std::string ReadSetting(const char* section, const char* entry) { return GetProfileString(section, entry, ""); }
void WriteSetting(const char* section, const char* entry, const char* value) {
  WriteProfileString(section, entry, value);
}

std::string NewDatabaseName(const std::string& prefix) {
  static unsigned serial = 0;
  std::string name = prefix + Base36(static_cast<unsigned long>(getpid()), 5) + Base36(serial++, 8 - 5 - prefix.size());
  CreatedDatabases().push_back(name);
  return name;
}

void DropAtEnd(const std::string& name) { CreatedDatabases().push_back(name); }

void ExecuteOnCluster(const std::string& sql, const std::string& database) {
  odbc::Connection admin;
  admin.Open(odbc::test::PostgresConnectString(database));
  admin.Execute(sql);
}

void DropCreatedDatabases() {
  for (const auto& name : CreatedDatabases()) {
    try {
      ExecuteOnCluster("DROP DATABASE IF EXISTS " + odbc::QuoteName(name) + " WITH (FORCE)");
    } catch (const odbc::DbError& error) {
      ADD_FAILURE() << error.what();
    }
  }
  CreatedDatabases().clear();
}

testing::Environment* DriverEnvironment() { return new Environment; }

}  // namespace udbtest
