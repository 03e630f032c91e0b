// Oracle.so through the driver conformance suite, on the local PostgreSQL cluster: each fixture's
// alias is a new tnsnames.ora entry naming a new database, and its login is given at the scripted
// prompt. The driver neither creates nor deletes databases.
#include "libs/dtmgr/NvDtMgr.h"
#include "tests/conformance/DriverConformance.h"
#include "tests/support/OdbcTestBackends.h"
#include "tests/support/OracleTestSettings.h"
#include "tests/support/ScriptedPrompts.h"

namespace {

// The fixture's database is a database of the local cluster, named alike but for letter case.
int EndSessions(const ConformanceFixture& fixture) {
  return odbc::test::TerminateSessions("lower(datname) = lower('" + fixture.database + "')");
}

class OracleOnPostgres : public WritableFixtureProvider {
 public:
  OracleOnPostgres() : WritableFixtureProvider("DataDrv", oracletest::kServer) {
    oracletest::UsePostgresSettings();
    database_ = oracletest::NewAlias();
  }
  std::optional<std::string> Prepare(ConformanceFixture& fixture) override {
    if (OpenServer(server_.c_str()) != 1) return "OpenServer failed";
    fixture.hasCommentsTable = true;
    fixture.unknownTableClosed = 0;
    fixture.openRangeEnds = true;
    fixture.endSessions = EndSessions;
    fixture.refusedComments = {"RowName", "ROWNAME", "rowname"};
    fixture.refusesBadRanges = true;
    fixture.columnNamesIgnoreCase = true;
    fixture.executeOutside = [](const ConformanceFixture& f, const std::string& sql) {
      oracletest::ExecuteIn(f.database, sql);
    };
    prompts_.logins = {{oracletest::kLogin, oracletest::kPassword}};
    return WritableFixtureProvider::Prepare(fixture);
  }
  void CleanUp(const ConformanceFixture& fixture) override {
    WritableFixtureProvider::CleanUp(fixture);
    EXPECT_TRUE(odbc::test::DropCreatedDatabases());
  }

 private:
  nvtest::ScriptedPrompts prompts_;
};

INSTANTIATE_TEST_SUITE_P(Oracle, DriverConformance,
                         testing::Values(DriverUnderTest{"Oracle",
                                                         [] { return std::make_unique<OracleOnPostgres>(); }}),
                         DriverUnderTest::Name);

}  // namespace
