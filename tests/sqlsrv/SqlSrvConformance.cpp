// SqlSrv.so through the driver conformance suite, on the local PostgreSQL cluster: the fixture's
// database and table are made through the interface itself.
#include "DriverConformance.h"
#include "NvDtMgr.h"
#include "OdbcTestBackends.h"
#include "Profile.h"

#include <cstdlib>

namespace {

class SqlSrvOnPostgres : public WritableFixtureProvider {
 public:
  SqlSrvOnPostgres() : WritableFixtureProvider("DataDrv", "SQL Server") {
    // The driver reads its settings when a call first reaches its server.
    static const bool configured = [] {
      setenv("NV_REGISTRY_PATH", (odbc::test::TestFolder() + "/conformance_registry.db").c_str(), 1);
      SetRegistryKey("Norvale\\Tessel Server\\Version 1.0\\DB Drivers\\SQL Server");
      SetProfileName("SqlSrv");
      WriteProfileString("Connection", "Servers", "127.0.0.1");
      WriteProfileString("Connection", "Driver", "PostgreSQL Unicode");
      WriteProfileString("Connection", "Login", "nvtest");
      WriteProfileString("Connection", "Password", "nvtest");
      return true;
    }();
    (void)configured;
  }
  std::optional<std::string> Prepare(ConformanceFixture& fixture) override {
    if (OpenServer(server_.c_str()) != 1) return "OpenServer failed";
    return WritableFixtureProvider::Prepare(fixture);
  }
};

INSTANTIATE_TEST_SUITE_P(SqlSrv, DriverConformance,
                         testing::Values(DriverUnderTest{"SqlSrv", [] { return std::make_unique<SqlSrvOnPostgres>(); }}),
                         DriverUnderTest::Name);

}  // namespace
