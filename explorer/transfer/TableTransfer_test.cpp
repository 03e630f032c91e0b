/*
 * Tests the clipboard transfers against the test driver, using a second writable server made by
 * loading a copy of the driver module under the name Remote. FakeHost records everything the
 * transfer asks of it: question texts and styles, progress positions and messages, refreshes, and
 * a show/hide balance. It answers questions from a queue and returns Cancel once the queue is
 * empty. Copy builds the clipboard from TestDrv/Views through a separate FakeHost, and each test
 * then pastes into host_, which points at Remote unless the test changes it.
 */
#include "explorer/transfer/TableTransfer.h"
#include "explorer/views/core/ExtMessageStyle.h"
#include "explorer/views/core/test/ViewsTestFixture.h"

#include <gmock/gmock.h>

#include <dlfcn.h>

#include <deque>
#include <filesystem>
#include <map>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Date of the tests' records; kJan1 + 1 and kJan1 + 5 are later dates.
constexpr double kJan1 = 36526;

struct FakeHost : TransferHost {
  std::string Server() override { return server; }
  std::string Database() override { return database; }
  // A null format is looked up under "", the key WriteClipboard uses for plain text. A format with
  // no entry reads as an empty clipboard.
  bool ReadClipboard(const char* format, std::string& text) override {
    auto it = clipboard.find(format ? format : "");
    if (it == clipboard.end()) return false;
    text = it->second;
    return true;
  }
  void WriteClipboard(const std::string& plain, const std::string& symbols) override {
    // Replaces the whole map, the way the real host empties the clipboard before writing.
    clipboard = {{"", plain}, {kSymbolsFormat, symbols}};
  }
  int Ask(const std::string& text, unsigned style) override {
    asked.push_back(text);
    styles.push_back(style);
    // An unexpected question gets Cancel, which ends the walk.
    if (answers.empty()) return extbox::kIdCancel;
    const int answer = answers.front();
    answers.pop_front();
    return answer;
  }
  // Returns to 0 when every show has been matched by a hide.
  void ShowProgress(bool show) override { progressShown += show ? 1 : -1; }
  bool SetProgress(int percent) override {
    positions.push_back(percent);
    // Calls count from 1. With cancelAt 2, the first call returns true and the second returns
    // false.
    return cancelAt < 0 || static_cast<int>(positions.size()) < cancelAt;
  }
  void SetProgressMessage(const std::string& text) override { messages.push_back(text); }
  void RefreshTables() override { ++refreshes; }

  std::string server, database;
  std::map<std::string, std::string> clipboard;
  std::deque<int> answers;
  std::vector<std::string> asked;
  std::vector<unsigned> styles;
  int progressShown = 0;
  std::vector<int> positions;
  int cancelAt = -1;  // the n-th SetProgress reports a cancel
  std::vector<std::string> messages;
  int refreshes = 0;
};

// A second writable server, "Remote": a copy of the test driver under another file name.
class TransferTest : public ViewsTest {
 protected:
  static constexpr char kRemote[] = "Remote";

  void SetUp() override {
    ViewsTest::SetUp();
    const std::filesystem::path module = nvtest::TestFolder() / "Remote.so";
    // The copy is made only once and reused by later runs.
    if (!std::filesystem::exists(module))
      std::filesystem::copy_file(nvtest::ProgramFolder() / nvtest::kTestDriverFolder / "TestDrv.so", module);
    // The static handle is opened once per process and never closed, so the module stays loaded
    // across tests.
    static void* pinned = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(pinned, nullptr);
    ASSERT_NE(OpenModule(module.c_str()), 0);
    // Clears a database left over from an earlier run before creating a fresh one.
    DeleteDatabase(kRemote, kDb);
    ASSERT_NE(CreateDatabase(kRemote, kDb), 0);
    host_.server = kRemote;
    host_.database = kDb;
  }
  void TearDown() override {
    DeleteDatabase(kRemote, kDb);
    ViewsTest::TearDown();
  }
  std::string Comment(const ViewTable& t, const char* comment) {
    char text[260] = "";
    // The buffer starts empty, so a comment that cannot be read gives "". An unlinked table's Link
    // is therefore "//".
    GetCommentText(t.server.c_str(), t.database.c_str(), t.table.c_str(), comment, text, sizeof text);
    return text;
  }
  std::string Link(const ViewTable& t) {
    return Comment(t, "LinkServer") + "/" + Comment(t, "LinkDatabase") + "/" + Comment(t, "LinkTable");
  }

  // Copies tables of TestDrv/Views onto the clipboard.
  void Copy(const char* names) {
    // A separate host, so host_ keeps pointing at Remote.
    FakeHost source;
    source.server = kServer;
    source.database = kDb;
    CopyTables(source, names);
    host_.clipboard = source.clipboard;
  }

  FakeHost host_;
};

TEST_F(TransferTest, CopyPutsNamesAndSourcesOnTheClipboard) {
  // The blank name stays in the plain text but gives no private line.
  Copy("A\n\nB\n");
  EXPECT_EQ(host_.clipboard[""], "A\n\nB\n");
  EXPECT_EQ(host_.clipboard[kSymbolsFormat], "TestDrv\tViews\tA\nTestDrv\tViews\tB\n");

  // Null and empty name lists both leave the clipboard untouched.
  for (const char* names : {"", static_cast<const char*>(nullptr)}) {
    FakeHost h;
    h.server = kServer;
    h.database = kDb;
    CopyTables(h, names);
    EXPECT_TRUE(h.clipboard.empty());
  }
  // A server without a database copies nothing.
  FakeHost noDatabase;
  noDatabase.server = kServer;
  CopyTables(noDatabase, "A\n");
  EXPECT_TRUE(noDatabase.clipboard.empty());
}

TEST_F(TransferTest, PasteCopiesIntoAnotherServerAndLinksEachTable) {
  MakeTable(Table("A"), {"Close"}, {kJan1, kJan1 + 1}, {{1}, {2}});
  MakeTable(Table("B"), {"Open", "Close"}, {kJan1}, {{3, 4}});
  EXPECT_FALSE(CanPasteTables(host_));  // nothing on the clipboard
  Copy("A\nGone\nB\n");
  EXPECT_TRUE(CanPasteTables(host_));
  // The read-only server cannot take new tables, so paste is refused even with the clipboard
  // filled.
  FakeHost readOnly = host_;
  readOnly.server = kReadOnly;
  readOnly.database = "Seeded";
  EXPECT_FALSE(CanPasteTables(readOnly));
  // "Gone" has no source table and is skipped without a message or a progress step.
  PasteTables(host_);

  const ViewTable a = Table("A", kRemote), b = Table("B", kRemote);
  EXPECT_THAT(Dates(a), ElementsAre(kJan1, kJan1 + 1));
  EXPECT_THAT(Record(a, kJan1 + 1, 1), ElementsAre(2.0));
  EXPECT_THAT(Record(b, kJan1, 2), ElementsAre(3.0, 4.0));
  EXPECT_EQ(Link(a), "TestDrv/Views/A");
  EXPECT_EQ(Link(b), "TestDrv/Views/B");
  EXPECT_EQ(NumTables(kRemote, kDb), 2);  // the missing source was skipped
  EXPECT_THAT(host_.messages, ElementsAre("Copying table \"A\"", "Copying table \"B\""));
  EXPECT_EQ(host_.refreshes, 1);
  // The progress window was shown and hidden the same number of times.
  EXPECT_EQ(host_.progressShown, 0);
  EXPECT_THAT(host_.asked, IsEmpty());
}

TEST_F(TransferTest, ExistingTablesAskAndTheAnswersDecide) {
  for (const char* name : {"A", "B", "C", "D"}) {
    MakeTable(Table(name), {"Close"}, {kJan1}, {{9}});
    MakeTable(Table(name, kRemote), {"Close"}, {kJan1}, {{1}});
  }
  Copy("A\nB\nC\nD\n");
  // A is answered No, B is answered Yes, and C gets No to All, which leaves D unasked. Only B
  // takes the source value 9.
  host_.answers = {extbox::kIdNo, extbox::kIdYes, extbox::kIdNoToAll};
  PasteTables(host_);
  EXPECT_THAT(host_.asked, ElementsAre("The data table \"A\" already exists. Overwrite it?",
                                       "The data table \"B\" already exists. Overwrite it?",
                                       "The data table \"C\" already exists. Overwrite it?"));
  // Pins the exact style bits of the overwrite question.
  EXPECT_EQ(host_.styles[0], 0x0C000023u);
  std::vector<double> values;
  for (const char* name : {"A", "B", "C", "D"}) values.push_back(Record(Table(name, kRemote), kJan1, 1).at(0));
  EXPECT_THAT(values, ElementsAre(1.0, 9.0, 1.0, 1.0));

  host_.asked.clear();
  // Yes to All on A overwrites the rest without asking, so D now holds 9.
  host_.answers = {extbox::kIdYesToAll};
  PasteTables(host_);
  EXPECT_EQ(host_.asked.size(), 1u);
  EXPECT_EQ(Record(Table("D", kRemote), kJan1, 1).at(0), 9.0);

  host_.asked.clear();
  // Cancel on the first question stops the whole paste.
  host_.answers = {extbox::kIdCancel};
  PasteTables(host_);
  EXPECT_EQ(host_.asked.size(), 1u);
}

TEST_F(TransferTest, PasteIntoItsOwnDatabaseNeverLinksATableToItself) {
  MakeTable(Table("A"), {"Close"}, {kJan1}, {{1}});
  Copy("A\n");
  // The destination is now the source itself: overwrite is asked, and after Yes the self-paste
  // check skips both the copy and the link.
  host_.server = kServer;
  host_.answers = {extbox::kIdYes};
  PasteTables(host_);
  EXPECT_EQ(host_.asked.size(), 1u);
  EXPECT_EQ(Link(Table("A")), "//");
  EXPECT_THAT(Record(Table("A"), kJan1, 1), ElementsAre(1.0));
}

// Remote's RefuseAll database takes no new tables. A is answered OK and B OK with
// don't-tell-again, so C's failure is never shown.
TEST_F(TransferTest, TablesThatCannotBeCreatedAreReportedUntilToldNotTo) {
  for (const char* name : {"A", "B", "C"}) MakeTable(Table(name), {"Close"}, {kJan1});
  ASSERT_NE(CreateDatabase(kRemote, "RefuseAll"), 0);
  host_.database = "RefuseAll";
  Copy("A\nB\nC\n");
  host_.answers = {extbox::kIdOk, extbox::kIdOk + static_cast<int>(extbox::kDontTellAgain)};
  PasteTables(host_);
  EXPECT_THAT(host_.asked, ElementsAre("Cannot create table A", "Cannot create table B"));
  EXPECT_EQ(host_.styles[0], 0x02000031u);

  host_.asked.clear();
  host_.answers = {extbox::kIdCancel};
  // reportFailures starts set on each paste, so A is told again and Cancel ends the walk. Both
  // pastes refreshed, which gives 2.
  PasteTables(host_);
  EXPECT_THAT(host_.asked, ElementsAre("Cannot create table A"));
  EXPECT_EQ(host_.refreshes, 2);
  DeleteDatabase(kRemote, "RefuseAll");
}

TEST_F(TransferTest, CancelStopsAfterTheCurrentTable) {
  for (const char* name : {"A", "B"}) MakeTable(Table(name), {"Close"}, {kJan1});
  Copy("A\nB\n");
  // The first SetProgress, for A, goes on and A is copied; the second, for B, cancels before B is
  // created.
  host_.cancelAt = 2;
  PasteTables(host_);
  // Only A arrived, and the progress window was still hidden.
  EXPECT_EQ(NumTables(kRemote, kDb), 1);
  EXPECT_EQ(host_.progressShown, 0);
}

// Each failed copy is told with the table's name and the reason, as failed creations are; a table
// made for the copy goes again, one that was there stays as it was.
TEST_F(TransferTest, ACopyThatFailsIsToldAndLeavesNoNewTableAndKeepsAnOldOne) {
  MakeTable(Table("Unreadable"), {"Close"}, {kJan1}, {{1}});
  MakeTable(Table("Kept"), {"Close"}, {kJan1}, {{1}});
  // The source refuses its column read, so the table created for the copy is deleted again.
  SetComment(Table("Unreadable"), "TestRefuse", "GetColumn");
  MakeTable(Table("Kept", kRemote), {"Own"}, {kJan1 + 5}, {{7}});
  // The existing destination refuses new records, so its own data and its empty link survive the
  // failed overwrite.
  SetComment(Table("Kept", kRemote), "TestRefuse", "SetData");
  Copy("Unreadable\nKept\n");
  // OK for the first failure, Yes to the overwrite question, and OK for the second failure.
  host_.answers = {extbox::kIdOk, extbox::kIdYes, extbox::kIdOk};
  PasteTables(host_);
  EXPECT_EQ(NumColumns(kRemote, kDb, "Unreadable"), -1) << "no half-made table";
  EXPECT_THAT(Dates(Table("Kept", kRemote)), ElementsAre(kJan1 + 5));
  EXPECT_THAT(Record(Table("Kept", kRemote), kJan1 + 5, 1), ElementsAre(7.0));
  EXPECT_EQ(Link(Table("Kept", kRemote)), "//");
  EXPECT_THAT(host_.asked, ElementsAre("Cannot copy table \"Unreadable\": the source table cannot be read",
                                       "The data table \"Kept\" already exists. Overwrite it?",
                                       "Cannot copy table \"Kept\": the destination refused the records"));
  EXPECT_EQ(host_.styles[0], 0x02000031u);
}

// A copy whose link cannot be stored, and a Paste Link that cannot store one, are told; Cancel
// stops the walk.
TEST_F(TransferTest, LinksThatCannotBeStoredAreTold) {
  for (const char* name : {"A", "B"}) {
    MakeTable(Table(name), {"Close"}, {kJan1}, {{1}});
    MakeTable(Table(name, kRemote), {"Close"}, {kJan1}, {{2}});
    // Both Remote tables refuse comments, so each link fails after its copy succeeds.
    SetComment(Table(name, kRemote), "TestRefuse", "SetCommentText");
  }
  Copy("A\nB\n");
  // Yes to All on A, OK to A's link failure, and Cancel on B's, which still leaves B's data
  // copied.
  host_.answers = {extbox::kIdYesToAll, extbox::kIdOk, extbox::kIdCancel};
  PasteTables(host_);
  EXPECT_THAT(
      host_.asked,
      ElementsAre("The data table \"A\" already exists. Overwrite it?",
                  "Table \"A\" was copied, but its link to the source cannot be kept: the table cannot store a link",
                  "Table \"B\" was copied, but its link to the source cannot be kept: the table cannot store a link"));
  EXPECT_THAT(Record(Table("B", kRemote), kJan1, 1), ElementsAre(1.0));

  host_.asked.clear();
  // Paste Link matches A by name and fails to link it; don't-tell-again silences B's failure.
  host_.answers = {extbox::kIdOk + static_cast<int>(extbox::kDontTellAgain)};
  PasteLinkTables(host_);
  EXPECT_THAT(host_.asked, ElementsAre("Cannot link table \"A\": the table cannot store a link"));
  EXPECT_EQ(host_.progressShown, 0);
}

TEST_F(TransferTest, PasteLinkMatchesByNameThenBySymbol) {
  MakeTable(Table("A"), {"Close"}, {kJan1});
  MakeTable(Table("B"), {"Close"}, {kJan1});
  MakeTable(Table("C"), {"Close"}, {kJan1});
  SetComment(Table("B"), "Symbol", "BSYM");
  SetComment(Table("C"), "Symbol", "NONE");
  MakeTable(Table("A", kRemote), {"Close"}, {});
  MakeTable(Table("Other", kRemote), {"Close"}, {});
  MakeTable(Table("Bee", kRemote), {"Close"}, {});
  SetComment(Table("Other", kRemote), "Symbol", "BSYM");
  // Bee and Other share BSYM, and the one listed later takes the source B; C's symbol NONE matches
  // nothing.
  SetComment(Table("Bee", kRemote), "Symbol", "BSYM");  // a later table with the symbol wins ("Other" > "Bee")
  Copy("A\nB\nC\n");
  PasteLinkTables(host_);
  EXPECT_EQ(Link(Table("A", kRemote)), "TestDrv/Views/A");
  EXPECT_EQ(Link(Table("Other", kRemote)), "TestDrv/Views/B");
  EXPECT_EQ(Link(Table("Bee", kRemote)), "//");
  // Paste Link creates no tables.
  EXPECT_EQ(NumTables(kRemote, kDb), 3);
  EXPECT_EQ(host_.refreshes, 1);
  EXPECT_EQ(host_.progressShown, 0);
  ASSERT_FALSE(host_.positions.empty());
  // Three clipboard lines, and the third ends at the text's end, so phase one's last position is
  // 33.
  EXPECT_EQ(host_.positions[2], 33);  // phase 1 ends at the text's end
  EXPECT_LE(host_.positions.back(), 99);

  // A host with no clipboard returns before any progress is shown.
  FakeHost empty;
  PasteLinkTables(empty);
  EXPECT_EQ(empty.progressShown, 0);
  EXPECT_TRUE(empty.positions.empty());
}

}  // namespace
