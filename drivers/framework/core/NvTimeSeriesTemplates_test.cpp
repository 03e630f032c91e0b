/*
 * Tests the server and database templates against fakes that share one global back end, which
 * records statements instead of running them and holds the tables and comment rows. Each test
 * starts from a reset back end. The tests check identifier quoting and error returns, how the
 * first open builds the comments table from the catalog, and that tables are destroyed before
 * their connection closes.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "drivers/framework/core/NvTimeSeriesDB.h"
#include "drivers/framework/core/NvTimeSeriesServer.h"

namespace {

using ::testing::ElementsAre;

// One fake back end shared by every fake connection: the statements run and the tables that exist.
struct Backend {
  std::vector<std::string> statements;
  std::map<std::string, bool> tables;  // name -> first column is a timestamp
  std::vector<std::string> commentRows;
  bool commentsTable = false;
  // When set, every ExecuteSQL fails without recording its statement.
  bool failExecute = false;
  int connects = 0;
  // Counted by FakeTable destructors that run while their connection is still open.
  int tablesGoneWhileConnected = 0;
};
// Global so that fakes built by the templates, which pass them no back end, can reach it; SetUp
// resets it.
Backend g;

struct FakeConnection {
  bool open = false;
  bool OpenEx(const std::string& connect) {
    ++g.connects;
    // Counts every connect, temporary server connections included; it fails only for connect
    // strings containing "bad".
    return open = connect.find("bad") == std::string::npos;
  }
  bool IsOpen() const { return open; }
  // A fixed full string with the "ODBC;" prefix, which the database open strips.
  std::string GetConnect() const { return "ODBC;DSN=x;UID=u"; }
  bool ExecuteSQL(const std::string& sql) {
    if (g.failExecute) return false;
    g.statements.push_back(sql);
    return true;
  }
  std::string QuoteIdentifier(std::string_view name) const {
    std::string q = "\"";
    for (char c : name) q += c == '"' ? std::string("\"\"") : std::string(1, c);
    return q + "\"";
  }
  std::vector<std::string> ListTables(const char*) {
    std::vector<std::string> names;
    for (const auto& [name, series] : g.tables) names.push_back(name);
    return names;
  }
  void Close() { open = false; }
};

struct FakeComments {
  explicit FakeComments(FakeConnection&) {}
  bool open = false;
  bool IsOpen() const { return open; }
  // Opens only once the back end has a comments table, which Create or a test sets.
  bool Open(const char*) { return open = g.commentsTable; }
  bool Create(const char* table) {
    // Also lists the comments table in the catalog as a non-series entry, so ListTables returns it
    // and the time-series check drops it.
    g.tables[table] = false;
    return g.commentsTable = true;
  }
  void Close() { open = false; }
  std::vector<std::string> RowNames() { return g.commentRows; }
  bool AddRow(const char* s) { return g.commentRows.push_back(s), true; }
  bool DeleteRow(const char* s) { return std::erase(g.commentRows, s) > 0; }
};

struct FakeTable {
  using Connection = FakeConnection;
  using Comments = FakeComments;
  std::string name;
  FakeConnection* connection = nullptr;
  bool open = false;
  ~FakeTable() {
    if (connection && connection->IsOpen()) ++g.tablesGoneWhileConnected;
  }
  void SetName(const char* n) { name = n; }
  void SetConnection(FakeConnection* c) { connection = c; }
  int Open() { return open = true; }
  void Close() { open = false; }
  // The check looks the name up in the back end; unknown names count as non-series.
  int IsTimeSeriesTable() { return g.tables.count(name) && g.tables[name]; }
  int CreateDateIndex() { return 1; }
};

using Database = NvTimeSeriesDB<FakeTable>;
using Server = NvTimeSeriesServer<Database>;

std::vector<std::string> Names(const NvNameObjPtrMap<FakeTable>& map) {
  std::vector<std::string> out;
  // Reads the index name list, so it shows what the last rebuild saw.
  for (int i = 0; i < map.Count(); ++i) out.push_back(map.NameAt(i));
  return out;
}

class Templates : public ::testing::Test {
 protected:
  void SetUp() override { g = Backend{}; }
};

TEST_F(Templates, ServerCreatesAndDropsDatabasesWithQuotedNames) {
  Server server;
  server.SetConnectString("DSN=x");
  EXPECT_EQ(server.Open(), 0);
  // The embedded quote is doubled inside the quoted identifier, so the semicolon stays part of the
  // name.
  EXPECT_EQ(server.CreateDatabase("we\"ird; DROP"), 1);
  EXPECT_THAT(g.statements, ElementsAre("CREATE DATABASE \"we\"\"ird; DROP\""));
  ASSERT_NE(server.Find("we\"ird; DROP"), nullptr);
  EXPECT_EQ(server.Find("we\"ird; DROP")->Name(), "we\"ird; DROP");
  EXPECT_EQ(server.DeleteDatabase("nope"), 0);
  EXPECT_EQ(server.DeleteDatabase("we\"ird; DROP"), 1);
  EXPECT_EQ(g.statements.back(), "DROP DATABASE \"we\"\"ird; DROP\"");
  EXPECT_EQ(server.Count(), 0);
}

TEST_F(Templates, ServerReportsDatabaseErrors) {
  Server server;
  server.SetConnectString("bad");
  EXPECT_EQ(server.CreateDatabase("a"), 0);
  server.SetConnectString("DSN=x");
  g.failExecute = true;
  EXPECT_EQ(server.CreateDatabase("a"), 0);
  EXPECT_EQ(server.Count(), 0);
  g.failExecute = false;
  // Added without a statement, so only the drop meets the failure.
  server.AddDatabase("a", 1);
  g.failExecute = true;
  EXPECT_EQ(server.DeleteDatabase("a"), 0);
  EXPECT_NE(server.Find("a"), nullptr);  // still there: the drop failed
}

TEST_F(Templates, FirstOpenCreatesTheCommentsTableFromTheCatalog) {
  g.tables = {{"IBM", true}, {"Notes", false}, {"AAPL", true}};
  Database db;
  db.SetConnectString("DSN=x");
  EXPECT_EQ(db.Open(), 1);
  EXPECT_EQ(db.ConnectString(), "DSN=x;UID=u");  // the full string without "ODBC;"
  EXPECT_THAT(Names(db), ElementsAre("AAPL", "IBM"));
  EXPECT_THAT(g.commentRows, ElementsAre("AAPL", "IBM"));

  // Loaded again: the tables come from the comments rows, without the check.
  Database again;
  again.SetConnectString("DSN=x");
  // With the catalog emptied, any names found must come from the comment rows written by the first
  // open.
  g.tables.clear();
  EXPECT_EQ(again.Open(), 1);
  EXPECT_THAT(Names(again), ElementsAre("AAPL", "IBM"));
  EXPECT_EQ(again.Find("IBM")->connection, &again.GetConnection());
}

TEST_F(Templates, DatabaseOpenFailsWithoutAConnection) {
  Database db;
  db.SetConnectString("bad");
  EXPECT_EQ(db.Open(), 0);
  EXPECT_EQ(db.Count(), 0);
}

TEST_F(Templates, CreateTableKeepsOnlyTimeSeries) {
  g.commentsTable = true;
  Database db;
  db.SetConnectString("DSN=x");
  db.Open();
  g.tables["Good"] = true;  // the fake back end answers the check from its table list
  EXPECT_EQ(db.CreateTable("Good"), 1);
  EXPECT_EQ(g.statements.back(), "CREATE TABLE \"Good\" (\"Date\" TIMESTAMP NOT NULL)");
  // Refused because the name is already in the map, before any statement runs.
  EXPECT_EQ(db.CreateTable("Good"), 0);
  // The create statement still runs; AddTable then removes the object because the back end does
  // not know the name.
  EXPECT_EQ(db.CreateTable("NotSeries"), 0);  // first column not a timestamp
  EXPECT_EQ(db.Find("NotSeries"), nullptr);
  EXPECT_THAT(g.commentRows, ElementsAre("Good"));
  EXPECT_EQ(db.DeleteTable("Good"), 1);
  EXPECT_EQ(g.statements.back(), "DROP TABLE \"Good\"");
  EXPECT_EQ(db.Find("Good"), nullptr);
  EXPECT_TRUE(g.commentRows.empty());
  EXPECT_EQ(db.DeleteTable("Good"), 0);
}

TEST_F(Templates, CloseClosesEveryTable) {
  g.commentsTable = true;
  g.commentRows = {"A", "B"};
  Database db;
  db.SetConnectString("DSN=x");
  db.Open();
  db.Find("A")->Open();
  db.Close();
  EXPECT_FALSE(db.Find("A")->open);
  EXPECT_FALSE(db.GetConnection().IsOpen());
  EXPECT_EQ(db.Count(), 2);  // table objects survive a close
}

TEST_F(Templates, TablesAreDeletedBeforeTheirConnectionCloses) {
  g.commentsTable = true;
  g.commentRows = {"A", "B"};
  {
    Database db;
    db.SetConnectString("DSN=x");
    db.Open();
  }
  // The destructor removes both tables before closing the connection, so each FakeTable destructor
  // still sees it open.
  EXPECT_EQ(g.tablesGoneWhileConnected, 2);
}

}  // namespace
