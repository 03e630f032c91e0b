/*
 * Tests of the ODBC layer against live databases. The OdbcBackend suite runs each TEST_P on
 * PostgreSQL and SQLite and drops the tables it records. Plain TEST cases need only PostgreSQL,
 * either for schemas and ended sessions or for nothing at all. The reconnect tests end their own
 * server session through TerminateSession and check which calls are taken up again on a new
 * session.
 */
#include "platform/odbc/OdbcCatalog.h"
#include "platform/odbc/OdbcConnection.h"
#include "platform/odbc/OdbcStatement.h"
#include "platform/odbc/OdbcTimestamp.h"
#include "tests/support/NvTestSupport.h"
#include "tests/support/OdbcTestBackends.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>

namespace {

using namespace odbc;
constexpr double kInf = std::numeric_limits<double>::infinity();

// Each test runs on PostgreSQL and on SQLite, in tables with names unique to the run.
class OdbcBackend : public testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    if (std::string(GetParam()) == "postgres") {
      connection_.Open(test::PostgresConnectString());
    } else {
      // Each SQLite run gets a new database file in the per-process test folder; TearDown deletes
      // it.
      sqliteFile_ = nvtest::TestFolder().string() + "/" + test::UniqueName("odbc") + ".db";
      connection_.Open(test::SqliteConnectString(sqliteFile_));
    }
  }
  void TearDown() override {
    for (const auto& table : created_) {
      try {
        // A failed DROP is swallowed, so the remaining tables are still dropped and the connection
        // still closed.
        connection_.Execute("DROP TABLE " + QuoteName(table));
      } catch (const DbError&) {
      }
    }
    connection_.Close();
    if (!sqliteFile_.empty()) std::filesystem::remove(sqliteFile_);
  }
  std::string CreateSeriesTable(const std::string& prefix) {
    std::string name = test::UniqueName(prefix);
    // The Date primary key is what makes a repeated date fail an insert, which
    // TransactionsCommitOrLeaveNothing relies on.
    connection_.Execute("CREATE TABLE " + QuoteName(name) +
                        " (\"Date\" TIMESTAMP NOT NULL PRIMARY KEY, "
                        "\"Close\" FLOAT(25), \"Note\" VARCHAR(255))");
    created_.push_back(name);
    return name;
  }

  Connection connection_;
  std::string sqliteFile_;
  std::vector<std::string> created_;
};

TEST_P(OdbcBackend, ConnectsWithoutPromptAndReportsTheFullString) {
  EXPECT_FALSE(connection_.ConnectString().empty());
  EXPECT_FALSE(connection_.DbmsName().empty());
  Connection bad;
  EXPECT_THROW(bad.Open("Driver={No Such Driver};Database=x"), DbError);
  EXPECT_FALSE(bad.IsOpen());
}

TEST_P(OdbcBackend, BoundValuesRoundTripThroughAnOrderedScrollableCursor) {
  // The quote and semicolon in the prefix check that QuoteName keeps odd table names inside one
  // identifier.
  const std::string table = CreateSeriesTable("q\"uote;drop_");
  const std::string insert = "INSERT INTO " + QuoteName(table) + " (\"Date\",\"Close\",\"Note\") VALUES (?,?,?)";
  Statement writer(connection_);
  // Inserted out of order: the cursor's order comes from ORDER BY, not from insertion.
  writer.Execute(insert, {DateValue{45002.5}, 3.25, std::string("it's, \"quoted\"\nline Z\u00fcrich \u20ac")});
  // +infinity and monostate both bind NULL.
  writer.Execute(insert, {DateValue{45000.0}, kInf, std::monostate{}});
  writer.Execute(insert, {DateValue{45001.0}, -1e300, std::string()});

  Statement cursor(connection_, Cursor::Scrollable);
  cursor.Execute("SELECT * FROM " + QuoteName(table) + " ORDER BY \"Date\"");
  ASSERT_EQ(cursor.NumFields(), 3);
  EXPECT_EQ(cursor.FieldName(1), "Close");
  EXPECT_TRUE(IsTimestampType(cursor.FieldType(0)));

  // In date order the third row is the one inserted first, at 45002.5.
  ASSERT_TRUE(cursor.Absolute(2));
  EXPECT_DOUBLE_EQ(cursor.GetDate(0), 45002.5);
  EXPECT_DOUBLE_EQ(cursor.GetDouble(1), 3.25);
  EXPECT_EQ(cursor.GetText(2), "it's, \"quoted\"\nline Z\u00fcrich \u20ac") << "UTF-8 bytes come back unchanged";
  ASSERT_TRUE(cursor.First());
  EXPECT_DOUBLE_EQ(cursor.GetDate(0), 45000.0);
  EXPECT_EQ(cursor.GetDouble(1), kInf) << "NULL reads back as +infinity";
  EXPECT_EQ(cursor.GetText(2), std::nullopt);
  ASSERT_TRUE(cursor.Relative(1));
  EXPECT_DOUBLE_EQ(cursor.GetDouble(1), -1e300);
  EXPECT_TRUE(cursor.Next());
  EXPECT_FALSE(cursor.Next());
  EXPECT_FALSE(cursor.Absolute(3));

  Statement keyed(connection_);
  keyed.Execute("UPDATE " + QuoteName(table) + " SET \"Close\"=? WHERE \"Date\"=?", {7.0, DateValue{45001.0}});
  EXPECT_EQ(keyed.AffectedRows(), 1);
  // No row has this date, so the DELETE meets nothing: Execute accepts SQL_NO_DATA, and the count
  // is 0.
  keyed.Execute("DELETE FROM " + QuoteName(table) + " WHERE \"Date\"=?", {DateValue{44000.0}});
  EXPECT_EQ(keyed.AffectedRows(), 0);
}

TEST_P(OdbcBackend, CatalogMatchesNamesExactly) {
  const std::string base = test::UniqueName("cat");
  const std::string underscore = base + "A_B", lookalike = base + "AxB";
  connection_.Execute("CREATE TABLE " + QuoteName(underscore) + " (\"Date\" TIMESTAMP NOT NULL, \"V\" FLOAT(25))");
  created_.push_back(underscore);
  connection_.Execute("CREATE TABLE " + QuoteName(lookalike) + " (\"Other\" VARCHAR(10))");
  created_.push_back(lookalike);

  auto columns = ListColumns(connection_, underscore);
  ASSERT_EQ(columns.size(), 2u);
  EXPECT_EQ(columns[0].name, "Date");
  EXPECT_TRUE(IsTimestampType(columns[0].sqlType)) << columns[0].sqlType;
  EXPECT_EQ(columns[1].name, "V");
  // The % is matched literally, so no table name is taken as a pattern match.
  EXPECT_TRUE(ListColumns(connection_, base + "A%").empty());
  EXPECT_TRUE(ListColumns(connection_, base + "missing").empty());

  auto tables = ListTables(connection_, "TABLE");
  EXPECT_NE(std::find(tables.begin(), tables.end(), underscore), tables.end());
  EXPECT_NE(std::find(tables.begin(), tables.end(), lookalike), tables.end());
}

// A table of the same name in another schema is neither listed nor merged into the columns.
TEST(OdbcCatalog, CallsNameTheConnectionsSchema) {
  Connection connection;
  connection.Open(test::PostgresConnectString());
  // This test expects the connection's schema to be public.
  ASSERT_EQ(connection.CurrentSchema(), "public");
  const std::string schema = test::UniqueName("other"), table = test::UniqueName("quotes");
  connection.Execute("CREATE SCHEMA " + QuoteName(schema));
  connection.Execute("CREATE TABLE " + QuoteName(table) + " (\"Date\" TIMESTAMP NOT NULL, \"Close\" FLOAT(25))");
  connection.Execute("CREATE TABLE " + QuoteName(schema) + "." + QuoteName(table) + " (\"Volume\" FLOAT(25))");
  auto drop = [&] {
    connection.Execute("DROP SCHEMA " + QuoteName(schema) + " CASCADE");
    connection.Execute("DROP TABLE " + QuoteName(table));
  };
  const auto tables = ListTables(connection, "TABLE");
  const auto columns = ListColumns(connection, table);
  // The schema and table are dropped before any ASSERT can return early and leave them behind.
  drop();
  EXPECT_EQ(std::count(tables.begin(), tables.end(), table), 1);
  ASSERT_EQ(columns.size(), 2u);
  EXPECT_EQ(columns[0].name, "Date");
  EXPECT_EQ(columns[1].name, "Close");
}

TEST_P(OdbcBackend, ParameterArraysAndMultiRowFetchMoveWholeColumns) {
  const std::string table = CreateSeriesTable("bulk");
  const std::size_t rows = 12345;  // more than one parameter batch and many rowsets
  std::vector<double> dates(rows), values(rows);
  for (std::size_t i = 0; i < rows; ++i) {
    dates[i] = 40000.0 + double(i);
    // Every seventh value is +infinity, so it is stored as NULL and must come back as +infinity.
    values[i] = i % 7 == 0 ? kInf : double(i) / 4.0;
  }
  Transaction transaction(connection_);
  Statement writer(connection_);
  writer.ExecuteArray("INSERT INTO " + QuoteName(table) + " (\"Date\",\"Close\") VALUES (?,?)",
                      {Kind::Date, Kind::Double}, {dates.data(), values.data()}, rows);
  transaction.Commit();

  Statement reader(connection_);
  reader.Execute("SELECT \"Date\",\"Close\" FROM " + QuoteName(table) + " ORDER BY \"Date\"");
  auto columns = reader.FetchColumns({Kind::Date, Kind::Double}, 1000);
  EXPECT_EQ(columns[0], dates);
  EXPECT_EQ(columns[1], values);

  reader.Execute("SELECT \"Note\" FROM " + QuoteName(table) + " WHERE \"Date\"<?", {DateValue{40003.0}});
  // Note is never set, so the three rows before 40003 read as empty strings, fetched two rows at a
  // time in two fetches.
  EXPECT_EQ(reader.FetchTexts(0, 10, 2), (std::vector<std::string>{"", "", ""}));
}

TEST_P(OdbcBackend, TransactionsCommitOrLeaveNothing) {
  const std::string table = CreateSeriesTable("tx");
  const std::string insert = "INSERT INTO " + QuoteName(table) + " (\"Date\") VALUES (?)";
  {
    Transaction transaction(connection_);
    Statement(connection_).Execute(insert, {DateValue{1.0}});
  }  // not committed
  {
    Transaction transaction(connection_);
    double dates[] = {2.0, 3.0, 2.0};  // the duplicate key fails the whole load
    // The repeated date 2.0 fails the array, and the transaction ends uncommitted, so its rows 2.0
    // and 3.0 are gone as well.
    EXPECT_THROW(Statement(connection_).ExecuteArray(insert, {Kind::Date}, {dates}, 3), DbError);
  }
  {
    Transaction transaction(connection_);
    Statement(connection_).Execute(insert, {DateValue{4.0}});
    transaction.Commit();
  }
  Statement reader(connection_);
  reader.Execute("SELECT \"Date\" FROM " + QuoteName(table));
  // Only the committed 4.0 remains.
  EXPECT_EQ(reader.FetchColumns({Kind::Date}, 10)[0], std::vector<double>{4.0});
}

TEST(OdbcTimestamp, MissingAndOutOfRangeDatesHaveNoTimestamp) {
  EXPECT_FALSE(ToTimestamp(kInf));
  EXPECT_FALSE(ToTimestamp(std::nan("")));
  auto stamp = ToTimestamp(36526.75);
  ASSERT_TRUE(stamp);
  EXPECT_EQ(stamp->year, 2000);
  EXPECT_EQ(stamp->hour, 18);
  EXPECT_DOUBLE_EQ(ToDate(*stamp), 36526.75);
  EXPECT_TRUE(IsTimestampType(11));
  EXPECT_TRUE(IsTimestampType(93));
  // Only the two codes above count as timestamps.
  EXPECT_FALSE(IsTimestampType(91));
}

TEST(OdbcQuote, QuotesAreDoubledInsideIdentifiers) {
  EXPECT_EQ(QuoteName("plain"), "\"plain\"");
  // An embedded quote is doubled; semicolons and dashes stay inside the quotes.
  EXPECT_EQ(QuoteName("a\"b;--"), "\"a\"\"b;--\"");
}

// Every TEST_P runs once per backend name given here.
INSTANTIATE_TEST_SUITE_P(Backends, OdbcBackend, testing::Values("postgres", "sqlite"));

// Ends the server session of a connection, as an administrator or a server restart would.
void TerminateSession(Connection& victim) {
  // The pid is read through the victim connection itself, so it names that connection's own
  // session. GetDouble reads the integer pid, and the cast drops the fraction.
  Statement own(victim);
  own.Execute("SELECT pg_backend_pid()");
  ASSERT_TRUE(own.Next());
  const std::string pid = std::to_string(static_cast<long long>(own.GetDouble(0)));
  own.CloseCursor();
  // Exactly one session must have been ended, or the test fails.
  ASSERT_EQ(test::TerminateSessions("pid = " + pid), 1);
}

TEST(OdbcReconnect, ALostSessionIsTakenUpAgainAndTheStatementRunsOnce) {
  Connection connection;
  connection.Open(test::PostgresConnectString());
  const std::string table = test::UniqueName("lost");
  connection.Execute("CREATE TABLE " + QuoteName(table) + " (n INTEGER)");
  Statement kept(connection, Cursor::Scrollable);  // made before the loss
  TerminateSession(connection);
  Statement insert(connection);
  // A long long literal binds as SQL_BIGINT.
  insert.Execute("INSERT INTO " + QuoteName(table) + " VALUES (?)", {1LL});
  EXPECT_EQ(insert.AffectedRows(), 1) << "ran once, on a new session";
  kept.Execute("SELECT count(*) FROM " + QuoteName(table));
  ASSERT_TRUE(kept.Next());
  EXPECT_EQ(kept.GetDouble(0), 1) << "a statement of the lost session works on the new one";
  kept.CloseCursor();
  // A catalog call and a transaction's first statement are taken up too.
  TerminateSession(connection);
  // ListColumns meets the loss as a catalog call and is taken up again.
  EXPECT_EQ(ListColumns(connection, table).size(), 1u);
  TerminateSession(connection);
  {
    Transaction transaction(connection);
    Statement(connection).Execute("INSERT INTO " + QuoteName(table) + " VALUES (2)");
    transaction.Commit();
  }
  // Inside a transaction that did work, the statement is not run again: the work before it is gone.
  {
    Transaction transaction(connection);
    Statement(connection).Execute("INSERT INTO " + QuoteName(table) + " VALUES (3)");
    TerminateSession(connection);
    // The transaction already inserted 3, so the loss is not retried. The uncommitted 3 is lost
    // too.
    EXPECT_THROW(Statement(connection).Execute("INSERT INTO " + QuoteName(table) + " VALUES (4)"), DbError);
  }
  Statement count(connection);
  count.Execute("SELECT count(*), sum(n) FROM " + QuoteName(table));
  ASSERT_TRUE(count.Next());
  // Only 1 and 2 survived, giving a count of 2 and a sum of 3.
  EXPECT_EQ(count.GetDouble(0), 2);
  EXPECT_EQ(count.GetDouble(1), 3);
  count.CloseCursor();
  connection.Execute("DROP TABLE " + QuoteName(table));
}

// psqlODBC reports the loss to a statement whose first text parameter is five characters long as
// a general error (HY000) of preparing its parameters; the driver manager knows the connection dead.
TEST(OdbcReconnect, ALossReportedAsAGeneralErrorIsTakenUpToo) {
  Connection connection;
  connection.Open(test::PostgresConnectString());
  // Texts of four, five and six characters, around the five-character case that reports the loss
  // as HY000.
  for (const std::string text : {"ABCD", "ABCDE", "ABCDEF"}) {
    SCOPED_TRACE(text);
    TerminateSession(connection);
    Statement statement(connection);
    statement.Execute("SELECT CAST(? AS VARCHAR(20))", {text});
    ASSERT_TRUE(statement.Next());
    EXPECT_EQ(statement.GetText(0), text);
  }
  // On a live connection a general error is not taken as a loss.
  EXPECT_FALSE(IsConnectionLost(DbError("general", "HY000"), connection.Handle())) << "alive";
  // Once a call met the loss, the driver manager knows the connection dead, whatever the error said.
  TerminateSession(connection);
  SQLHSTMT raw = nullptr;
  ASSERT_TRUE(SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, connection.Handle(), &raw)));
  // A raw handle bypasses Retrying, so this call meets the loss and fails. The driver manager then
  // knows the connection dead.
  EXPECT_FALSE(SQL_SUCCEEDED(SQLExecDirect(raw, (SQLCHAR*)"SELECT 1", SQL_NTS)));
  SQLFreeHandle(SQL_HANDLE_STMT, raw);
  EXPECT_TRUE(IsConnectionLost(DbError("general", "HY000"), connection.Handle())) << "dead";
  // This goes through Retrying, which reconnects and runs it.
  Statement(connection).Execute("SELECT 1");  // and taken up again
}

TEST(OdbcReconnect, OtherFailuresAreNotRetried) {
  Connection connection;
  connection.Open(test::PostgresConnectString());
  try {
    connection.Execute("SELECT * FROM no_such_table_at_all");
    FAIL() << "no error";
  } catch (const DbError& error) {
    // A missing table is an ordinary failure, not a loss.
    EXPECT_FALSE(IsConnectionLost(error)) << error.State();
  }
  // These states count as a loss without a handle, as does a general error whose message reports a
  // dead connection.
  for (const auto& lost : {DbError("x", "08S01"), DbError("x", "57P01"), DbError("x", "57P02"),
                           DbError("Could not send Query(connection dead)", "HY000")})
    EXPECT_TRUE(IsConnectionLost(lost)) << lost.State() << " " << lost.what();
  // A constraint violation is not a loss and is never retried.
  EXPECT_FALSE(IsConnectionLost(DbError("duplicate key", "23505")));
}

}  // namespace
