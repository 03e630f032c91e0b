// The binding over the real data manager (loaded by absolute path) with the test drivers and the
// MetaStock driver.
#include "workbench/core/NvDataManagerModule.h"
#include "tests/support/NvTestSupport.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestDriverState.h"
#include "workbench/core/NvSourceLists.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Server names of the two test drivers, and the database they seed.
constexpr const char* kServer = "TestDrv";
constexpr const char* kReadOnly = "TestDrvRO";
constexpr const char* kSeeded = "Seeded";

// The absolute path of a test driver in the test driver folder below the program folder.
std::string TestDriver(const char* name) {
  return (nvtest::ProgramFolder() / nvtest::kTestDriverFolder / name).string();
}

class DataManagerModuleTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { nvtest::KeepTestDriversLoaded(); }

  void SetUp() override {
    // Each test starts with the data manager and three drivers opened in this order: TestDrv,
    // MetaStock, TestDrvRO. The index and list checks below rely on that order; for example,
    // module 1 is MetaStockDrv and server 0 is TestDrv.
    ASSERT_TRUE(module_.Open(DTMGR_LIBRARY));
    ASSERT_EQ(module_.OpenModule(TestDriver("TestDrv.so").c_str()), 1);
    ASSERT_EQ(module_.OpenModule(METASTOCK_DRIVER), 1);
    ASSERT_EQ(module_.OpenModule(TestDriver("TestDrvRO.so").c_str()), 1);
  }
  // Resets TestDrv's data and unloads every driver through a null path, so no test sees another
  // test's tables or comments.
  void TearDown() override {
    nvtest::ResetTestServer(kServer);
    module_.CloseModule(nullptr);
  }

  // Opens Quotes before counting. The range from -1e9 to 1e300 takes in every finite record date.
  int QuoteRecords() const {
    module_.OpenTable(kServer, kSeeded, "Quotes");
    return module_.NumRecords(kServer, kSeeded, "Quotes", -1e9, 1e300);
  }

  // Declared before module_, so both outlive it: module_ is destroyed first, and the data manager
  // is closed while the prompts and registry still exist.
  nvtest::TestRegistry registry_;
  nvtest::ScriptedPrompts prompts_;
  NvDataManagerModule module_;
};

TEST_F(DataManagerModuleTest, BindsTheDataManagerAndItsModuleFunctions) {
  EXPECT_FALSE(module_.ModuleName().empty());
  EXPECT_EQ(module_.NumModules(), 3);
  // The real data manager exports NvSetPromptProvider, so the setter is bound.
  EXPECT_NE(module_.PromptProviderSetter(), nullptr);

  char name[300] = {};
  // Index 1 is the second driver opened in SetUp.
  ASSERT_EQ(module_.GetModuleName(1, name, sizeof name), 1);
  EXPECT_STREQ(name, "MetaStockDrv");

  // The server dialog goes through the registered prompts; its answer lies in one string
  // shared by every server list.
  prompts_.answers = {"MetaStock", kServer};
  NvServerList first(module_), second(module_);
  const char* chosen = first.SelectDialog(nullptr);
  ASSERT_NE(chosen, nullptr);
  EXPECT_STREQ(chosen, "MetaStock");
  // chosen still points into the shared string, so the second dialog's answer shows through it.
  EXPECT_EQ(second.SelectDialog(nullptr), chosen);
  EXPECT_STREQ(chosen, kServer);
  EXPECT_EQ(first.SelectDialog(nullptr), nullptr);  // no answer left: cancelled
  // The first question offers the servers as one comma-separated text, in the order their drivers
  // were opened.
  EXPECT_EQ(prompts_.questions.at(0).prompt, "TestDrv,MetaStock,TestDrvRO");

  prompts_.answers = {kSeeded};
  NvDatabaseList databases(module_, kServer);
  EXPECT_STREQ(databases.SelectDialog(nullptr), kSeeded);

  // Close unloads the drivers before the data manager, which leaves no module and no prompt
  // setter.
  module_.Close();
  EXPECT_EQ(module_.NumModules(), 0);
  EXPECT_EQ(module_.PromptProviderSetter(), nullptr);
}

// A choice callback that takes the last offered name. snprintf returning more than zero means a
// name was written, giving 1. When nothing is offered it gives 0.
int ChooseLast(void*, void*, const char*, const char* const* names, int count, char* choice, int size) {
  return count > 0 ? std::snprintf(choice, static_cast<std::size_t>(size), "%s", names[count - 1]) > 0 : 0;
}

TEST_F(DataManagerModuleTest, RegistersPromptsWithTheDataManagerItLoaded) {
  // Only the choice slot of the provider is filled; the other five are null.
  const NvPromptProvider provider{nullptr, ChooseLast, nullptr, nullptr, nullptr, nullptr};
  module_.PromptProviderSetter()(&provider);
  NvServerList servers(module_);
  // TestDrvRO is the last of the three servers, so the callback picks it.
  EXPECT_STREQ(servers.SelectDialog(nullptr), kReadOnly);
  module_.PromptProviderSetter()(nullptr);
  // With the provider cleared, there is nobody to ask, and the dialog answers null.
  EXPECT_EQ(servers.SelectDialog(nullptr), nullptr);
}

TEST_F(DataManagerModuleTest, OpeningOrClosingEmptiesTheNameCache) {
  NvServerList servers(module_);
  ASSERT_EQ(servers.Count(), 3);
  const char* firstName = servers.Name(0);
  ASSERT_NE(firstName, nullptr);
  EXPECT_STREQ(firstName, kServer);
  EXPECT_EQ(servers.Name(0), firstName);  // cached

  // Unloading the first module moves every server down one place; the cache still answers.
  ASSERT_EQ(module_.CloseModule(TestDriver("TestDrv.so").c_str()), 1);
  EXPECT_STREQ(servers.Name(0), kServer);
  EXPECT_FALSE(servers.Open(kServer));  // gone: the cache stays
  EXPECT_STREQ(servers.Name(0), kServer);
  ASSERT_TRUE(servers.Open("MetaStock"));
  EXPECT_STREQ(servers.Name(0), "MetaStock");  // asked again
  // Closing a server through the list empties its cache. The two servers left are read again, and
  // there is no third name.
  ASSERT_TRUE(servers.Close(1));
  EXPECT_STREQ(servers.Name(1), kReadOnly);
  EXPECT_EQ(servers.Name(2), nullptr);
  // Reloaded so that the database and table checks below find TestDrv again.
  ASSERT_EQ(module_.OpenModule(TestDriver("TestDrv.so").c_str()), 1);

  NvDatabaseList databases(module_, kServer);
  ASSERT_EQ(databases.Count(), 1);
  EXPECT_STREQ(databases.Name(0), kSeeded);
  EXPECT_EQ(databases.Name(1), nullptr);
  EXPECT_EQ(databases.MaxName(), 260);

  NvTableList tables(module_, kServer, kSeeded);
  // The table list has not been asked yet, so its first read happens after AAA exists, and AAA is
  // listed first.
  ASSERT_EQ(module_.CreateTable(kServer, kSeeded, "AAA"), 1);
  EXPECT_STREQ(tables.Name(0), "AAA");
  // Deleting through module_ bypasses the list, so its cache keeps AAA until the list's own Open
  // refreshes it.
  ASSERT_EQ(module_.DeleteTable(kServer, kSeeded, "AAA"), 1);
  EXPECT_STREQ(tables.Name(0), "AAA");
  ASSERT_TRUE(tables.Open("Quotes"));
  EXPECT_STREQ(tables.Name(0), "Quotes");
  // A failed Open keeps the cache; closing the opened table answers true.
  EXPECT_FALSE(tables.Open("Missing"));
  EXPECT_TRUE(tables.Close("Quotes"));
}

TEST_F(DataManagerModuleTest, ReaderFindsCommentsIgnoringCaseAndFetchesEachOnce) {
  NvTableList tables(module_, kServer, kSeeded);
  NvTableReader reader = tables.Reader("Quotes");
  // FindComment matches names without regard to case and returns the comment's index.
  const int symbol = reader.FindComment("symbol");
  ASSERT_GE(symbol, 0);
  EXPECT_STREQ(reader.CommentName(symbol), "Symbol");
  EXPECT_STREQ(reader.CommentText("SYMBOL"), "QTS");
  EXPECT_EQ(reader.FindComment("Exchange"), -1);
  EXPECT_EQ(reader.FindComment(nullptr), -1);
  EXPECT_EQ(reader.CommentName(1), nullptr);  // one comment only: nothing cached for index 1

  // These changes come after the reader fetched Symbol's text. The reader keeps what it fetched,
  // while a fresh Reader sees NEW.
  ASSERT_EQ(module_.SetCommentText(kServer, kSeeded, "Quotes", "Symbol", "NEW", 0), 1);
  ASSERT_EQ(module_.SetCommentText(kServer, kSeeded, "Quotes", "Zone", "", 0), 1);
  EXPECT_STREQ(reader.CommentText(symbol), "QTS");  // fetched once
  EXPECT_STREQ(reader.CommentText("Symbol"), "QTS");
  const int zone = reader.FindComment("zone");  // listed after Symbol
  ASSERT_EQ(zone, 1);
  EXPECT_EQ(reader.CommentText(zone), nullptr);  // an empty text
  EXPECT_STREQ(tables.Reader("Quotes").CommentText("Symbol"), "NEW");
  ASSERT_EQ(module_.SetCommentText(kServer, kSeeded, "Quotes", "Symbol", "QTS", 0), 1);

  ASSERT_TRUE(tables.Open("Quotes"));
  // The table was opened first; the record count, dates and columns then come through the reader.
  EXPECT_EQ(reader.NumRecords(), 5);
  double dates[5] = {}, close[5] = {};
  EXPECT_EQ(reader.GetDates(dates, 5), 1);
  EXPECT_EQ(dates[0], 36526);
  ASSERT_EQ(reader.NumColumns(), 5);
  EXPECT_STREQ(reader.ColumnName(3), "Close");
  EXPECT_EQ(reader.ReadColumn(3, close, 5), 1);
  EXPECT_EQ(close[4], 404.25);
  // Column 5 lies past the last of five columns: its name is null and a read of it answers 0.
  EXPECT_EQ(reader.ColumnName(5), nullptr);
  EXPECT_EQ(reader.ReadColumn(5, close, 5), 0);
  tables.Close("Quotes");
}

TEST_F(DataManagerModuleTest, AskingWhatCanBeEditedChangesNothing) {
  const int records = QuoteRecords();
  const double last = module_.LastDateTime(kServer, kSeeded, "Quotes");
  ASSERT_EQ(records, 5);

  struct Case {
    const char* server;
    bool editable;
  };
  // TestDrvRO is the read-only server, and TestDrv and MetaStock can edit every kind of object.
  // CanEditServers is expected false with this data manager for each server.
  for (const Case& c : {Case{kServer, true}, Case{kReadOnly, false}, Case{"MetaStock", true}}) {
    SCOPED_TRACE(c.server);
    EXPECT_FALSE(module_.CanEditServers());
    EXPECT_EQ(module_.CanEditDatabases(c.server), c.editable);
    EXPECT_EQ(module_.CanEditTables(c.server, kSeeded), c.editable);
    EXPECT_EQ(module_.CanEditColumns(c.server, kSeeded, "Quotes"), c.editable);
    EXPECT_EQ(module_.CanEditRecords(c.server, kSeeded, "Quotes"), c.editable);
    EXPECT_EQ(module_.CanEditComments(c.server, kSeeded, "Quotes"), c.editable);
  }
  // No driver reports an unknown server, so the data manager answers false.
  EXPECT_FALSE(module_.CanEditDatabases("Unknown"));
  EXPECT_EQ(QuoteRecords(), records);  // no record dated +infinity
  EXPECT_EQ(module_.LastDateTime(kServer, kSeeded, "Quotes"), last);
  // The capability checks left comments and tables as they were.
  EXPECT_EQ(module_.NumComments(kServer, kSeeded, "Quotes"), 1);
  EXPECT_EQ(module_.NumTables(kServer, kSeeded), 2);

  // A driver bound directly answers from its exports.
  NvDriverModule writable, readOnly;
  // Bound without the data manager, a driver answers from which Create and Delete pairs its own
  // library exports.
  ASSERT_TRUE(writable.Open(TestDriver("TestDrv.so").c_str()));
  ASSERT_TRUE(readOnly.Open(TestDriver("TestDrvRO.so").c_str()));
  EXPECT_EQ(writable.ModuleName(), "TestDrv");
  EXPECT_TRUE(writable.CanEditRecords(kServer, kSeeded, "Quotes"));
  EXPECT_TRUE(writable.CanEditComments(kServer, kSeeded, "Quotes"));
  EXPECT_FALSE(writable.CanEditServers());
  EXPECT_FALSE(readOnly.CanEditRecords(kReadOnly, kSeeded, "Quotes"));
  EXPECT_FALSE(readOnly.CanEditTables(kReadOnly, kSeeded));
}

TEST_F(DataManagerModuleTest, ReadsTheMetaStockSample) {
  const fs::path folder = nvtest::TestFolder() / "sample";
  fs::copy(SAMPLE_FOLDER, folder);
  // The MetaStock driver takes a folder path ending in '/' as its database name.
  const std::string database = folder.string() + "/";
  NvDatabaseList databases(module_, "MetaStock");
  ASSERT_TRUE(databases.Open(database.c_str()));

  NvTableList tables(module_, "MetaStock", database);
  ASSERT_EQ(tables.Count(), 4);
  for (int i = 0; i < tables.Count(); ++i) {
    // Each reader is made by index; its Table() supplies the name for Open and Close.
    NvTableReader reader = tables.Reader(i);
    SCOPED_TRACE(reader.Table());
    EXPECT_NE(reader.CommentText("symbol"), nullptr);
    ASSERT_TRUE(tables.Open(reader.Table().c_str()));
    const int n = reader.NumRecords();
    ASSERT_GT(n, 1200);
    std::vector<double> dates(static_cast<std::size_t>(n));
    EXPECT_GT(reader.GetDates(dates.data(), n), 0);
    EXPECT_TRUE(tables.Close(reader.Table().c_str()));
  }
  // Closes the MetaStock server once its tables are closed, before TearDown unloads the drivers.
  module_.CloseServer("MetaStock");
}

}  // namespace
