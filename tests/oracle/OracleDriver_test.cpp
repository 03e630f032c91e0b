// Oracle.so through the data manager on the local PostgreSQL cluster: the aliases of tnsnames.ora,
// the login, the comments table as the list of series, the date index names, and writes that must
// keep the old rows on failure, also across a process exit.
#include "common/Crc32.h"
#include "libs/dtmgr/NvDtMgr.h"
#include "platform/odbc/OdbcConnection.h"
#include "platform/odbc/OdbcStatement.h"
#include "tests/support/NvTestSupport.h"
#include "tests/support/OdbcTestBackends.h"
#include "tests/support/OracleTestSettings.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestDriverState.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace oracletest;
// Registered during static initialization, before main runs, so gtest sets the environment up
// before the first test of this file and tears it down after the last.
[[maybe_unused]] testing::Environment* const environment = testing::AddGlobalTestEnvironment(DriverEnvironment());
// The driver answers infinity both for a value that is missing and for the first date of a table
// not yet opened, as the tests below expect.
constexpr double kInf = std::numeric_limits<double>::infinity();

// After OpenServer these names are the aliases read from tnsnames.ora; an alias made later is
// missing until OpenServer reads the file again.
std::vector<std::string> Aliases() { return nvtest::DatabaseNames(kServer); }

// An exact, case-sensitive match against the whole list, fetched anew on each call so that it
// reflects the latest OpenServer.
bool Lists(const std::string& alias) {
  const auto names = Aliases();
  return std::find(names.begin(), names.end(), alias) != names.end();
}

std::vector<std::string> TableNames(const std::string& alias) { return nvtest::TableNames(kServer, alias.c_str()); }

// Opens the table, then sizes the result from NumRecords over a day range wide enough for every
// test date, and reads that many dates between the table's first and last dates.
std::vector<double> Dates(const std::string& alias, const char* table) {
  const char* d = alias.c_str();
  EXPECT_EQ(OpenTable(kServer, d, table), 1);
  // A negative count, which is what a failed call answers, is clamped to 0, giving an empty vector
  // and skipping GetDates; three rows give a vector of three.
  std::vector<double> dates(std::size_t(std::max(0, NumRecords(kServer, d, table, -1e6, 1e6))));
  if (!dates.empty()) {
    EXPECT_EQ(GetDates(kServer, d, table, FirstDateTime(kServer, d, table), LastDateTime(kServer, d, table),
                       dates.data(), int(dates.size())),
              1);
  }
  return dates;
}

// Rows of a query in the alias's database, each row's fields as text joined by ','.
std::vector<std::string> Rows(const std::string& alias, const std::string& sql) {
  // A connection of its own, straight to the PostgreSQL database behind the alias, so the checks
  // see what the driver wrote rather than what it reports.
  odbc::Connection check;
  check.Open(odbc::test::PostgresConnectString(DatabaseOf(alias)));
  odbc::Statement statement(check);
  statement.Execute(sql);
  std::vector<std::string> rows;
  while (statement.Next()) {
    std::string row;
    // Fields are joined with a comma between them and NULL shown as the word, so a row of a table
    // name and an index name reads as "A,Date_<number>".
    for (int i = 0; i < statement.NumFields(); ++i) row += (i ? "," : "") + statement.GetText(i).value_or("NULL");
    rows.push_back(row);
  }
  return rows;
}

class OracleDriver : public testing::Test {
 protected:
  // Every test starts by reading the aliases again, so a failure here stops the test before any
  // driver call that depends on the list.
  void SetUp() override { ASSERT_EQ(OpenServer(kServer), 1); }
  // A new alias, opened with the test login given at the prompt.
  std::string OpenNewAlias() {
    // OpenServer is repeated after NewAlias because the alias list is read only at OpenServer; the
    // prompts object answers the single login and is gone when this returns.
    const std::string alias = NewAlias();
    EXPECT_EQ(OpenServer(kServer), 1);
    nvtest::ScriptedPrompts prompts;
    prompts.logins = {{kLogin, kPassword}};
    EXPECT_EQ(OpenDatabase(kServer, alias.c_str()), 1) << alias;
    return alias;
  }
};

TEST_F(OracleDriver, TheAliasesOfTnsNamesAreTheDatabasesAndCloseServerKeepsThem) {
  const std::string alias = NewAlias();
  EXPECT_FALSE(Lists(alias)) << "read at OpenServer";
  ASSERT_EQ(OpenServer(kServer), 1);
  EXPECT_TRUE(Lists(alias));
  EXPECT_FALSE(Lists("EXTPROC_CONNECTION_DATA"));
  EXPECT_FALSE(Lists("XDB_HTTP"));
  // A second OpenServer reads the file again without duplicating entries, and CloseServer leaves
  // the count unchanged.
  const int count = NumDatabases(kServer);
  ASSERT_EQ(OpenServer(kServer), 1);
  EXPECT_EQ(NumDatabases(kServer), count) << "a second read adds nothing";
  ASSERT_EQ(CloseServer(kServer), 1);
  EXPECT_EQ(NumDatabases(kServer), count);

  char name[260];
  // The expected limits on names: 35 for tables and 30 for columns.
  EXPECT_EQ(MaxTableName(kServer, alias.c_str()), 35);
  EXPECT_EQ(MaxColumnName(kServer, alias.c_str(), "x"), 30);
  // Databases are neither created nor deleted through the driver, and the refused delete leaves
  // the alias listed.
  EXPECT_EQ(CreateDatabase(kServer, "NEW"), 0) << "databases are not created here";
  EXPECT_EQ(DeleteDatabase(kServer, alias.c_str()), 0);
  EXPECT_TRUE(Lists(alias));
  EXPECT_EQ(OpenDatabaseDlg(nullptr, kServer, name, sizeof name), 0);
}

TEST_F(OracleDriver, AWrongPasswordAsksAgainAndOnlyTheUserIdIsStored) {
  const std::string alias = NewAlias();
  ASSERT_EQ(OpenServer(kServer), 1);
  {
    nvtest::ScriptedPrompts prompts;
    prompts.logins = {{kLogin, "wrong;PWD=x"}, {kLogin, kPassword}};
    ASSERT_EQ(OpenDatabase(kServer, alias.c_str()), 1);
    ASSERT_EQ(prompts.questions.size(), 2u) << "a wrong password asks again";
    EXPECT_EQ(prompts.questions[0].kind, "login");
    EXPECT_EQ(prompts.questions[0].caption, "Oracle Login");
    EXPECT_EQ(prompts.questions[0].prompt,
              "Please provide the valid User ID and password to connect to database \"" + alias + "\"");
    // The first prompt shows an empty user, and the second shows the user typed before.
    EXPECT_EQ(prompts.questions[0].initial, "") << "no user stored yet";
    EXPECT_EQ(prompts.questions[1].initial, kLogin) << "the buffers keep what was typed";
  }
  // Only the user ID is persisted; the Password setting stays empty even after a successful login.
  EXPECT_EQ(ReadSetting(alias.c_str(), "UserName"), kLogin);
  EXPECT_EQ(ReadSetting(alias.c_str(), "Password"), "");
  std::ifstream store(getenv("NV_REGISTRY_PATH"), std::ios::binary);
  std::stringstream bytes;
  bytes << store.rdbuf();
  EXPECT_EQ(bytes.str().find("wrong;PWD"), std::string::npos);

  // The password stays in memory for the process: closing and reopening asks nothing.
  ASSERT_EQ(CloseServer(kServer), 1);
  ASSERT_EQ(OpenServer(kServer), 1);
  // A prompts object with no logins cancels any prompt it receives, so an empty question list
  // proves the reopen asked nothing.
  nvtest::ScriptedPrompts none;
  EXPECT_EQ(OpenDatabase(kServer, alias.c_str()), 1);
  EXPECT_TRUE(none.questions.empty());
}

TEST_F(OracleDriver, CancellingTheLoginDropsTheAliasUntilOpenServer) {
  const std::string alias = NewAlias();
  ASSERT_EQ(OpenServer(kServer), 1);
  const int count = NumDatabases(kServer);
  // With no answers the login is cancelled, and the alias then leaves the list: the count drops by
  // one and the alias answers -1 for its tables.
  nvtest::ScriptedPrompts prompts;  // no answers: the prompt is cancelled
  EXPECT_EQ(OpenDatabase(kServer, alias.c_str()), 0);
  EXPECT_EQ(prompts.questions.size(), 1u);
  EXPECT_EQ(NumDatabases(kServer), count - 1);
  EXPECT_FALSE(Lists(alias));
  EXPECT_EQ(NumTables(kServer, alias.c_str()), -1);
  // Reading tnsnames.ora again brings the cancelled alias back.
  ASSERT_EQ(OpenServer(kServer), 1);
  EXPECT_TRUE(Lists(alias));
  // CloseTable with a null table on an alias that was never opened answers 1 and removes the alias
  // from the list.
  EXPECT_EQ(CloseTable(kServer, alias.c_str(), nullptr), 1) << "no table: the alias goes";
  EXPECT_FALSE(Lists(alias));
  EXPECT_EQ(OpenDatabase(kServer, alias.c_str()), 0) << "an unknown alias";
}

TEST_F(OracleDriver, WithACommentsTableItsRowsAreTheSeries) {
  const std::string alias = NewAlias();
  ExecuteIn(alias,
            "CREATE TABLE \"TimeSeriesComments\" (\"RowName\" VARCHAR(255) NOT NULL PRIMARY KEY, "
            "\"Symbol\" VARCHAR(255))");
  ExecuteIn(alias, "INSERT INTO \"TimeSeriesComments\" VALUES ('GHOST', 'no table'), ('IBM', NULL)");
  ExecuteIn(alias, "CREATE TABLE \"IBM\" (\"Date\" TIMESTAMP NOT NULL PRIMARY KEY, \"Close\" FLOAT)");
  ExecuteIn(alias, "CREATE TABLE \"UNLISTED\" (\"Date\" TIMESTAMP NOT NULL PRIMARY KEY, \"Close\" FLOAT)");
  ASSERT_EQ(OpenServer(kServer), 1);
  nvtest::ScriptedPrompts prompts;
  prompts.logins = {{kLogin, kPassword}};
  ASSERT_EQ(OpenDatabase(kServer, alias.c_str()), 1);
  // The list follows the rows of the comments table: GHOST is listed although it has no table, and
  // UNLISTED is not listed although it has one.
  EXPECT_EQ(TableNames(alias), (std::vector<std::string>{"GHOST", "IBM"}));

  const char* d = alias.c_str();
  char text[260];
  // The key column RowName is counted as a comment, so IBM has two.
  EXPECT_EQ(NumComments(kServer, d, "IBM"), 2) << "the key column counts";
  ASSERT_EQ(GetCommentName(kServer, d, "IBM", 0, text, sizeof text), 1);
  EXPECT_STREQ(text, "RowName");
  // An index past the last comment answers 0 and leaves the caller's buffer as it was.
  std::strcpy(text, "untouched");
  EXPECT_EQ(GetCommentName(kServer, d, "IBM", 2, text, sizeof text), 0);
  EXPECT_STREQ(text, "untouched");
  ASSERT_EQ(GetCommentText(kServer, d, "GHOST", "Symbol", text, sizeof text), 1);
  EXPECT_STREQ(text, "no table");
  // A NULL field answers 0 and empties the buffer.
  EXPECT_EQ(GetCommentText(kServer, d, "IBM", "Symbol", text, sizeof text), 0) << "never set";
  EXPECT_STREQ(text, "");
  EXPECT_EQ(SetCommentText(kServer, d, "UNLISTED", "Symbol", "x", 0), 0) << "no row is created";
  // A VARCHAR(255) field gives 255 characters plus the terminator.
  EXPECT_EQ(MaxCommentText(kServer, d, "IBM"), 256) << "the field's width and the terminator";
  EXPECT_EQ(SetCommentText(kServer, d, "GHOST", "Symbol", std::string(256, 'x').c_str(), 0), 0) << "never cut";
  ASSERT_EQ(GetCommentText(kServer, d, "GHOST", "Symbol", text, sizeof text), 1);
  EXPECT_STREQ(text, "no table");
  // Counted over an independent connection: the refused writes to UNLISTED and to GHOST left
  // exactly the two original rows.
  EXPECT_EQ(Rows(alias, "SELECT count(*) FROM \"TimeSeriesComments\""), std::vector<std::string>{"2"});
}

TEST_F(OracleDriver, WithoutACommentsTableTheSeriesTablesAreListedAndTheTableCreated) {
  const std::string alias = NewAlias();
  ExecuteIn(alias, "CREATE TABLE \"MSFT\" (\"Date\" TIMESTAMP NOT NULL, \"Open\" FLOAT, \"Volume\" INTEGER)");
  ExecuteIn(alias, "CREATE TABLE \"NOTES\" (\"Date\" TIMESTAMP NOT NULL, \"Text\" VARCHAR(20))");
  ExecuteIn(alias, "CREATE TABLE \"EMPTY\" (\"Open\" FLOAT)");
  ASSERT_EQ(OpenServer(kServer), 1);
  nvtest::ScriptedPrompts prompts;
  prompts.logins = {{kLogin, kPassword}};
  ASSERT_EQ(OpenDatabase(kServer, alias.c_str()), 1);
  // Of the three tables only MSFT is listed; NOTES has a Date column but only text beside it, and
  // EMPTY has no Date column at all.
  EXPECT_EQ(TableNames(alias), std::vector<std::string>{"MSFT"});
  // Listing a schema without a comments table creates one, with a row for each listed series.
  EXPECT_EQ(Rows(alias, "SELECT \"RowName\" FROM \"TimeSeriesComments\""), std::vector<std::string>{"MSFT"});
  EXPECT_EQ(FirstDateTime(kServer, alias.c_str(), "MSFT"), kInf) << "not open yet";
  // Only Open and Volume count; the Date column is not reported as a column.
  EXPECT_EQ(NumColumns(kServer, alias.c_str(), "MSFT"), 2) << "loads the names";
}

TEST_F(OracleDriver, NewTablesGetDateIndexesNamedWithTheirOwnCrc) {
  const std::string alias = OpenNewAlias();
  const char* d = alias.c_str();
  ASSERT_EQ(CreateTable(kServer, d, "A"), 1);
  // The quote in the name exercises quoting in the table, index and comment-row statements.
  ASSERT_EQ(CreateTable(kServer, d, "B'x"), 1);
  EXPECT_EQ(CreateTable(kServer, d, "A"), 0);
  // 70 letters exceed the 35-letter limit, so the create is refused instead of leaving PostgreSQL
  // to shorten the identifier to its 63-byte limit.
  EXPECT_EQ(CreateTable(kServer, d, std::string(70, 'L').c_str()), 0) << "never cut short by the server";
  EXPECT_EQ(TableNames(alias), (std::vector<std::string>{"A", "B'x"}));
  // Each date index is named Date_ followed by the decimal CRC-32 of its own table's name, so
  // every table's index name differs from the others.
  EXPECT_EQ(Rows(alias, "SELECT tablename, indexname FROM pg_indexes WHERE indexname LIKE 'Date%' ORDER BY 1"),
            (std::vector<std::string>{"A,Date_" + std::to_string(Crc32String("A")),
                                      "B'x,Date_" + std::to_string(Crc32String("B'x"))}));
  EXPECT_EQ(Rows(alias, "SELECT \"RowName\" FROM \"TimeSeriesComments\" ORDER BY 1"),
            (std::vector<std::string>{"A", "B'x"}));
  // Deleting a table also removes its row from the comments table; a second delete answers 0.
  ASSERT_EQ(DeleteTable(kServer, d, "A"), 1);
  EXPECT_EQ(DeleteTable(kServer, d, "A"), 0);
  EXPECT_EQ(TableNames(alias), std::vector<std::string>{"B'x"});
  EXPECT_EQ(Rows(alias, "SELECT \"RowName\" FROM \"TimeSeriesComments\""), std::vector<std::string>{"B'x"});
}

TEST_F(OracleDriver, ANewColumnReadsMissingAtOnceAndRecordsWithoutARowAreRefused) {
  const std::string alias = OpenNewAlias();
  const char *d = alias.c_str(), *t = "S";
  ASSERT_EQ(CreateTable(kServer, d, t), 1);
  ASSERT_EQ(OpenTable(kServer, d, t), 1);
  // Dates are OLE day numbers, and 36527.5 is noon of the middle day.
  std::vector<double> dates{36526, 36527.5, 36528};
  ASSERT_EQ(SetDates(kServer, d, t, dates.front(), dates.back(), dates.data(), 3), 1);
  ASSERT_EQ(CreateColumn(kServer, d, t, "Close"), 1);
  std::vector<double> values(3, -1);
  ASSERT_EQ(GetColumn(kServer, d, t, "Close", dates.front(), dates.back(), values.data(), 3), 1);
  // A column added to a table that already has rows reads as missing (infinity) on every row at
  // once.
  EXPECT_EQ(values, std::vector<double>(3, kInf));
  std::vector<double> inner(1, -1);
  // The range 36527 to 36527.9 holds only the row at 36527.5, so exactly one value comes back.
  ASSERT_EQ(GetColumn(kServer, d, t, "Close", 36527, 36527.9, inner.data(), 1), 1) << "a range statement";
  EXPECT_EQ(inner[0], kInf);
  double record[1] = {-1};
  // No row exists at 36530: GetRecord answers 0 and leaves the buffer at -1.
  EXPECT_EQ(GetRecord(kServer, d, t, 36530, record, 1), 0) << "no such row";
  EXPECT_EQ(record[0], -1);
  // SetRecord never inserts a row, so writing a missing date answers 0.
  EXPECT_EQ(SetRecord(kServer, d, t, 36530, record, 1), 0) << "no such row to write";
  double written[1] = {1.0 / 3};
  ASSERT_EQ(SetRecord(kServer, d, t, 36527.5, written, 1), 1);
  ASSERT_EQ(GetRecord(kServer, d, t, 36527.5, record, 1), 1);
  // One third round-trips exactly, which would fail if the value were formatted as text and parsed
  // back.
  EXPECT_EQ(record[0], 1.0 / 3) << "doubles travel bound, without rounding through text";
  EXPECT_EQ(CreateRecord(kServer, d, t, 36526), 0) << "the date exists";
  EXPECT_EQ(NumRecords(kServer, d, t, 0, 1e6), 3);
  // Deleting an absent date still answers 1, and the count stays 3.
  EXPECT_EQ(DeleteRecord(kServer, d, t, 36600), 1);
  EXPECT_EQ(NumRecords(kServer, d, t, 0, 1e6), 3) << "deleting nothing counts nothing";
  EXPECT_EQ(CloseTable(kServer, d, "NOSUCH"), 0) << "an unknown table";
}

TEST_F(OracleDriver, ARangeInsideTheTableKeepsTheRowsAroundIt) {
  const std::string alias = OpenNewAlias();
  const char *d = alias.c_str(), *t = "R";
  ASSERT_EQ(CreateTable(kServer, d, t), 1);
  ASSERT_EQ(OpenTable(kServer, d, t), 1);
  std::vector<double> dates{1, 2, 3, 4, 5};
  ASSERT_EQ(SetDates(kServer, d, t, 1, 5, dates.data(), 5), 1);
  std::vector<double> given{0, 2.5, 3.5, 9};
  // Given 0 and 9 lie outside the range 2 to 4, so the whole call is refused and the rows stay 1
  // through 5.
  EXPECT_EQ(SetDates(kServer, d, t, 2, 4, given.data(), 4), 0) << "dates outside the range are refused";
  EXPECT_EQ(Dates(alias, t), dates);
  // Inside 2 to 4 the rows 2, 3 and 4 are replaced by 2.5 and 3.5, while 1 and 5 outside the range
  // are kept: {1, 2.5, 3.5, 5}.
  ASSERT_EQ(SetDates(kServer, d, t, 2, 4, given.data() + 1, 2), 1);
  EXPECT_EQ(Dates(alias, t), (std::vector<double>{1, 2.5, 3.5, 5}));
}

TEST_F(OracleDriver, AFailedSetDatesKeepsTheOldRowsAndWritesSurviveAProcessExit) {
  const std::string alias = NewAlias();
  ASSERT_EQ(OpenServer(kServer), 1);
  // A single quote, double quotes, a newline and SQL text must all come back literally through the
  // comments table.
  const std::string comment = "It's \"quoted\",\nover two lines; DROP TABLE x";
  // An earlier run writes and ends without closing anything.
  const pid_t earlier = fork();
  ASSERT_GE(earlier, 0);
  if (earlier == 0) {
    nvtest::ScriptedPrompts prompts;
    prompts.logins = {{kLogin, kPassword}};
    const char *d = alias.c_str(), *t = "KEPT";
    std::vector<double> dates{36526, 36527, 36528};
    std::vector<double> closes{1.5, kInf, 3.5};
    const bool ok = OpenDatabase(kServer, d) == 1 && CreateTable(kServer, d, t) == 1 && OpenTable(kServer, d, t) == 1 &&
                    CreateColumn(kServer, d, t, "Close") == 1 &&
                    SetDates(kServer, d, t, 36526, 36528, dates.data(), 3) == 1 &&
                    SetColumn(kServer, d, t, "Close", 36526, 36528, closes.data(), 3) == 1 &&
                    SetCommentText(kServer, d, t, "Notes", comment.c_str(), 0) == 1;
    // _exit runs no atexit handlers or static destructors, so the driver is never closed; every
    // write must already be committed when its call returns.
    _exit(ok ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(earlier, &status, 0), earlier);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  nvtest::ScriptedPrompts prompts;
  prompts.logins = {{kLogin, kPassword}};
  ASSERT_EQ(OpenDatabase(kServer, alias.c_str()), 1);
  // This process never logged in to the alias, so it is asked once, with the user ID that the
  // child stored.
  EXPECT_EQ(prompts.questions.size(), 1u) << "the password was never stored";
  EXPECT_EQ(prompts.questions[0].initial, kLogin) << "the user ID was";
  const char *d = alias.c_str(), *t = "KEPT";
  EXPECT_EQ(TableNames(alias), std::vector<std::string>{"KEPT"});
  const std::vector<double> dates{36526, 36527, 36528};
  EXPECT_EQ(Dates(alias, t), dates);
  char text[260];
  ASSERT_EQ(GetCommentText(kServer, d, t, "Notes", text, sizeof text), 1);
  EXPECT_EQ(text, comment);

  std::vector<double> twice{36527, 36527};
  // A repeated date refuses the whole call, and the three old rows remain.
  EXPECT_EQ(SetDates(kServer, d, t, 36527, 36527, twice.data(), 2), 0) << "a duplicate date";
  EXPECT_EQ(Dates(alias, t), dates);
  std::vector<double> all{1, 2, 2};
  // The range covers every row, yet the duplicate 2 refuses the call without deleting anything,
  // and the values written by the child, including the missing one, read back intact.
  EXPECT_EQ(SetDates(kServer, d, t, 1, 36528, all.data(), 3), 0);
  EXPECT_EQ(Dates(alias, t), dates);
  std::vector<double> closes(3, -1);
  ASSERT_EQ(GetColumn(kServer, d, t, "Close", 36526, 36528, closes.data(), 3), 1);
  EXPECT_EQ(closes, (std::vector<double>{1.5, kInf, 3.5}));

  // A value write that fails midway changes nothing either.
  ExecuteIn(alias, "ALTER TABLE \"KEPT\" ADD CONSTRAINT small CHECK (\"Close\" < 100)");
  std::vector<double> bad{10, 200, 30};
  EXPECT_EQ(SetColumn(kServer, d, t, "Close", 36526, 36528, bad.data(), 3), 0);
  ASSERT_EQ(GetColumn(kServer, d, t, "Close", 36526, 36528, closes.data(), 3), 1);
  EXPECT_EQ(closes, (std::vector<double>{1.5, kInf, 3.5}));
}

// tnsnames.ora saved "as Unicode" by a Windows editor, with an alias that holds a NUL: read in a
// child process, which points the client at that file.
TEST_F(OracleDriver, AUnicodeTnsNamesListsItsAliasesAndSkipsOneHoldingANul) {
  const std::filesystem::path folder = nvtest::TestFolder() / "unicode";
  std::filesystem::create_directories(folder);
  // The explicit length of 19 keeps the embedded NUL, which would otherwise end the literal at
  // "BAD".
  const std::string text = std::string("UNI = (DESCRIPTION = (ADDRESS = (HOST = 127.0.0.1)(PORT = 5432)))\r\n") +
                           std::string("BAD\0ONE = (X = 1)\r\n", 19) + "AFTER = (X = 2)\r\n";
  // A byte-order mark and a zero byte after each ASCII character give UTF-16LE text.
  std::string bytes = "\xFF\xFE";
  for (char c : text) bytes += {c, '\0'};
  std::ofstream(folder / "tnsnames.ora", std::ios::binary) << bytes;
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // TNS_ADMIN is set only in the child so that the parent's client keeps its own file, and the
    // child's exit status carries the result.
    setenv("TNS_ADMIN", folder.c_str(), 1);
    // AFTER follows the line holding the NUL, showing that reading continues past the skipped
    // alias.
    _exit(OpenServer(kServer) == 1 && Lists("UNI") && Lists("AFTER") ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

// What the driver's log gains while work runs.
template <class Work>
std::string LogWrittenBy(Work&& work) {
  const std::filesystem::path log = nvtest::ProgramFolder() / "DataDrv/Log/Oracle.txt";
  std::error_code error;
  // The error_code overloads keep a missing log from throwing; with no log the offset is 0, and
  // the whole file counts as written by the work.
  const auto before = std::filesystem::exists(log, error) ? std::filesystem::file_size(log, error) : 0;
  work();
  std::ifstream in(log);
  // Reading starts at the old size, so only what the work appended is returned, which assumes the
  // log only grows meanwhile.
  in.seekg(std::streamoff(before));
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(OracleDriver, BrowsingASchemaWritesNoLogLine) {
  const char* comments[] = {"Symbol",       "Country",         "Exchange",      "Frame",        "Optionable",
                            "Category",     "NumberOfColumns", "FirstDateTime", "LastDateTime", "LinkServer",
                            "LinkDatabase", "LinkTable",       "SeriesNotes"};
  const std::string alias = NewAlias();  // a schema without a comments table
  ExecuteIn(alias, "CREATE TABLE \"QUIET\" (\"Date\" TIMESTAMP NOT NULL, \"Close\" FLOAT)");
  ExecuteIn(alias, "INSERT INTO \"QUIET\" VALUES ('2000-01-03', 1.5)");
  const char *d = alias.c_str(), *t = "QUIET";
  const std::string written = LogWrittenBy([&] {
    ASSERT_EQ(OpenServer(kServer), 1);
    nvtest::ScriptedPrompts prompts;
    prompts.logins = {{kLogin, kPassword}};
    // The first pass creates the comments table through OpenDatabase, so the second pass browses
    // the same series with that table in place.
    for (int pass = 0; pass < 2; ++pass) {  // then with the comments table the first pass made
      ASSERT_EQ(OpenDatabase(kServer, d), 1);
      ASSERT_EQ(TableNames(alias), std::vector<std::string>{t});
      ASSERT_EQ(OpenTable(kServer, d, t), 1);
      double date = 0, value = 0;
      EXPECT_EQ(GetDates(kServer, d, t, FirstDateTime(kServer, d, t), LastDateTime(kServer, d, t), &date, 1), 1);
      EXPECT_EQ(GetColumn(kServer, d, t, "Close", date, date, &value, 1), 1);
      for (const char* comment : comments) {
        char text[260] = "x";
        // None of these comments is set, so each read answers 0 and clears the "x" that was put in
        // the buffer.
        EXPECT_EQ(GetCommentText(kServer, d, t, comment, text, sizeof text), 0) << comment;
        EXPECT_STREQ(text, "");
      }
      ASSERT_EQ(CloseDatabase(kServer, d), 1);
    }
  });
  // Neither the created comments table nor any comment read may appear in what the two passes
  // logged.
  EXPECT_EQ(written.find("TimeSeriesComments"), std::string::npos) << written;
  for (const char* comment : comments) EXPECT_EQ(written.find(comment), std::string::npos) << written;
}

TEST_F(OracleDriver, ADatabaseErrorIsOneLineOfTheLogBesideTheDriver) {
  const std::string alias = OpenNewAlias();
  const char *d = alias.c_str(), *t = "L";
  ASSERT_EQ(CreateTable(kServer, d, t), 1);
  ASSERT_EQ(OpenTable(kServer, d, t), 1);
  // The process ID makes the column name unique, so the last log line naming it belongs to this
  // run.
  const std::string column = "Gone" + std::to_string(getpid());
  EXPECT_EQ(DeleteColumn(kServer, d, t, column.c_str()), 0);
  std::ifstream log(nvtest::ProgramFolder() / "DataDrv/Log/Oracle.txt");
  std::string line, found;
  while (std::getline(log, line))
    if (line.find(column) != std::string::npos) found = line;
  // A timestamp of weekday, month, padded day, time and year, then two tabs, then text naming the
  // table L.
  EXPECT_TRUE(
      std::regex_match(found, std::regex("[A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9]\\d \\d\\d:\\d\\d:\\d\\d \\d{4}\t\t.*L.*")))
      << found;
  EXPECT_NE(found.find("Error while executing the query"), std::string::npos) << "the whole text on its line";
  // The password followed by ';', as it would appear in a connection string, must not appear in
  // the line.
  EXPECT_EQ(found.find(kPassword + std::string(";")), std::string::npos);
}

// The tables of the comments table are examined when they open: one whose first column holds numbers
// is refused rather than read as dates. Rows dated outside the calendar are skipped, and the log says
// how many.
TEST_F(OracleDriver, ATableOfNumbersIsRefusedAndRowsOutsideTheCalendarAreLogged) {
  const std::string alias = NewAlias();
  ExecuteIn(alias, "CREATE TABLE \"TimeSeriesComments\" (\"RowName\" VARCHAR(255) NOT NULL PRIMARY KEY)");
  ExecuteIn(alias, "INSERT INTO \"TimeSeriesComments\" VALUES ('NUMBERS'), ('ODD')");
  ExecuteIn(alias, "CREATE TABLE \"NUMBERS\" (\"Day\" FLOAT NOT NULL, \"Close\" FLOAT)");
  ExecuteIn(alias, "INSERT INTO \"NUMBERS\" VALUES (36526, 1.5)");
  ExecuteIn(alias, "CREATE TABLE \"ODD\" (\"Date\" TIMESTAMP NOT NULL, \"Close\" FLOAT)");
  ExecuteIn(alias, "INSERT INTO \"ODD\" VALUES ('2000-01-03', 1.5), ('infinity', 2), ('10000-01-01', 3)");
  ASSERT_EQ(OpenServer(kServer), 1);
  nvtest::ScriptedPrompts prompts;
  prompts.logins = {{kLogin, kPassword}};
  ASSERT_EQ(OpenDatabase(kServer, alias.c_str()), 1);
  const char* d = alias.c_str();
  const std::string written = LogWrittenBy([&] {
    // NUMBERS begins with a FLOAT column, so it is refused at OpenTable; afterwards it has no
    // columns (-1) and GetDates leaves the date at -1.
    EXPECT_EQ(OpenTable(kServer, d, "NUMBERS"), 0);
    EXPECT_EQ(NumColumns(kServer, d, "NUMBERS"), -1);
    double date = -1;
    EXPECT_EQ(GetDates(kServer, d, "NUMBERS", -kInf, kInf, &date, 1), 0);
    EXPECT_EQ(date, -1);
    ASSERT_EQ(OpenTable(kServer, d, "ODD"), 1);
    // Of ODD's three rows, 'infinity' and the year 10000 fall outside the calendar, so one row is
    // counted, and the last date is that row's OLE day.
    EXPECT_EQ(NumRecords(kServer, d, "ODD", -kInf, kInf), 1);
    EXPECT_EQ(LastDateTime(kServer, d, "ODD"), 36528);
  });
  // The log reports the count of skipped rows, here 2.
  EXPECT_NE(written.find("ODD: 2 rows"), std::string::npos) << written;
}

}  // namespace
