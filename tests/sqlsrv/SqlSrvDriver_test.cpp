/*
 * Runs the SqlSrv driver through the data manager's exported calls against the local PostgreSQL
 * cluster that the sqlsrvtest settings describe. SetUp opens the server before each test, and most
 * tests then make their own database under a name that is unique to the run. Each test checks the
 * driver only through those same calls: series and records, bulk and block writes, comments,
 * dialogs, odd names and the cap on open tables. As the tests assert them, return codes are 1 for
 * success, 0 for a refusal and -1 for an unknown table.
 */
#include "libs/dtmgr/NvDtMgr.h"
#include "platform/registry/Profile.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/SqlSrvTestSettings.h"
#include "tests/support/TestDriverState.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace sqlsrvtest;
[[maybe_unused]] testing::Environment* const environment = testing::AddGlobalTestEnvironment(DriverEnvironment());
// Serves both as the open ends of a date range (-kInf, kInf) and as what the driver returns for a
// NULL value or a missing date, such as FirstDateTime on an empty or unopened table.
constexpr double kInf = std::numeric_limits<double>::infinity();

std::vector<std::string> DatabaseNames() { return nvtest::DatabaseNames(kServer); }

// Exact, case-sensitive match against the listed names.
bool Lists(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

class SqlSrvDriver : public testing::Test {
 protected:
  // An ASSERT here stops the test before its body runs, so no test body runs against an unopened
  // server.
  void SetUp() override { ASSERT_EQ(OpenServer(kServer), 1); }
  // A new, open database.
  std::string NewDatabase(const std::string& prefix = "nvsql") {
    // The name is registered for dropping at program end, so the database is removed even if the
    // test fails later.
    std::string name = NewDatabaseName(prefix);
    // EXPECT rather than ASSERT, so a failed create or open still returns the name and the test
    // goes on.
    EXPECT_EQ(CreateDatabase(kServer, name.c_str()), 1) << name;
    EXPECT_EQ(OpenDatabase(kServer, name.c_str()), 1) << name;
    return name;
  }
};

TEST_F(SqlSrvDriver, OneServerNamedSqlServerStandsForTheConfiguredInstance) {
  EXPECT_EQ(NumServers(), 1);
  char name[260];
  // Index 1 is past the single server and returns 0.
  EXPECT_EQ(GetServerName(1, name, sizeof name), 0);
  ASSERT_EQ(GetServerName(0, name, sizeof name), 1);
  EXPECT_STREQ(name, "SQL Server");
  // Server names are matched without regard to letter case.
  EXPECT_EQ(OpenServer("sql server"), 1);
  EXPECT_EQ(NumDatabases("SQL SERVER"), NumDatabases(kServer));

  const auto names = DatabaseNames();
  EXPECT_TRUE(Lists(names, "nvtest"));
  EXPECT_FALSE(Lists(names, "postgres")) << "the server's own databases are never listed";
  // An index one past the last database returns 0 and leaves an empty string in the buffer.
  EXPECT_EQ(GetDatabaseName(kServer, int(names.size()), name, sizeof name), 0);
  EXPECT_STREQ(name, "");

  // After the open in SetUp, the stored connection string carries the login but not the password.
  const std::string stored = ReadSetting("ConnectionString");
  EXPECT_NE(stored.find("UID=nvtest"), std::string::npos) << stored;
  EXPECT_EQ(stored.find("PWD"), std::string::npos) << "no password is stored";
}

TEST_F(SqlSrvDriver, LoginFallsBackToTheSettingsThenThePrompt) {
  WriteSetting("ConnectionString", "DRIVER={PostgreSQL Unicode};SERVER=127.0.0.1;UID=nobody");
  // The stored string names login nobody, but the Login setting is still nvtest, so the retry with
  // the settings succeeds and rewrites the stored string.
  ASSERT_EQ(OpenServer(kServer), 1) << "a stale stored string falls back to the login of the settings";
  EXPECT_NE(ReadSetting("ConnectionString").find("UID=nvtest"), std::string::npos);

  WriteSetting("ConnectionString", "DRIVER={PostgreSQL Unicode};SERVER=127.0.0.1;UID=nobody");
  WriteSetting("Login", "nobody");
  // With Login also set to nobody, both tries fail and the prompt is the only way left.
  EXPECT_EQ(OpenServer(kServer), 0) << "no prompt provider: the prompt is cancelled";
  EXPECT_EQ(ReadSetting("ConnectionString"), "") << "a failed open forgets the stored string";

  // The user gives login and password in one dialog; the password is used but not stored.
  {
    // The scripted answers apply only while this object is in scope.
    nvtest::ScriptedPrompts prompts;
    prompts.logins = {{"nvtest", "nvtest"}};
    EXPECT_EQ(OpenServer(kServer), 1);
    ASSERT_EQ(prompts.questions.size(), 1u) << "one dialog, not two prompts in a row";
    EXPECT_EQ(prompts.questions[0].kind, "login");
    EXPECT_EQ(prompts.questions[0].caption, "SQL Server Login");
    EXPECT_EQ(prompts.questions[0].initial, "nobody") << "the dialog starts from the login of the settings";
  }
  const std::string stored = ReadSetting("ConnectionString");
  EXPECT_NE(stored.find("UID=nvtest"), std::string::npos) << stored;
  EXPECT_EQ(stored.find("PWD"), std::string::npos) << stored;
  // Puts back the Login setting changed above, so later opens do not start from nobody.
  WriteSetting("Login", "nvtest");
  EXPECT_EQ(OpenServer(kServer), 1);
}

TEST_F(SqlSrvDriver, SeriesMoveThroughTheDriverInterface) {
  const std::string db = NewDatabase();
  EXPECT_EQ(CreateDatabase(kServer, db.c_str()), 0) << "a database the server lists already";
  EXPECT_EQ(NumTables(kServer, db.c_str()), 0);
  ASSERT_EQ(CreateTable(kServer, db.c_str(), "IBM"), 1);
  EXPECT_EQ(CreateTable(kServer, db.c_str(), "IBM"), 0);
  EXPECT_EQ(NumColumns(kServer, db.c_str(), "IBM"), 0) << "a table never opened";
  EXPECT_EQ(FirstDateTime(kServer, db.c_str(), "IBM"), kInf);

  // An empty table is bulk-loaded; the missing columns are created.
  const int rows = 1000;
  // The block is column-major, one run of rows values per column: dates 40000 to 40999, then
  // Close, which is +infinity when r%10 == 0 and r*0.5 otherwise, then Volume = r.
  std::vector<double> block(3 * rows);
  for (int r = 0; r < rows; ++r) {
    block[r] = 40000 + r;
    block[rows + r] = r % 10 == 0 ? kInf : r * 0.5;
    block[2 * rows + r] = r;
  }
  // With start and end 0 and an empty table, the block is bulk-loaded. The first name, Date, fills
  // the date column, so only Close and Volume become columns, which gives the 2 checked below.
  ASSERT_EQ(SetData(kServer, db.c_str(), "IBM", "Date,Close,Volume", 0, 0, block.data(), 3 * rows), 1);
  ASSERT_EQ(NumColumns(kServer, db.c_str(), "IBM"), 2);
  char column[30];
  ASSERT_EQ(GetColumnName(kServer, db.c_str(), "IBM", 0, column, sizeof column), 1);
  EXPECT_STREQ(column, "Close");
  EXPECT_EQ(NumRecords(kServer, db.c_str(), "IBM", -kInf, kInf), rows);
  const double first = FirstDateTime(kServer, db.c_str(), "IBM"), last = LastDateTime(kServer, db.c_str(), "IBM");
  EXPECT_EQ(first, 40000);
  std::vector<double> dates(rows), close(rows);
  ASSERT_EQ(GetDates(kServer, db.c_str(), "IBM", first, last, dates.data(), rows), 1);
  ASSERT_EQ(GetColumn(kServer, db.c_str(), "IBM", "Close", first, last, close.data(), rows), 1);
  EXPECT_EQ(dates, std::vector<double>(block.begin(), block.begin() + rows));
  EXPECT_EQ(close, std::vector<double>(block.begin() + rows, block.begin() + 2 * rows)) << "NULL reads as +infinity";

  // Records by date.
  double record[2];
  // Date 40001 is row r = 1, so Close is 1*0.5 = 0.5 and Volume is 1.
  ASSERT_EQ(GetRecord(kServer, db.c_str(), "IBM", 40001, record, 2), 1);
  EXPECT_EQ(record[0], 0.5);
  EXPECT_EQ(record[1], 1);
  double change[2] = {kInf, 7};
  // kInf writes Close as NULL.
  ASSERT_EQ(SetRecord(kServer, db.c_str(), "IBM", 40001, change, 2), 1);
  ASSERT_EQ(GetRecord(kServer, db.c_str(), "IBM", 40001, record, 2), 1);
  EXPECT_EQ(record[0], kInf);
  EXPECT_EQ(record[1], 7);
  // 39000 lies before 40000, so it becomes the first date.
  ASSERT_EQ(CreateRecord(kServer, db.c_str(), "IBM", 39000), 1);
  EXPECT_EQ(FirstDateTime(kServer, db.c_str(), "IBM"), 39000);
  EXPECT_EQ(DeleteRecord(kServer, db.c_str(), "IBM", 39000), 1);
  // The record is already gone, so the second delete returns 0; an unknown table returns -1
  // instead.
  EXPECT_EQ(DeleteRecord(kServer, db.c_str(), "IBM", 39000), 0);
  EXPECT_EQ(DeleteRecord(kServer, db.c_str(), "MSFT", 39000), -1);

  // A table with records takes block writes: the range's rows are replaced.
  const double replace[] = {40002.5, 1.25};
  // The range 40002 to 40003 holds rows r = 2 and 3, and they are replaced by a single row at
  // 40002.5. The table goes from 1000 to 999 records, since the create and delete of 39000 above
  // cancel out.
  ASSERT_EQ(SetData(kServer, db.c_str(), "IBM", "Date,Close", 40002, 40003, const_cast<double*>(replace), 2), 1);
  EXPECT_EQ(NumRecords(kServer, db.c_str(), "IBM", -kInf, kInf), rows - 1);

  ASSERT_EQ(CreateColumn(kServer, db.c_str(), "IBM", "Open"), 1);
  EXPECT_EQ(NumColumns(kServer, db.c_str(), "IBM"), 3);
  ASSERT_EQ(DeleteColumn(kServer, db.c_str(), "IBM", "Open"), 1);

  // The series survive a reload of the database from its comments table.
  ASSERT_EQ(CloseDatabase(kServer, db.c_str()), 1);
  ASSERT_EQ(OpenDatabase(kServer, db.c_str()), 1);
  ASSERT_EQ(NumTables(kServer, db.c_str()), 1);
  char table[35];
  ASSERT_EQ(GetTableName(kServer, db.c_str(), 0, table, sizeof table), 1);
  EXPECT_STREQ(table, "IBM");
  // After the reopen, the table is listed from the comments table but holds no records until
  // OpenTable.
  EXPECT_EQ(NumRecords(kServer, db.c_str(), "IBM", -kInf, kInf), 0) << "not open yet";
  ASSERT_EQ(OpenTable(kServer, db.c_str(), "IBM"), 1);
  EXPECT_EQ(NumRecords(kServer, db.c_str(), "IBM", -kInf, kInf), rows - 1);

  ASSERT_EQ(DeleteTable(kServer, db.c_str(), "IBM"), 1);
  EXPECT_EQ(NumTables(kServer, db.c_str()), 0);
  EXPECT_EQ(DeleteTable(kServer, db.c_str(), "IBM"), 0);
  ASSERT_EQ(DeleteDatabase(kServer, db.c_str()), 1);
  EXPECT_FALSE(Lists(DatabaseNames(), db));
}

TEST_F(SqlSrvDriver, AFailedBlockWriteTakesBackTheColumnsItMade) {
  const std::string db = NewDatabase();
  const double first[] = {40000, 40001, 40002, 1, 2, 3};
  // With three columns, six values make two rows, both dated 40001, with Close 5 and 6 and Volume
  // 8 and 9. The first block, with two columns, makes three rows dated 40000 to 40002.
  const double twice[] = {40001, 40001, 5, 6, 8, 9};  // one date twice: the server refuses the block
  struct Case {
    const char* table;
    bool filled;  // a table with records takes block writes, an empty one a bulk load
  };
  // IBM receives a block write over 40000 to 40005, and the empty MSFT receives a bulk load;
  // either way the failed write must leave the column and record counts as they were.
  for (const Case& c : {Case{"IBM", true}, Case{"MSFT", false}}) {
    SCOPED_TRACE(c.table);
    ASSERT_EQ(CreateTable(kServer, db.c_str(), c.table), 1);
    if (c.filled) {
      ASSERT_EQ(SetData(kServer, db.c_str(), c.table, "Date,Close", 0, 0, const_cast<double*>(first), 6), 1);
    }
    const int columns = NumColumns(kServer, db.c_str(), c.table);
    const int records = NumRecords(kServer, db.c_str(), c.table, -kInf, kInf);
    EXPECT_EQ(SetData(kServer, db.c_str(), c.table, "Date,Close,Volume", 40000, 40005, const_cast<double*>(twice), 6),
              0);
    EXPECT_EQ(NumColumns(kServer, db.c_str(), c.table), columns);
    EXPECT_EQ(NumRecords(kServer, db.c_str(), c.table, -kInf, kInf), records);
  }
  ASSERT_EQ(CloseDatabase(kServer, db.c_str()), 1);
  ASSERT_EQ(OpenDatabase(kServer, db.c_str()), 1);
  ASSERT_EQ(OpenTable(kServer, db.c_str(), "IBM"), 1);
  // IBM keeps only Close, so the Volume column made by the failed write was removed on the server
  // too.
  EXPECT_EQ(NumColumns(kServer, db.c_str(), "IBM"), 1) << "no Volume column on the server either";
}

TEST_F(SqlSrvDriver, CommentsOfTheDatabase) {
  const std::string db = NewDatabase();
  ASSERT_EQ(CreateTable(kServer, db.c_str(), "IBM"), 1);
  ASSERT_EQ(CreateTable(kServer, db.c_str(), "MSFT"), 1);
  EXPECT_EQ(SetCommentText(kServer, db.c_str(), "IBM", "file", "x", 0), 0) << "reserved in any case";
  const std::string text = "Intl. \"Big Blue\", Armonk;\nNY";
  ASSERT_EQ(SetCommentText(kServer, db.c_str(), "IBM", "Address", text.c_str(), 0), 1);
  // Comment names belong to the database, so any table name gives the same count.
  EXPECT_EQ(NumComments(kServer, db.c_str(), "anything"), 1);
  char buffer[260];
  ASSERT_EQ(GetCommentName(kServer, db.c_str(), nullptr, 0, buffer, sizeof buffer), 1);
  EXPECT_STREQ(buffer, "Address");
  ASSERT_EQ(GetCommentText(kServer, db.c_str(), "IBM", "Address", buffer, sizeof buffer), 1);
  EXPECT_EQ(buffer, text);
  // An unknown comment name returns 0 and empties the buffer.
  EXPECT_EQ(GetCommentText(kServer, db.c_str(), "IBM", "Symbol", buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "");

  // The buffer length says how long a text the store takes whole.
  const int max = MaxCommentText(kServer, db.c_str(), "IBM");
  EXPECT_EQ(max, 256);
  // A text of max - 1 characters fits with its terminator, while max characters (256 here) is
  // refused.
  EXPECT_EQ(SetCommentText(kServer, db.c_str(), "IBM", "SeriesNotes", std::string(max - 1, 'n').c_str(), 0), 1);
  EXPECT_EQ(SetCommentText(kServer, db.c_str(), "IBM", "SeriesNotes", std::string(max, 'n').c_str(), 0), 0);

  // An empty table list applies the values to every table; values pair with names by position, so
  // Symbol = XX and Exchange = NYSE.
  ASSERT_EQ(SetComments(kServer, db.c_str(), "", "Symbol,Exchange", "XX,NYSE", 0), 1);
  char table[512];
  ASSERT_EQ(GetComments(kServer, db.c_str(), "IBM,MSFT", "Symbol,Exchange", table, sizeof table), 1);
  // The result is CSV: a header that starts with Series Name, then one line per table, with no
  // trailing newline.
  EXPECT_STREQ(table, "Series Name,Symbol,Exchange\nIBM,XX,NYSE\nMSFT,XX,NYSE");
  ASSERT_EQ(CloseDatabase(kServer, db.c_str()), 1);
  ASSERT_EQ(GetComments(kServer, db.c_str(), "IBM", "Address", table, sizeof table), 1)
      << "the transfers open the database themselves";
  // A value holding quotes, a comma, a semicolon or a newline is enclosed in quotes, with each
  // inner quote doubled.
  EXPECT_STREQ(table, "Series Name,Address\nIBM,\"Intl. \"\"Big Blue\"\", Armonk;\nNY\"");
}

TEST_F(SqlSrvDriver, HostileNamesChangeNoStatement) {
  // Quotes, spaces, semicolons and comment markers appear in the database, table, column and
  // comment names and in the comment text; each must round-trip unchanged.
  const std::string db = NewDatabase("q\"u o'te--DROP DATABASE nvtest");
  ASSERT_TRUE(Lists(DatabaseNames(), db));
  const char* table = "t\"; DROP TABLE x; --";
  ASSERT_EQ(CreateTable(kServer, db.c_str(), table), 1);
  double block[] = {1, 2, 10, 20};
  ASSERT_EQ(SetData(kServer, db.c_str(), table, "Date,we\"ird;col", 0, 0, block, 4), 1);
  double values[2];
  ASSERT_EQ(GetColumn(kServer, db.c_str(), table, "we\"ird;col", 1, 2, values, 2), 1);
  EXPECT_EQ(values[1], 20);
  ASSERT_EQ(SetCommentText(kServer, db.c_str(), table, "it's\"", "'; DROP TABLE \"TimeSeriesComments\"; --", 0), 1);
  char text[260];
  ASSERT_EQ(GetCommentText(kServer, db.c_str(), table, "it's\"", text, sizeof text), 1);
  EXPECT_STREQ(text, "'; DROP TABLE \"TimeSeriesComments\"; --");

  const auto before = DatabaseNames();
  const std::string tooLong = NewDatabaseName(std::string(200, 'n'));
  // A 200-character prefix is refused outright instead of being cut short by the server.
  EXPECT_EQ(CreateDatabase(kServer, tooLong.c_str()), 0) << "the server would cut the name short";
  const std::string semicolon = NewDatabaseName("x;DATABASE=nvtest;");
  EXPECT_EQ(CreateDatabase(kServer, semicolon.c_str()), 0) << "no connection string could name it";
  // Neither refused name added a database.
  EXPECT_EQ(DatabaseNames(), before);
  EXPECT_TRUE(Lists(DatabaseNames(), "nvtest"));
}

TEST_F(SqlSrvDriver, DatabaseFilesAreChosenByPathAndNamedByTitle) {
  const std::string title = NewDatabaseName("file");
  const std::string answer = "/srv/quotes/" + title + ".mdf";
  nvtest::ScriptedPrompts prompts;
  prompts.answers = {answer};
  char database[260] = "";
  // The single scripted answer is a path to a new .mdf. The database name returned is its title,
  // without folder or extension, and the path is recorded as Recent Directory in the profile's
  // default section.
  EXPECT_EQ(OpenDatabaseDlg(nullptr, kServer, database, sizeof database), 1);
  EXPECT_EQ(database, title);
  ASSERT_EQ(prompts.questions.size(), 1u);
  EXPECT_EQ(prompts.questions[0].kind, "new path") << "a new database is named in the same dialog";
  EXPECT_EQ(prompts.questions[0].prompt, "Microsoft SQL Server databases (*.mdf)|*.mdf||");
  EXPECT_EQ(GetProfileString("", "Recent Directory", ""), answer);

  // The title finds its path in the recent file; a server without database files creates it by name.
  EXPECT_EQ(OpenDatabase(kServer, title.c_str()), 0) << "no such file to attach";
  // On a server without database files, the create works by name alone.
  ASSERT_EQ(CreateDatabase(kServer, title.c_str()), 1);
  EXPECT_TRUE(Lists(DatabaseNames(), title));
  EXPECT_EQ(OpenDatabase(kServer, title.c_str()), 1);

  std::strcpy(database, "kept");
  // No scripted answers are left, so the dialog is cancelled and the buffer keeps its contents.
  EXPECT_EQ(OpenDatabaseDlg(nullptr, kServer, database, sizeof database), 0) << "cancelled";
  EXPECT_STREQ(database, "kept");
}

TEST_F(SqlSrvDriver, ClosingANullTableDetachesTheDatabase) {
  const std::string db = NewDatabase();
  EXPECT_EQ(CloseTable(kServer, db.c_str(), "missing"), -1);
  // A null table name detaches the whole database, which is then neither listed nor openable.
  EXPECT_EQ(CloseTable(kServer, db.c_str(), nullptr), 1);
  EXPECT_FALSE(Lists(DatabaseNames(), db));
  EXPECT_EQ(OpenDatabase(kServer, db.c_str()), 0);
}

TEST_F(SqlSrvDriver, AtMostFortyNineTablesStayOpen) {
  const std::string db = NewDatabase();
  const int limit = 50;
  for (int i = 0; i < limit; ++i) {
    const std::string name = "T" + std::to_string(i);
    ASSERT_EQ(CreateTable(kServer, db.c_str(), name.c_str()), 1);
    // Use order after i = 48 is T1 to T48, then T0, which the read just below touched. At i = 49,
    // T49 is the fiftieth open table, so T1, the least recently used, is closed; a closed table's
    // FirstDateTime reads as kInf.
    ASSERT_EQ(CreateRecord(kServer, db.c_str(), name.c_str(), 100 + i), 1);  // opens the table
    if (i == limit - 2) {
      double value = 0;
      EXPECT_EQ(GetRecord(kServer, db.c_str(), "T0", 100, &value, 1), 1);  // T0 is in use again
    }
  }
  EXPECT_EQ(FirstDateTime(kServer, db.c_str(), "T0"), 100) << "used last but two: kept open";
  EXPECT_EQ(FirstDateTime(kServer, db.c_str(), "T1"), kInf) << "the least recently used was closed";
  EXPECT_EQ(FirstDateTime(kServer, db.c_str(), "T2"), 102);
  EXPECT_EQ(FirstDateTime(kServer, db.c_str(), "T49"), 149);
}

}  // namespace
