// Udb.so through the data manager on the local PostgreSQL cluster: the directory, the login and the
// data sources, the comments table and the table writes that must keep the old rows on failure.
#include "common/Crc32.h"
#include "libs/dtmgr/NvDtMgr.h"
#include "platform/odbc/OdbcCatalog.h"
#include "platform/odbc/OdbcConnection.h"
#include "platform/odbc/OdbcStatement.h"
#include "tests/support/NvTestSupport.h"
#include "tests/support/OdbcTestBackends.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestDriverState.h"
#include "tests/support/UdbTestSettings.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace udbtest;
using odbc::test::CreateClusterDatabase;
using odbc::test::DropAtEnd;
using odbc::test::ExecuteOnCluster;
// Registers DriverEnvironment as a global gtest environment during static initialisation; the
// variable exists only for that side effect.
[[maybe_unused]] testing::Environment* const environment = testing::AddGlobalTestEnvironment(DriverEnvironment());

std::vector<std::string> DatabaseNames() { return nvtest::DatabaseNames(kServer); }

bool Lists(const std::string& name) {
  const auto names = DatabaseNames();
  return std::find(names.begin(), names.end(), name) != names.end();
}

std::vector<std::string> TableNames(const std::string& database) {
  return nvtest::TableNames(kServer, database.c_str());
}

// Reads the whole stored range of one column into a buffer filled with -1. rows must equal the
// record count, or the missing rows stay -1 and the comparison shows it.
std::vector<double> Column(const std::string& database, const char* table, const char* column, int rows) {
  std::vector<double> values(std::size_t(rows), -1);
  const char* d = database.c_str();
  EXPECT_EQ(GetColumn(kServer, d, table, column, FirstDateTime(kServer, d, table), LastDateTime(kServer, d, table),
                      values.data(), rows),
            1);
  return values;
}

// Sizes the buffer from the record count over a very wide range; std::max turns a negative count
// into an empty result, and an empty table makes no GetDates call.
std::vector<double> Dates(const std::string& database, const char* table) {
  const char* d = database.c_str();
  std::vector<double> dates(std::size_t(std::max(0, NumRecords(kServer, d, table, -1e6, 1e6))));
  if (!dates.empty()) {
    EXPECT_EQ(GetDates(kServer, d, table, FirstDateTime(kServer, d, table), LastDateTime(kServer, d, table),
                       dates.data(), int(dates.size())),
              1);
  }
  return dates;
}

class UdbDriver : public testing::Test {
 protected:
  // Every UdbDriver test starts with the server open. A second OpenServer keeps the earlier scan,
  // as the directory test shows.
  void SetUp() override { ASSERT_EQ(OpenServer(kServer), 1); }
  // A new database, opened with the test login given at the prompt.
  std::string NewOpenDatabase() {
    // The prompts object answers only while it is alive, so the single login covers just this
    // OpenDatabase call.
    const std::string name = NewDatabaseName();
    EXPECT_EQ(CreateDatabase(kServer, name.c_str()), 1) << name;
    nvtest::ScriptedPrompts prompts;
    prompts.logins = {{kLogin, kPassword}};
    EXPECT_EQ(OpenDatabase(kServer, name.c_str()), 1) << name;
    return name;
  }
};

TEST_F(UdbDriver, TheDirectoryListsWholeEightCharacterNamesAndSkipsTheClientsOwn) {
  // Cases: a full 8-character name, one containing LDB, one built from "u", one 9 characters long,
  // and one starting with a digit.
  const std::string whole = NewDatabaseName(), ldb = NewDatabaseName("LDB"), lower = NewDatabaseName("u");
  const std::string tooLong = whole + "9", digit = "9" + whole.substr(1);
  for (const std::string& name : {whole, ldb, lower, tooLong, digit}) CreateClusterDatabase(name);
  ASSERT_EQ(whole.size(), 8u);

  // SetUp already opened the server, so this open keeps the old scan without the new database.
  // Only a close and a fresh open rescan the cluster.
  ASSERT_EQ(OpenServer(kServer), 1);
  EXPECT_FALSE(Lists(whole)) << "OpenServer twice keeps the first scan";
  ASSERT_EQ(CloseServer(kServer), 1);
  EXPECT_EQ(NumDatabases(kServer), 0);
  ASSERT_EQ(OpenServer(kServer), 1);
  EXPECT_TRUE(Lists(whole)) << "all 8 characters";
  EXPECT_TRUE(Lists(lower));
  EXPECT_FALSE(Lists(ldb)) << "names with LDB are the client's";
  EXPECT_FALSE(Lists(tooLong));
  EXPECT_FALSE(Lists(digit));
  EXPECT_FALSE(Lists("postgres"));

  char name[260];
  // Exactly one server, named Udb; index 1 is out of range and returns 0.
  EXPECT_EQ(NumServers(), 1);
  ASSERT_EQ(GetServerName(0, name, sizeof name), 1);
  EXPECT_STREQ(name, "Udb");
  EXPECT_EQ(GetServerName(1, name, sizeof name), 0);
  // An unknown name is not created on open, and a null server name fails.
  EXPECT_EQ(OpenDatabase(kServer, "NOSUCHDB"), 0) << "an unknown database is not created";
  EXPECT_EQ(OpenDatabase(nullptr, whole.c_str()), 0);
}

TEST_F(UdbDriver, ALoginIsAskedUntilItConnectsAndNoPasswordIsKept) {
  const std::string name = NewDatabaseName();
  ASSERT_EQ(CreateDatabase(kServer, name.c_str()), 1);
  {
    nvtest::ScriptedPrompts prompts;
    // The first login carries a wrong password, so the prompt is shown twice; the second shows the
    // login typed the first time.
    prompts.logins = {{kLogin, "wrong;PWD=x"}, {kLogin, kPassword}};
    ASSERT_EQ(OpenDatabase(kServer, name.c_str()), 1);
    ASSERT_EQ(prompts.questions.size(), 2u) << "a wrong password asks again";
    EXPECT_EQ(prompts.questions[0].kind, "login");
    EXPECT_EQ(prompts.questions[0].caption, "Udb Login");
    EXPECT_EQ(prompts.questions[0].prompt,
              "Please provide the valid User ID and password to connect to database \"" + name + "\"");
    EXPECT_EQ(prompts.questions[1].initial, kLogin) << "the buffers keep what was typed";
  }
  // The stored setting names the data source PelorinUdb plus the database name but no password,
  // and odbc.ini has that section with neither a password nor the wrong attempt.
  const std::string stored = ReadSetting("Databases", name.c_str());
  EXPECT_NE(stored.find("PelorinUdb" + name), std::string::npos) << stored;
  EXPECT_EQ(stored.find("PWD"), std::string::npos) << stored;
  const std::string ini = FileText(OdbcIniPath());
  EXPECT_NE(ini.find("[PelorinUdb" + name + "]"), std::string::npos) << ini;
  EXPECT_NE(ini.find(name), std::string::npos);
  EXPECT_EQ(ini.find("Password"), std::string::npos) << "no password in the data source: " << ini;
  EXPECT_EQ(ini.find("PWD"), std::string::npos) << ini;
  EXPECT_EQ(ini.find("wrong"), std::string::npos) << ini;

  // The typed password stays in memory for the process: reopening asks nothing.
  ASSERT_EQ(CloseServer(kServer), 1);
  // The none object holds no answers, so any question it got would be cancelled and the open would
  // fail.
  ASSERT_EQ(OpenServer(kServer), 1);
  nvtest::ScriptedPrompts none;
  EXPECT_EQ(OpenDatabase(kServer, name.c_str()), 1);
  EXPECT_TRUE(none.questions.empty());
}

TEST_F(UdbDriver, ALaterRunFindsTheStoredConnectionButAsksForThePasswordAgain) {
  const std::string name = NewDatabaseName();
  ASSERT_EQ(CreateDatabase(kServer, name.c_str()), 1);
  // An earlier run logs in, writes, and ends without closing anything.
  const pid_t earlier = fork();
  ASSERT_GE(earlier, 0);
  if (earlier == 0) {
    nvtest::ScriptedPrompts prompts;
    prompts.logins = {{kLogin, kPassword}};
    const bool ok = OpenDatabase(kServer, name.c_str()) == 1 && CreateTable(kServer, name.c_str(), "KEPT") == 1;
    _exit(ok ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(earlier, &status, 0), earlier);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // The earlier run stored the connection with the login as UID, but the password, which was not
  // stored, is asked for once.
  EXPECT_NE(ReadSetting("Databases", name.c_str()).find("UID=" + std::string(kLogin)), std::string::npos);

  nvtest::ScriptedPrompts prompts;
  prompts.logins = {{kLogin, kPassword}};
  ASSERT_EQ(OpenDatabase(kServer, name.c_str()), 1);
  EXPECT_EQ(prompts.questions.size(), 1u) << "the password was never stored";
  EXPECT_EQ(TableNames(name), std::vector<std::string>{"KEPT"});
}

TEST_F(UdbDriver, CancellingTheLoginLeavesTheDatabaseClosedButListed) {
  const std::string name = NewDatabaseName();
  ASSERT_EQ(CreateDatabase(kServer, name.c_str()), 1);
  // A single cancelled prompt returns 0, leaves the database listed with no tables, and stores no
  // setting.
  nvtest::ScriptedPrompts prompts;  // no answers: the prompt is cancelled
  EXPECT_EQ(OpenDatabase(kServer, name.c_str()), 0);
  EXPECT_EQ(prompts.questions.size(), 1u);
  EXPECT_TRUE(Lists(name));
  EXPECT_EQ(NumTables(kServer, name.c_str()), 0);
  EXPECT_EQ(ReadSetting("Databases", name.c_str()), "");
}

TEST_F(UdbDriver, TheNewDatabasePromptAnswersInUpperCase) {
  nvtest::ScriptedPrompts prompts;
  // The answer is typed in lower case and comes back in upper case, and the "old" buffer is shown
  // as empty. With no answers left the second call cancels and returns 0; a null buffer returns 1
  // without asking, so there are still 2 questions.
  prompts.answers = {"quotes1"};
  char name[260] = "old";
  ASSERT_EQ(OpenDatabaseDlg(nullptr, kServer, name, sizeof name), 1);
  EXPECT_STREQ(name, "QUOTES1");
  ASSERT_EQ(prompts.questions.size(), 1u);
  EXPECT_EQ(prompts.questions[0].caption, "New database");
  EXPECT_EQ(prompts.questions[0].prompt, "Please enter the name of the new database (8 char max.)");
  EXPECT_EQ(prompts.questions[0].initial, "") << "an empty buffer";
  EXPECT_EQ(OpenDatabaseDlg(nullptr, kServer, name, sizeof name), 0) << "cancel";
  EXPECT_EQ(OpenDatabaseDlg(nullptr, kServer, nullptr, 0), 1) << "no buffer: nothing asked";
  EXPECT_EQ(prompts.questions.size(), 2u);
}

TEST_F(UdbDriver, CreateAndDeleteReopenTheServerAndDeleteForgetsTheDataSource) {
  const std::string name = NewOpenDatabase();
  ASSERT_TRUE(Lists(name));
  // Creating a listed name, a name with ";" or a 9-character name fails. The failure still reopens
  // the server, which leaves every database closed.
  EXPECT_EQ(CreateDatabase(kServer, name.c_str()), 0) << "listed already";
  EXPECT_EQ(CreateDatabase(kServer, "A;B"), 0) << "refused by the client's rule";
  EXPECT_EQ(CreateDatabase(kServer, "TOOLONG99"), 0);
  EXPECT_TRUE(Lists(name)) << "a refused create reopens the server";
  EXPECT_EQ(NumTables(kServer, name.c_str()), 0) << "and every database is closed afterwards";

  ASSERT_NE(ReadSetting("Databases", name.c_str()), "");
  ASSERT_NE(FileText(OdbcIniPath()).find("[PelorinUdb" + name + "]"), std::string::npos);
  // The delete removes the listing, the stored setting and the data source, then reopens the
  // server. A second delete, or a null name, returns 0.
  ASSERT_EQ(DeleteDatabase(kServer, name.c_str()), 1);
  EXPECT_FALSE(Lists(name));
  EXPECT_TRUE(Lists("nvtest")) << "the server is open again";
  EXPECT_EQ(ReadSetting("Databases", name.c_str()), "");
  EXPECT_EQ(FileText(OdbcIniPath()).find("PelorinUdb" + name), std::string::npos) << FileText(OdbcIniPath());
  EXPECT_EQ(DeleteDatabase(kServer, name.c_str()), 0);
  EXPECT_EQ(DeleteDatabase(kServer, nullptr), 0);
  EXPECT_EQ(CreateDatabase(kServer, nullptr), 0);
}

TEST_F(UdbDriver, AnExistingCommentsTableIsNeitherListedNorCreatedAgain) {
  const std::string name = NewDatabaseName();
  // Made outside the driver: a comments store with a row for IBM, the IBM series, NOTES without a
  // Date column, and a series named like the store in another case.
  CreateClusterDatabase(name);
  ExecuteOnCluster("CREATE TABLE \"TIMESERIESCOMMENTS\" (\"RowName\" VARCHAR(255) NOT NULL, \"Symbol\" VARCHAR(255))",
                   name);
  ExecuteOnCluster("INSERT INTO \"TIMESERIESCOMMENTS\" VALUES ('IBM', 'IBM US')", name);
  ExecuteOnCluster("CREATE TABLE \"IBM\" (\"Date\" TIMESTAMP NOT NULL, \"Close\" FLOAT)", name);
  ExecuteOnCluster("CREATE TABLE \"NOTES\" (\"Text\" VARCHAR(20))", name);  // no series: not listed
  // A series left under the comments table's name in another letter case, listed after the store:
  // neither the store nor a series.
  ExecuteOnCluster("CREATE TABLE \"TimeSeriesComments\" (\"Date\" TIMESTAMP NOT NULL, \"Close\" FLOAT)", name);
  // The server is reopened so the scan sees the database made on the cluster.
  ASSERT_EQ(CloseServer(kServer), 1);
  ASSERT_EQ(OpenServer(kServer), 1);
  nvtest::ScriptedPrompts prompts;
  prompts.logins = {{kLogin, kPassword}};
  ASSERT_EQ(OpenDatabase(kServer, name.c_str()), 1);
  EXPECT_EQ(TableNames(name), std::vector<std::string>{"IBM"});
  char text[260];
  ASSERT_EQ(GetCommentText(kServer, name.c_str(), "IBM", "Symbol", text, sizeof text), 1);
  EXPECT_STREQ(text, "IBM US");

  odbc::Connection check;
  check.Open(odbc::test::PostgresConnectString(name));
  odbc::Statement count(check);
  // Both pre-made tables match in lower case and no third one exists, so the driver did not create
  // the store again.
  count.Execute("SELECT count(*) FROM pg_tables WHERE lower(tablename) = 'timeseriescomments'");
  ASSERT_TRUE(count.Next());
  EXPECT_EQ(count.GetDouble(0), 2) << "not created again";

  // The comment lists reach a closed database for the call only.
  ASSERT_EQ(CloseDatabase(kServer, name.c_str()), 1);
  char table[1000];
  // GetComments opens the closed database just for this call; NumComments gives 0 afterwards
  // because it is closed again.
  ASSERT_EQ(GetComments(kServer, name.c_str(), "IBM", "Symbol", table, sizeof table), 1);
  EXPECT_NE(std::string(table).find("IBM US"), std::string::npos) << table;
  EXPECT_EQ(NumComments(kServer, name.c_str(), "IBM"), 0) << "closed again after the call";
}

TEST_F(UdbDriver, ANewDatabaseGetsTheCommentsTableInUpperCaseAndTablesGetTheirDateIndex) {
  const std::string name = NewOpenDatabase();
  ASSERT_EQ(CreateTable(kServer, name.c_str(), "MSFT"), 1);
  // The second create of the same name fails, leaving one series.
  EXPECT_EQ(CreateTable(kServer, name.c_str(), "MSFT"), 0);
  EXPECT_EQ(TableNames(name), std::vector<std::string>{"MSFT"});
  odbc::Connection check;
  check.Open(odbc::test::PostgresConnectString(name));
  odbc::Statement tables(check);
  tables.Execute("SELECT tablename FROM pg_tables WHERE schemaname = 'public' ORDER BY tablename");
  std::vector<std::string> names;
  while (tables.Next()) names.push_back(tables.GetText(0).value_or(""));
  EXPECT_EQ(names, (std::vector<std::string>{"MSFT", "TIMESERIESCOMMENTS"}));
  odbc::Statement index(check);
  index.Execute("SELECT indexname FROM pg_indexes WHERE tablename = 'MSFT'");
  ASSERT_TRUE(index.Next());
  // The index name is "Date_" followed by the decimal CRC-32 of the table name.
  EXPECT_EQ(index.GetText(0).value_or(""), "Date_" + std::to_string(Crc32String("MSFT")));
}

TEST_F(UdbDriver, FailedDateWritesKeepTheOldRows) {
  const std::string name = NewOpenDatabase();
  const char *d = name.c_str(), *t = "SERIES";
  ASSERT_EQ(CreateTable(kServer, d, t), 1);
  ASSERT_EQ(OpenTable(kServer, d, t), 1);
  ASSERT_EQ(CreateColumn(kServer, d, t, "Close"), 1);
  // Five consecutive days; the writes below must leave exactly these rows.
  std::vector<double> dates{36526, 36527, 36528, 36529, 36530};
  ASSERT_EQ(SetDates(kServer, d, t, dates.front(), dates.back(), dates.data(), 5), 1);

  // A range whose new dates repeat one: the insert fails on the date index, the delete is undone.
  std::vector<double> twice{36527, 36527.0};
  // Both new dates are 36527, so the insert hits the unique date index and the preceding delete of
  // 36527..36528 is rolled back.
  EXPECT_EQ(SetDates(kServer, d, t, 36527, 36528, twice.data(), 2), 0);
  EXPECT_EQ(Dates(name, t), dates);
  // The same over the whole table.
  std::vector<double> all{36600, 36600, 36601};
  EXPECT_EQ(SetDates(kServer, d, t, dates.front(), all.back(), all.data(), 3), 0);
  EXPECT_EQ(Dates(name, t), dates);

  // A value write that fails midway (a value the column cannot take) changes nothing either.
  std::vector<double> closes{1, 2, 3, 4, 5};
  ASSERT_EQ(SetColumn(kServer, d, t, "Close", dates.front(), dates.back(), closes.data(), 5), 1);
  ASSERT_EQ(CloseTable(kServer, d, t), 1);
  // The constraint is added from outside while the table is closed, then the table is reopened.
  // The 300 in bad breaks it at the third row, and the rows written before it are rolled back.
  ExecuteOnCluster("ALTER TABLE \"SERIES\" ADD CONSTRAINT small CHECK (\"Close\" < 100)", name);
  ASSERT_EQ(OpenTable(kServer, d, t), 1);
  std::vector<double> bad{10, 20, 300, 40};
  EXPECT_EQ(SetColumn(kServer, d, t, "Close", 36527, 36530, bad.data(), 4), 0);
  EXPECT_EQ(Column(name, t, "Close", 5), closes);
  // Later writes run with autocommit again: another connection sees them at once.
  std::vector<double> good{7, 8};
  // A separate connection reads the newest row's Close as 8, so this write was committed without
  // an explicit commit.
  ASSERT_EQ(SetColumn(kServer, d, t, "Close", 36529, 36530, good.data(), 2), 1);
  odbc::Connection check;
  check.Open(odbc::test::PostgresConnectString(name));
  odbc::Statement last(check);
  last.Execute("SELECT \"Close\" FROM \"SERIES\" ORDER BY \"Date\" DESC");
  ASSERT_TRUE(last.Next());
  EXPECT_EQ(last.GetDouble(0), 8);
}

TEST_F(UdbDriver, AWholeColumnWriteGoesToEachRowByDateWhateverTheStoredOrder) {
  const std::string name = NewDatabaseName();
  CreateClusterDatabase(name);
  // Rows stored out of date order, then moved by an update: the server returns them unordered.
  ExecuteOnCluster("CREATE TABLE \"MIXED\" (\"Date\" TIMESTAMP NOT NULL, \"Close\" FLOAT)", name);
  // Stored out of date order, and the 1 January row moved by an update, so an unordered SELECT
  // returns them in no date order.
  ExecuteOnCluster(
      "INSERT INTO \"MIXED\" VALUES ('2000-01-05', 0), ('2000-01-01', 0), ('2000-01-03', 0), "
      "('2000-01-04', 0), ('2000-01-02', 0)",
      name);
  ExecuteOnCluster("UPDATE \"MIXED\" SET \"Close\" = -1 WHERE \"Date\" = '2000-01-01'", name);
  ASSERT_EQ(CloseServer(kServer), 1);
  ASSERT_EQ(OpenServer(kServer), 1);
  nvtest::ScriptedPrompts prompts;
  prompts.logins = {{kLogin, kPassword}};
  ASSERT_EQ(OpenDatabase(kServer, name.c_str()), 1);
  ASSERT_EQ(OpenTable(kServer, name.c_str(), "MIXED"), 1);
  std::vector<double> values{1, 2, 3, 4, 5};
  const char* d = name.c_str();
  // Values 1..5 go to the rows by date, so day n must hold n, which the per-row check of day
  // against Close confirms for all 5 rows.
  ASSERT_EQ(SetColumn(kServer, d, "MIXED", "Close", FirstDateTime(kServer, d, "MIXED"),
                      LastDateTime(kServer, d, "MIXED"), values.data(), 5),
            1);
  odbc::Connection check;
  check.Open(odbc::test::PostgresConnectString(name));
  odbc::Statement rows(check);
  rows.Execute("SELECT EXTRACT(DAY FROM \"Date\"), \"Close\" FROM \"MIXED\"");
  int seen = 0;
  for (; rows.Next(); ++seen) EXPECT_EQ(rows.GetDouble(0), rows.GetDouble(1)) << "day and value of one row";
  EXPECT_EQ(seen, 5);
}

// The log of the calling program is trimmed as the module loads, before any call: a fresh copy of
// the module is loaded into a child process over an oversized log.
TEST(UdbModule, TheLogIsTrimmedWhenTheModuleIsLoaded) {
  namespace fs = std::filesystem;
  const fs::path program = fs::read_symlink("/proc/self/exe");
  // The log is Log/<executable name>.txt beside the executable.
  const fs::path log = program.parent_path() / "Log" / (program.filename().string() + ".txt");
  const fs::path copy = nvtest::TestFolder() / "Udb.so";
  // Loading a copy from another path makes dlopen load a new instance, so its load-time code runs
  // again in the child.
  fs::copy_file(nvtest::ProgramFolder() / "DataDrv" / "Udb.so", copy, fs::copy_options::overwrite_existing);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    fs::create_directories(log.parent_path());
    // Appends 200000 characters before the load; the child exits 0 only if dlopen succeeds and the
    // log is then under 1000 bytes.
    std::ofstream(log, std::ios::app) << std::string(200000, 'x') << '\n';
    void* module = dlopen(copy.c_str(), RTLD_NOW | RTLD_LOCAL);
    std::error_code error;
    _exit(module && fs::file_size(log, error) < 1000 && !error ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the log of " << log << " was not trimmed";
}

TEST_F(UdbDriver, AtMostFiftyTablesStayOpen) {
  const std::string name = NewOpenDatabase();
  const char* d = name.c_str();
  // 50 tables, T0 to T49; only T0 gets a column, so NumColumns shows whether T0 is still open.
  for (int i = 0; i < 50; ++i) ASSERT_EQ(CreateTable(kServer, d, ("T" + std::to_string(i)).c_str()), 1);
  ASSERT_EQ(OpenTable(kServer, d, "T0"), 1);
  ASSERT_EQ(CreateColumn(kServer, d, "T0", "Close"), 1);
  for (int i = 1; i < 49; ++i) ASSERT_EQ(OpenTable(kServer, d, ("T" + std::to_string(i)).c_str()), 1);
  EXPECT_EQ(NumColumns(kServer, d, "T0"), 1) << "48 open tables besides it";
  // T49 is the 50th distinct table opened, and T0, the oldest, is closed; reopening it shows its
  // column again.
  ASSERT_EQ(OpenTable(kServer, d, "T49"), 1);
  EXPECT_EQ(NumColumns(kServer, d, "T0"), 0) << "the 50th distinct open closed the oldest";
  ASSERT_EQ(OpenTable(kServer, d, "T0"), 1);
  EXPECT_EQ(NumColumns(kServer, d, "T0"), 1);
}

}  // namespace
