// SqlSrv.so through the driver conformance suite, on the local PostgreSQL cluster: the fixture's
// database and table are made through the interface itself.
#include "libs/dtmgr/NvDtMgr.h"
#include "tests/conformance/DriverConformance.h"
#include "tests/support/OdbcTestBackends.h"
#include "tests/support/SqlSrvTestSettings.h"

namespace {

// The fixture's database is a database of the local cluster, named alike but for letter case.
int EndSessions(const ConformanceFixture& fixture) {
  return odbc::test::TerminateSessions("lower(datname) = lower('" + fixture.database + "')");
}

class SqlSrvOnPostgres : public WritableFixtureProvider {
 public:
  SqlSrvOnPostgres() : WritableFixtureProvider("DataDrv", "SQL Server") {
    // The driver reads its settings when a call first reaches its server.
    sqlsrvtest::UsePostgresSettings();
  }
  std::optional<std::string> Prepare(ConformanceFixture& fixture) override {
    if (OpenServer(server_.c_str()) != 1) return "OpenServer failed";
    fixture.hasCommentsTable = true;
    fixture.openRangeEnds = true;
    fixture.endSessions = EndSessions;
    fixture.refusedComments = {"RowName", "ROWNAME", "File", "FILE", "file"};
    fixture.refusesBadRanges = true;
    fixture.columnNamesIgnoreCase = true;
    fixture.executeOutside = [](const ConformanceFixture& f, const std::string& sql) {
      odbc::test::ExecuteOnCluster(sql, f.database);
    };
    return WritableFixtureProvider::Prepare(fixture);
  }
};

INSTANTIATE_TEST_SUITE_P(SqlSrv, DriverConformance,
                         testing::Values(DriverUnderTest{"SqlSrv",
                                                         [] { return std::make_unique<SqlSrvOnPostgres>(); }}),
                         DriverUnderTest::Name);

}  // namespace
