/*
 * Runs the explorer core against the test drivers, with a fresh registry file for each test,
 * through the ExplorerCoreTest fixture and its scripted TestScreen. The tests cover loading and
 * saving the workspace with each fallback, switching servers, the database commands and their
 * enabled states, cancelling the tree refill, the progress texts and failure message of the update
 * command, the hidden table view, and the server icon lookup. TearDown deletes whatever a test
 * added to the writable server, so each test starts from database Seeded with its tables Quotes
 * and Throwing.
 */
#include "explorer/core/ServerIcon.h"
#include "explorer/core/TablesPane.h"
#include "explorer/core/test/ExplorerTestScreen.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Turns a null result into "(null)", so a null selection can be compared and printed as text.
std::string Text(const char* text) { return text ? text : "(null)"; }

}  // namespace

TEST_F(ExplorerCoreTest, EmptyWorkspaceSelectsTheFirstServerDatabaseAndTable) {
  // The registry file is new, so no server is saved and StartServer's choice is shown: the first
  // server that holds databases.
  ASSERT_TRUE(app_->LoadWorkspace("Workspace"));
  EXPECT_EQ(Text(app_->GetSelectedServer()), kServer);
  EXPECT_EQ(Text(app_->GetSelectedDatabase()), "Seeded");
  EXPECT_EQ(Text(app_->GetSelectedTable()), "Quotes");
  EXPECT_THAT(app_->Tree().Items(), ElementsAre("Seeded"));
  // Seeded holds Quotes and Throwing, hence 2 tables.
  EXPECT_EQ(screen_.caption, "TestDrv - Seeded - 2 tables");
}

TEST_F(ExplorerCoreTest, CloseServersClosesEveryServer) {
  // Only the CloseServer calls in the log are compared: one per server, in the order of the
  // servers.
  nvtest::DriverCallLog log(::testing::TempDir() + "explorer_close_servers.log");
  app_->CloseServers();
  std::vector<std::string> closed = log.Take();
  std::erase_if(closed, [](const std::string& line) { return !line.ends_with("\tCloseServer"); });
  EXPECT_THAT(closed, ElementsAre("TestDrv\tCloseServer", "TestDrvRO\tCloseServer"));
}

TEST_F(ExplorerCoreTest, WorkspaceRoundTripAndItsFallbacks) {
  // Beta is created before Alpha, yet the unknown-table case below expects Alpha as table 0, so
  // the driver does not list tables in creation order.
  ASSERT_NE(CreateDatabase(kServer, "Second"), 0);
  ASSERT_NE(CreateTable(kServer, "Second", "Beta"), 0);
  ASSERT_NE(CreateTable(kServer, "Second", "Alpha"), 0);
  ASSERT_TRUE(app_->SelectServer(kServer));
  ASSERT_TRUE(app_->SelectDatabase("Second"));
  ASSERT_TRUE(app_->SelectTable("Beta"));
  ASSERT_TRUE(app_->SaveWorkspace("Workspace"));
  // Read straight from the profile, under the same key name that PelorinApp.cpp uses.
  EXPECT_EQ(GetProfileString("Workspace", "Selected Table", "?"), "Beta");

  // A fresh core has nothing selected, so LoadWorkspace cannot take SelectServer's shortcut for
  // the current server.
  Restart();
  app_->LoadWorkspace("Workspace");
  EXPECT_EQ(Text(app_->GetSelectedServer()), kServer);
  EXPECT_EQ(Text(app_->GetSelectedDatabase()), "Second");
  EXPECT_EQ(Text(app_->GetSelectedTable()), "Beta");

  struct Case {
    const char* server;
    const char* database;
    const char* table;
    const char* wantServer;
    const char* wantDatabase;
    const char* wantTable;
  };
  // For the unknown server, StartServer picks TestDrv because it holds databases, and the saved
  // database and table still apply there.
  const Case cases[] = {
      {"Gone", "Second", "Beta", kServer, "Second", "Beta"},    // unknown server: server 0
      {kServer, "Gone", "Beta", kServer, "Second", "Beta"},     // unknown database: database 0
      {kServer, "Second", "Gone", kServer, "Second", "Alpha"},  // unknown table: table 0
      {kReadOnly, "", "", kReadOnly, "Seeded", "Quotes"},       // empty names: the first of each
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.server) + "/" + c.database + "/" + c.table);
    WriteProfileString("Workspace", "Selected Server", c.server);
    WriteProfileString("Workspace", "Selected Database", c.database);
    WriteProfileString("Workspace", "Selected Table", c.table);
    // Each case restarts the core, as a program restart would with that saved section.
    Restart();
    app_->LoadWorkspace("Workspace");
    EXPECT_EQ(Text(app_->GetSelectedServer()), c.wantServer);
    EXPECT_EQ(Text(app_->GetSelectedDatabase()), c.wantDatabase);
    EXPECT_EQ(Text(app_->GetSelectedTable()), c.wantTable);
  }
}

TEST_F(ExplorerCoreTest, SaveWorkspaceReplacesTheWholeSection) {
  // A key left over from before must be gone, since SaveWorkspace deletes the section first.
  WriteProfileString("Workspace", "Stale", "x");
  app_->SaveWorkspace("Workspace");
  EXPECT_EQ(GetProfileString("Workspace", "Stale", "gone"), "gone");
  // Nothing was selected, so the server key exists but holds an empty string; a missing key would
  // read as "?".
  EXPECT_EQ(GetProfileString("Workspace", "Selected Server", "?"), "");
}

TEST_F(ExplorerCoreTest, SwitchingServersShowsOnlyTheNewServersDatabases) {
  // Both servers hold "Seeded"; only the first also holds "Extra", listed before it.
  ASSERT_NE(CreateDatabase(kServer, "Extra"), 0);
  ASSERT_TRUE(app_->SelectServer(kServer));
  // Extra is listed before Seeded in the driver's order.
  EXPECT_THAT(app_->Tree().Items(), ElementsAre("Extra", "Seeded"));

  app_->ServerClicked(kReadOnly);
  EXPECT_EQ(Text(app_->GetSelectedServer()), kReadOnly);
  // The tree is refilled for TestDrvRO, so Extra is gone even though the old tree also held a
  // Seeded.
  EXPECT_THAT(app_->Tree().Items(), ElementsAre("Seeded"));
  EXPECT_EQ(Text(app_->GetSelectedDatabase()), "Seeded");
  // The tables pane follows the new server as well.
  EXPECT_EQ(app_->Tables().Server(), kReadOnly);
}

TEST_F(ExplorerCoreTest, SelectingTheSelectedServerAgainChangesNothing) {
  ASSERT_TRUE(app_->SelectServer(kServer));
  // Progress windows opened and list resets are counted, and selecting the same server again must
  // add to neither.
  const int opened = screen_.opened;
  const int resets = screen_.tablesResets;
  EXPECT_TRUE(app_->SelectServer(kServer));
  app_->ServerClicked(kServer);
  EXPECT_EQ(screen_.opened, opened);
  EXPECT_EQ(screen_.tablesResets, resets);
}

TEST_F(ExplorerCoreTest, UnknownServerOrNoPanesEmptiesTheSelection) {
  ASSERT_TRUE(app_->SelectServer(kServer));
  // A server that will not open clears the selection, so the selected server reads as null.
  EXPECT_FALSE(app_->SelectServer("No such server"));
  EXPECT_EQ(app_->GetSelectedServer(), nullptr);
  EXPECT_FALSE(app_->SelectServer(nullptr));

  // Without panes even an existing server cannot be selected, and the database selection reads as
  // null.
  app_->AttachPanes(nullptr);
  EXPECT_FALSE(app_->SelectServer(kServer));
  EXPECT_EQ(app_->GetSelectedDatabase(), nullptr);
}

TEST_F(ExplorerCoreTest, NewOnAKnownDatabaseCreatesNothing) {
  ASSERT_TRUE(app_->SelectServer(kServer));
  // The prompt answers Seeded, which is already open, so only the exists message appears and no
  // database is added.
  prompts_.answers = {"Seeded"};
  app_->OnDatabaseNew();
  EXPECT_THAT(Messages(), ElementsAre("The specified data source already exists"));
  EXPECT_EQ(NumDatabases(kServer), 1);

  prompts_.answers.clear();  // cancelled prompt: nothing at all
  app_->OnDatabaseNew();
  EXPECT_EQ(screen_.messages.size(), 1u);
}

TEST_F(ExplorerCoreTest, OpenCloseAndDeleteDatabases) {
  ASSERT_NE(CreateDatabase(kServer, "Extra"), 0);
  ASSERT_TRUE(app_->SelectServer(kServer));
  prompts_.answers = {"Seeded"};
  // Opening the already open Seeded selects it without any message.
  app_->OnDatabaseOpen();
  EXPECT_EQ(Text(app_->GetSelectedDatabase()), "Seeded");
  EXPECT_THAT(Messages(), IsEmpty());

  app_->OnDatabaseClose();
  // Closing reads the tree again, and the test driver still lists both databases.
  EXPECT_THAT(app_->Tree().Items(), ElementsAre("Extra", "Seeded"));

  ASSERT_TRUE(app_->SelectDatabase("Extra"));
  // Answering No keeps both databases; the warning text is compared exactly as it stands.
  screen_.answerYes = false;
  app_->OnDatabaseDelete();
  EXPECT_EQ(NumDatabases(kServer), 2);
  EXPECT_EQ(screen_.messages.back().text,
            "Attentiom! You are about to delete the data storage \"Extra\". This operation cannot be cancelled. "
            "All data in the storage will be destroyed. Are you sure that you wish to continue?");
  screen_.answerYes = true;
  // With Yes, Extra is deleted and the caret falls on the remaining database.
  app_->OnDatabaseDelete();
  EXPECT_THAT(app_->Tree().Items(), ElementsAre("Seeded"));
  EXPECT_EQ(Text(app_->GetSelectedDatabase()), "Seeded");
}

TEST_F(ExplorerCoreTest, DatabaseCommandsFollowTheSelectionAndWhatTheDriverCanDo) {
  // With no server selected, every database command is disabled.
  EXPECT_FALSE(app_->CanDatabaseNew());
  EXPECT_FALSE(app_->CanDatabaseClose());
  ASSERT_TRUE(app_->SelectServer(kServer));
  EXPECT_TRUE(app_->CanDatabaseNew());
  EXPECT_TRUE(app_->CanDatabaseClose());
  EXPECT_TRUE(app_->CanDatabaseUpdate());
  EXPECT_TRUE(app_->Tables().CanInsertTable());
  // The read-only driver refuses to create databases and tables, so every command turns off.
  ASSERT_TRUE(app_->SelectServer(kReadOnly));
  EXPECT_FALSE(app_->CanDatabaseNew());
  EXPECT_FALSE(app_->CanDatabaseClose());
  EXPECT_FALSE(app_->CanDatabaseUpdate());
  EXPECT_FALSE(app_->Tables().CanInsertTable());
}

TEST_F(ExplorerCoreTest, CancelStopsTheDatabaseListAfterTheCurrentItem) {
  for (const char* name : {"A1", "A2", "A3"}) ASSERT_NE(CreateDatabase(kServer, name), 0);
  // The progress pumps once on opening and once for the message; the third pump is the first
  // item's, the fourth the second's.
  screen_.cancelAfterPumps = 3;
  // The fourth pump belongs to the second database and cancels: the tree keeps only A1, and the
  // window is closed.
  ASSERT_TRUE(app_->SelectServer(kServer));
  EXPECT_THAT(app_->Tree().Items(), ElementsAre("A1"));
  EXPECT_FALSE(screen_.open);
  // The progress window carries the program title, and its first text is the connect message.
  EXPECT_EQ(screen_.progressTitle, "Pelorin");
  EXPECT_EQ(screen_.progressTexts.at(0), "Connecting to server \"TestDrv\"");
}

TEST_F(ExplorerCoreTest, UpdateOfADatabaseWithoutTablesOnlyOpensAndClosesTheProgress) {
  ASSERT_NE(CreateDatabase(kServer, "Empty"), 0);
  ASSERT_TRUE(app_->SelectServer(kServer));
  ASSERT_TRUE(app_->SelectDatabase("Empty"));
  // Counted after the selection, so only the update's own window is measured.
  const int opened = screen_.opened;
  screen_.progressTexts.clear();
  app_->OnDatabaseUpdate();
  // The window opens once and closes, and shows no texts, since there are no tables to walk.
  EXPECT_EQ(screen_.opened, opened + 1);
  EXPECT_FALSE(screen_.open);
  EXPECT_THAT(screen_.progressTexts, IsEmpty());
}

TEST_F(ExplorerCoreTest, UpdateShowsTableNamesAsTheyStand) {
  // A name containing a format sign must reach the screen unchanged.
  ASSERT_NE(CreateTable(kServer, "Seeded", "100%s"), 0);
  ASSERT_TRUE(app_->SelectServer(kServer));
  screen_.progressTexts.clear();
  app_->OnDatabaseUpdate();
  // One text per table, in the driver's table order, with 100%s listed first.
  EXPECT_THAT(screen_.progressTexts,
              ElementsAre("Updating table \"100%s\"", "Updating table \"Quotes\"", "Updating table \"Throwing\""));
}

// Tables without a link have nothing to update; each linked table whose update fails is named in
// one message, with the reason, after the walk.
TEST_F(ExplorerCoreTest, UpdateNamesEveryTableItCouldNotUpdate) {
  // Fed is linked to Quotes and should update. Orphan is linked to a table that is deleted after
  // the link is made. Stuck is linked to Quotes but carries a comment under which the expected
  // message is the destination's refusal.
  for (const char* table : {"Fed", "Orphan", "Stuck"}) ASSERT_NE(CreateTable(kServer, "Seeded", table), 0);
  ASSERT_NE(NvLinkTable(kServer, "Seeded", "Fed", kServer, "Seeded", "Quotes"), 0);
  ASSERT_NE(CreateTable(kServer, "Seeded", "Gone"), 0);
  ASSERT_NE(NvLinkTable(kServer, "Seeded", "Orphan", kServer, "Seeded", "Gone"), 0);
  ASSERT_NE(DeleteTable(kServer, "Seeded", "Gone"), 0);
  ASSERT_NE(NvLinkTable(kServer, "Seeded", "Stuck", kServer, "Seeded", "Quotes"), 0);
  ASSERT_NE(SetCommentText(kServer, "Seeded", "Stuck", "TestRefuse", "SetData", 0), 0);
  ASSERT_TRUE(app_->SelectServer(kServer));
  app_->OnDatabaseUpdate();
  // Fed holds 5 records after the walk, so its update counts as a success and is not reported.
  EXPECT_EQ(NumRecords(kServer, "Seeded", "Fed", 0, 1e6), 5);
  // A single message covers both failures, in table order, each ending with the data manager's
  // reason.
  ASSERT_EQ(screen_.messages.size(), 1u);
  EXPECT_EQ(screen_.messages[0].text,
            "Cannot update table \"Orphan\": its source \"Gone\" in \"Seeded\" does not exist\n"
            "Cannot update table \"Stuck\": the destination refused the records");
  EXPECT_EQ(screen_.messages[0].icon, MessageIcon::Exclamation);
  // The refused update left Stuck without columns, just as it was before.
  EXPECT_EQ(NumColumns(kServer, "Seeded", "Stuck"), 0) << "left as it was";
}

TEST_F(ExplorerCoreTest, HiddenTableViewRefreshesNoPages) {
  ASSERT_TRUE(app_->SelectServer(kServer));
  // The view is hidden first, so the two table selections below must not refresh any pages.
  app_->ToggleTableView();
  const int refreshes = screen_.pageRefreshes;
  app_->SelectTable("Throwing");
  app_->SelectTable("Quotes");
  EXPECT_EQ(screen_.pageRefreshes, refreshes);
  // Showing the view again refreshes the pages exactly once.
  app_->ToggleTableView();
  EXPECT_EQ(screen_.pageRefreshes, refreshes + 1);
}

TEST(ServerIcon, FirstKnownKindInTheNameWins) {
  // Lowercase access gets the same value as an unknown name or null, so the lookup matches the
  // case as written; SQL Server via ODBC gets the same value as SQL Server.
  const std::pair<const char*, int> cases[] = {
      {"Microsoft Access", 142}, {"SQL Server", 146}, {"SQL Server via ODBC", 146},
      {"MetaStock", 1000},       {"Yahoo", 149},      {"access", 128},
      {"Unknown", 128},          {nullptr, 128},
  };
  for (const auto& [name, icon] : cases) EXPECT_EQ(ServerIcon(name), icon) << (name ? name : "null");
}
