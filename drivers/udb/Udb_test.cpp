/*
 * Tests the directory name rule, NvUdbServer's scanning and creating against an in-memory
 * directory, the statement texts, the data source attribute lists and the log path. FakeDirectory
 * hands its entries out unchanged, so the server's own filtering of blanks and "LDB" names is what
 * the expectations check.
 */
#include "drivers/udb/CUdbApp.h"
#include "drivers/udb/NvUdbServer.h"
#include "drivers/udb/UdbDataSource.h"
#include "drivers/udb/UdbDirectory.h"
#include "drivers/udb/UdbStatements.h"

#include <gtest/gtest.h>

namespace {

// A directory in memory that counts its scans and can refuse.
struct FakeDirectory : UdbDirectory {
  // Handed out as is by each Scan; Create appends to it only when accepts is set, and Drop never
  // removes from it.
  std::vector<std::string> entries;
  int scans = 0;
  bool readable = true, accepts = true;
  bool Scan(std::vector<std::string>& out) override {
    ++scans;
    out = entries;
    return readable;
  }
  bool Create(const std::string& name) override {
    if (accepts) entries.push_back(name);
    return accepts;
  }
  bool Drop(const std::string&) override { return accepts; }
};

TEST(UdbDirectory, EntriesAreCutAtTheirFirstBlankAndCheckedByTheClientsRule) {
  // The "LDB" test is case-sensitive, so "ldb" stays listed; "SAMPLE X" keeps only the part before
  // the blank.
  const std::pair<const char*, const char*> cases[] = {
      {"QUOTES  ", "QUOTES"},
      {"ABCDEFGH", "ABCDEFGH"},
      {"A#$1    ", "A#$1"},
      {"SAMPLE X", "SAMPLE"},
      {"XLDBX   ", ""},
      {"ldb", "ldb"},
      {"ABCDEFGHI", ""},
      {"1ABC", ""},
      {"A;B", ""},
      {"", ""},
      {" LEAD", ""},
      {"a_b", ""},
  };
  for (const auto& [field, listed] : cases) EXPECT_EQ(ListedDatabaseName(field), listed) << field;
}

TEST(NvUdbServer, ScansOnceUntilClosedAndFailsWithoutADirectory) {
  auto owned = std::make_unique<FakeDirectory>();
  FakeDirectory& directory = *owned;
  directory.entries = {"QUOTES  ", "XLDB", "FUNDS"};
  NvUdbServer server(std::move(owned));
  ASSERT_EQ(server.Open(), 1);
  // The second Open finds the server already open and does not scan again, as the count of one
  // shows.
  ASSERT_EQ(server.Open(), 1);
  EXPECT_EQ(directory.scans, 1);
  // XLDB is dropped from the three entries, and FUNDS, listed last, is expected first.
  ASSERT_EQ(server.NumDatabases(), 2);
  EXPECT_EQ(*server.DatabaseName(0), "FUNDS");
  EXPECT_EQ(server.Find("QUOTES")->Name(), "QUOTES");
  EXPECT_EQ(server.Close(), 1);
  EXPECT_EQ(server.NumDatabases(), 0);
  // After Close, an unreadable directory makes Open return 0 and leave no databases.
  directory.readable = false;
  EXPECT_EQ(server.Open(), 0);
  EXPECT_EQ(server.NumDatabases(), 0);
}

TEST(NvUdbServer, CreateReopensTheServerEvenWhenRefused) {
  auto owned = std::make_unique<FakeDirectory>();
  FakeDirectory& directory = *owned;
  directory.entries = {"QUOTES"};
  NvUdbServer server(std::move(owned));
  ASSERT_EQ(server.Open(), 1);
  // A name already listed is refused without reaching the directory, so the scan count stays at
  // one.
  EXPECT_EQ(server.CreateDatabase("QUOTES"), 0) << "listed already";
  EXPECT_EQ(directory.scans, 1);
  EXPECT_EQ(server.CreateDatabase("FUNDS"), 1);
  EXPECT_NE(server.Find("FUNDS"), nullptr);
  directory.accepts = false;
  EXPECT_EQ(server.CreateDatabase("BONDS"), 0);
  // The accepted FUNDS and the refused BONDS each caused a scan, giving three.
  EXPECT_EQ(directory.scans, 3);
  EXPECT_EQ(server.NumDatabases(), 2);
  EXPECT_EQ(server.DeleteDatabase("BONDS"), 0) << "not listed";
  EXPECT_EQ(server.CreateDatabase(nullptr), 0);
}

TEST(UdbStatements, TheClientsTextsAndThePostgresForms) {
  EXPECT_EQ(DateIndexStatement("DB2/LINUXX8664", "Date_123", "IBM", "Date"),
            "CREATE INDEX \"Date_123\" ON \"IBM\" (\"Date\") CLUSTER");
  EXPECT_EQ(DateIndexStatement("PostgreSQL", "Date_123", "IBM", "Date"),
            "CREATE UNIQUE INDEX \"Date_123\" ON \"IBM\" (\"Date\")");
  EXPECT_EQ(CreateSeriesTableStatement("A\"B"), "CREATE TABLE \"A\"\"B\" (\"Date\" TIMESTAMP NOT NULL)");
}

TEST(UdbDataSource, AttributeListsOfTheClientAndOfPostgres) {
  using namespace std::string_literals;
  using udb::AttributeList;
  using udb::AttributesFor;
  EXPECT_EQ(AttributeList(AttributesFor("IBM DB2 ODBC DRIVER", "QUOTES", "db2admin", "h", "50000")),
            "DSN=PelorinUdbQUOTES\0UID=db2admin\0DBALIAS=QUOTES\0\0"s);
  EXPECT_EQ(AttributeList(AttributesFor("PostgreSQL Unicode", "QUOTES", "nvtest", "127.0.0.1", "5432")),
            "DSN=PelorinUdbQUOTES\0Database=QUOTES\0Servername=127.0.0.1\0Port=5432\0Username=nvtest\0\0"s);
  // A user id that would start a line, an entry or an attribute of its own stays out.
  for (const char* user : {"a\nPassword=x", "[odbc]", "x;y", "a=b", " pad"})
    EXPECT_EQ(AttributesFor("PostgreSQL Unicode", "Q", user, "s", "1").size(), 4u) << user;
  // A user id holding a semicolon is wrapped in braces so it stays one UID value.
  EXPECT_EQ(udb::DataSourceConnectString("QUOTES", "me;PWD=x"), "DSN=PelorinUdbQUOTES;UID={me;PWD=x}");
}

TEST(CUdbApp, TheLogLiesBesideTheCallingProgramNamedAfterIt) {
  const std::string path = UdbLogFilePath();
  EXPECT_EQ(path.substr(path.rfind('/') + 1), "udb_unit_test.txt");
  EXPECT_NE(path.find("/Log/"), std::string::npos) << path;
}

}  // namespace
