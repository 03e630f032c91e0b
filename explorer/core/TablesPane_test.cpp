/*
 * Exercises TablesPane through a whole CPelorinApp over the test drivers. Each test starts with
 * database "Work" holding four tables, Gamma with the symbol " XYZ ", and with the server and
 * database selected, which fills the list. Results are read back through CellText, the selection
 * and what the scripted screen recorded.
 */
#include "explorer/core/TablesPane.h"

#include "explorer/core/test/ExplorerTestScreen.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

class TablesPaneTest : public ExplorerCoreTest {
 protected:
  void SetUp() override {
    ExplorerCoreTest::SetUp();
    ASSERT_NE(CreateDatabase(kServer, "Work"), 0);
    for (const char* name : {"abc", "Beta", "Gamma", "Delta"}) ASSERT_NE(CreateTable(kServer, "Work", name), 0);
    // The spaces are kept on purpose: CellText shows them as stored, while paste-select and find
    // match the trimmed or contained text.
    SetCommentText(kServer, "Work", "Gamma", "Symbol", " XYZ ", 0);
    ASSERT_TRUE(app_->SelectServer(kServer));
    ASSERT_TRUE(app_->SelectDatabase("Work"));
  }
  TablesPane& Pane() { return app_->Tables(); }
  // Names come out in list order, as SelectedItems gives them.
  std::vector<std::string> SelectedNames() {
    std::vector<std::string> names;
    for (int row : Pane().SelectedItems()) names.push_back(Pane().CellText(row, TablesPane::Series));
    return names;
  }
};

}  // namespace

// The byte order gives Beta, Delta, Gamma, abc.
TEST_F(TablesPaneTest, ListsTheTablesWithTheirCommentsAndSelectsTheFirst) {
  // Names in ascending byte order: upper case before lower case.
  ASSERT_EQ(Pane().Count(), 4);
  EXPECT_EQ(Pane().CellText(0, TablesPane::Series), "Beta");
  EXPECT_EQ(Pane().CellText(3, TablesPane::Series), "abc");
  EXPECT_EQ(Pane().CellText(2, TablesPane::Symbol), " XYZ ");
  EXPECT_EQ(Pane().CellText(7, TablesPane::Series), "");  // beyond the list
  EXPECT_THAT(SelectedNames(), ElementsAre("Beta"));

  // Switching to the seeded database refills the list. Its "Throwing" table is expected to fail
  // the symbol read.
  ASSERT_TRUE(app_->SelectDatabase("Seeded"));
  EXPECT_EQ(Pane().CellText(0, TablesPane::Symbol), "QTS");
  EXPECT_EQ(Pane().CellText(1, TablesPane::Series), "Throwing");
  EXPECT_EQ(Pane().CellText(1, TablesPane::Symbol), "");  // a failed read shows empty
}

// Delta has no link, yet unlinking it must report nothing. After unlinking Beta and Gamma by
// index, the same two rows stay selected.
TEST_F(TablesPaneTest, LinkColumnJoinsServerAndDatabase) {
  ASSERT_NE(NvLinkTable(kServer, "Work", "Beta", kServer, "Seeded", "Quotes"), 0);
  app_->RefreshTables(true);
  EXPECT_EQ(Pane().CellText(0, TablesPane::Link), "TestDrv -> Seeded");
  // Unlink keeps the tables it unlinked selected.
  Pane().SetUserSelection({1});
  Pane().OnUnlink();
  EXPECT_THAT(SelectedNames(), ElementsAre("Delta"));
  Pane().SetUserSelection({0, 2});
  Pane().OnUnlink();
  EXPECT_THAT(SelectedNames(), ElementsAre("Beta", "Gamma"));
  EXPECT_EQ(Pane().CellText(0, TablesPane::Link), "");
  char text[260];
  EXPECT_EQ(GetCommentText(kServer, "Work", "Beta", "LinkServer", text, sizeof text), 0)
      << "removed, so Info shows no \"Data Origin\"";
  EXPECT_THAT(Messages(), IsEmpty()) << "a table without a link unlinks too";

  // A link the table cannot remove is told.
  ASSERT_NE(NvLinkTable(kServer, "Work", "Gamma", kServer, "Seeded", "Quotes"), 0);
  // With this comment on Gamma, its unlink is expected to fail and produce exactly one message
  // naming it.
  ASSERT_NE(SetCommentText(kServer, "Work", "Gamma", "TestRefuse", "SetCommentText", 0), 0);
  app_->RefreshTables(true);
  Pane().SetUserSelection({2});
  Pane().OnUnlink();
  EXPECT_THAT(Messages(), ElementsAre("Cannot unlink table \"Gamma\": the table cannot remove its link"));
}

// Hint (0,1) caches Beta and Delta, so Beta's new symbol stays hidden. Repeating the same hint
// keeps the cache, while (0,2) empties it and reads again.
TEST_F(TablesPaneTest, CacheKeepsRowsUntilTheDatabaseChanges) {
  Pane().CacheHint(0, 1);
  SetCommentText(kServer, "Work", "Beta", "Symbol", "NEW", 0);
  EXPECT_EQ(Pane().CellText(0, TablesPane::Symbol), "");  // cached before the change
  Pane().CacheHint(0, 1);
  EXPECT_EQ(Pane().CellText(0, TablesPane::Symbol), "");  // the same hint keeps the cache
  Pane().CacheHint(0, 2);
  EXPECT_EQ(Pane().CellText(0, TablesPane::Symbol), "NEW");  // a new range reads again

  // Only a forced refresh of the same database resets the tables pane.
  const int resets = screen_.tablesResets;
  app_->RefreshTables(false);  // the same database: no refill
  EXPECT_EQ(screen_.tablesResets, resets);
  app_->RefreshTables(true);
  EXPECT_EQ(screen_.tablesResets, resets + 1);
}

// Covers a new name, a duplicate, a name one byte over the limit and one exactly at it. Only the
// new name and the longest name create tables.
TEST_F(TablesPaneTest, InsertTableCreatesSelectsOrRefuses) {
  prompts_.answers = {"Epsilon"};
  Pane().OnInsertTable();
  EXPECT_THAT(Messages(), IsEmpty());
  EXPECT_EQ(Pane().Count(), 5);
  EXPECT_THAT(SelectedNames(), ElementsAre("Epsilon"));

  prompts_.answers = {"Gamma"};
  Pane().OnInsertTable();
  EXPECT_THAT(Messages(), ElementsAre("Table \"Gamma\" already exists!"));
  EXPECT_EQ(Pane().Count(), 5);

  // The test driver allows names of 34 characters.
  const std::string longest(34, 'n');
  // After the refusal the driver still holds five tables, so nothing was created.
  const std::string tooLong(35, 'n');
  prompts_.answers = {tooLong};
  Pane().OnInsertTable();
  EXPECT_EQ(screen_.messages.back().text,
            "The table name \"" + tooLong + "\" is too long: this data source allows at most 34 characters.");
  EXPECT_EQ(screen_.messages.back().icon, MessageIcon::Stop);
  EXPECT_EQ(NumTables(kServer, "Work"), 5);
  prompts_.answers = {longest};
  Pane().OnInsertTable();
  EXPECT_THAT(SelectedNames(), ElementsAre(longest));
  EXPECT_EQ(NumColumns(kServer, "Work", longest.c_str()), 0);
}

// Rows 1 and 3 are Delta and abc. A No answer keeps all four tables; Yes leaves Beta and Gamma, so
// Gamma moves to row 1.
TEST_F(TablesPaneTest, DeleteTablesAsksAndDeletesEverySelectedRow) {
  Pane().SetUserSelection({1, 3});  // Delta, abc
  screen_.answerYes = false;
  Pane().OnDeleteTable();
  EXPECT_EQ(NumTables(kServer, "Work"), 4);
  EXPECT_THAT(screen_.messages.back().text, ::testing::HasSubstr("the selected data tables"));

  screen_.answerYes = true;
  Pane().OnDeleteTable();
  EXPECT_EQ(NumTables(kServer, "Work"), 2);
  EXPECT_EQ(Pane().Count(), 2);
  EXPECT_EQ(Pane().CellText(1, TablesPane::Series), "Gamma");

  // With one row selected the question names the table instead of speaking of several.
  Pane().SetUserSelection({1});
  Pane().OnDeleteTable();
  EXPECT_THAT(screen_.messages.back().text, ::testing::HasSubstr("the data table \"Gamma\""));
  EXPECT_EQ(NumTables(kServer, "Work"), 1);
}

// Selected rows 0, 1 and 3 give the names in list order, each followed by a line feed.
TEST_F(TablesPaneTest, CopyCollectsTheSelectedNamesUnderTheProgressWindowUntilCancelled) {
  Pane().SetUserSelection({0, 1, 3});  // Beta, Delta, abc
  EXPECT_EQ(Pane().CollectSelectedNames(), "Beta\nDelta\nabc\n");
  EXPECT_EQ(screen_.progressTexts.back(), "Selecting tables. Please wait...");
  EXPECT_FALSE(screen_.open);

  // Resetting the pump count makes the cancel count from this call only.
  screen_.pumps = 0;
  screen_.cancelAfterPumps = 3;  // opening, the message, the first name: the second is cancelled
  EXPECT_EQ(Pane().CollectSelectedNames(), "Beta\n");
  EXPECT_FALSE(screen_.open);
}

// "ABC" selects abc by name and "xyz" selects Gamma by its trimmed symbol.
TEST_F(TablesPaneTest, PasteSelectMatchesNameOrSymbolIgnoringCase) {
  screen_.clipboard = "  ABC \r\nxyz\n";
  Pane().OnPasteSelect();
  EXPECT_THAT(SelectedNames(), ElementsAre("Gamma", "abc"));

  screen_.clipboard = " \t\n";  // no tokens: the selection stays
  Pane().OnPasteSelect();
  EXPECT_EQ(Pane().SelectedCount(), 2);
}

// Two selected rows refresh the pages once; a third row adds no refresh. Select All then selects
// all four.
TEST_F(TablesPaneTest, SelectionOfThreeRowsLeavesThePagesAsTheyAre) {
  const int refreshes = screen_.pageRefreshes;
  Pane().SetUserSelection({0, 1});
  EXPECT_EQ(screen_.pageRefreshes, refreshes + 1);
  EXPECT_EQ(app_->GetSelectedTable(), nullptr);  // two rows: no single table
  Pane().SetUserSelection({0, 1, 2});
  EXPECT_EQ(screen_.pageRefreshes, refreshes + 1);
  Pane().OnSelectAll();
  EXPECT_EQ(Pane().SelectedCount(), 4);
}

// Beta is selected first, so "TA" skips it and finds Delta; the next search starts after Delta and
// finds Gamma by symbol. From abc, the last row, "beta" finds nothing, and the failed search
// leaves the last find text and the selection unchanged.
TEST_F(TablesPaneTest, FindSearchesDownWithoutWrapping) {
  EXPECT_TRUE(Pane().FindText("TA"));  // Beta is selected: the search starts after it
  EXPECT_THAT(SelectedNames(), ElementsAre("Delta"));
  EXPECT_TRUE(Pane().FindText("xy"));  // by symbol
  EXPECT_THAT(SelectedNames(), ElementsAre("Gamma"));
  EXPECT_EQ(Pane().LastFindText(), "xy");

  Pane().SetUserSelection({3});
  EXPECT_FALSE(Pane().FindText("beta"));  // only an earlier row matches
  EXPECT_THAT(Messages(), ElementsAre("No such item found!"));
  EXPECT_EQ(Pane().LastFindText(), "xy");
  EXPECT_THAT(SelectedNames(), ElementsAre("abc"));
}

// An empty database gives a zero count, no selected table, a pages refresh and a caption with 0
// tables. Find is then disabled.
TEST_F(TablesPaneTest, DatabaseWithoutTablesShowsAnEmptyList) {
  ASSERT_NE(CreateDatabase(kServer, "Empty"), 0);
  const int refreshes = screen_.pageRefreshes;
  app_->ConnectServer(true);
  ASSERT_TRUE(app_->SelectDatabase("Empty"));
  EXPECT_EQ(Pane().Count(), 0);
  EXPECT_EQ(app_->GetSelectedTable(), nullptr);
  EXPECT_GT(screen_.pageRefreshes, refreshes);
  EXPECT_EQ(screen_.caption, "TestDrv - Empty - 0 tables");
  EXPECT_FALSE(Pane().CanFind());
}
