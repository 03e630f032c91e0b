// Udb.so through the driver conformance suite, on the local PostgreSQL cluster: each fixture's
// database is created through the interface, and its login is given at the scripted prompt.
#include "libs/dtmgr/NvDtMgr.h"
#include "tests/conformance/DriverConformance.h"
#include "tests/support/OdbcTestBackends.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/UdbTestSettings.h"

namespace {

// The fixture's database is a database of the local cluster, named alike but for letter case.
int EndSessions(const ConformanceFixture& fixture) {
  return odbc::test::TerminateSessions("lower(datname) = lower('" + fixture.database + "')");
}

class UdbOnPostgres : public WritableFixtureProvider {
 public:
  UdbOnPostgres() : WritableFixtureProvider("DataDrv", udbtest::kServer) { udbtest::UsePostgresSettings(); }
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
    // Database names of the client are short: the suite's own would be refused.
    database_ = udbtest::NewDatabaseName();
    if (CreateDatabase(server_.c_str(), database_.c_str()) != 1) return "CreateDatabase failed";
    prompts_.logins = {{udbtest::kLogin, udbtest::kPassword}};
    return WritableFixtureProvider::Prepare(fixture);
  }
  void CleanUp(const ConformanceFixture& fixture) override {
    WritableFixtureProvider::CleanUp(fixture);
    DeleteDatabase(server_.c_str(), database_.c_str());
  }

 private:
  nvtest::ScriptedPrompts prompts_;
};

INSTANTIATE_TEST_SUITE_P(Udb, DriverConformance,
                         testing::Values(DriverUnderTest{"Udb", [] { return std::make_unique<UdbOnPostgres>(); }}),
                         DriverUnderTest::Name);

}  // namespace
