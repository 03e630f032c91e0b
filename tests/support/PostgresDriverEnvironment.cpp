/*
 * Builds the gtest global environment for a driver tested on PostgreSQL. SetUp probes the cluster,
 * applies the caller's settings and opens the driver module; TearDown closes the module and drops
 * the test databases.
 */
#include "tests/support/PostgresDriverEnvironment.h"

#include "libs/dtmgr/NvDtMgr.h"
#include "platform/odbc/OdbcConnection.h"
#include "tests/support/NvTestSupport.h"
#include "tests/support/OdbcTestBackends.h"

#include <cstdio>
#include <cstdlib>

namespace nvtest {
namespace {

class Environment : public testing::Environment {
 public:
  Environment(std::function<void()> settings, std::string module)
      : settings_(std::move(settings)), module_(std::move(module)) {}

  void SetUp() override {
    try {
      odbc::Connection probe;
      probe.Open(odbc::test::PostgresConnectString());
    } catch (const odbc::DbError& error) {
      std::fprintf(stderr, "PostgreSQL is not reachable (tools/start-postgres.sh starts it): %s\n", error.what());
      std::exit(1);
    }
    // The settings run only after the probe succeeds and before the module is opened.
    settings_();
    const std::string path = (ProgramFolder() / "DataDrv" / module_).string();
    ASSERT_EQ(OpenModule(path.c_str()), 1) << path;
  }
  void TearDown() override {
    CloseModule(nullptr);
    EXPECT_TRUE(odbc::test::DropCreatedDatabases());
  }

 private:
  std::function<void()> settings_;
  std::string module_;
};

}  // namespace

testing::Environment* PostgresDriverEnvironment(std::function<void()> settings, std::string module) {
  // The caller receives a new object; AddGlobalTestEnvironment takes ownership of it.
  return new Environment(std::move(settings), std::move(module));
}

}  // namespace nvtest
