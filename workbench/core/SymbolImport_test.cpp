// The import into a real top model over the real data manager, the test drivers and the MetaStock
// driver, through a scripted screen.
#include "workbench/core/SymbolImport.h"

#include "engine/core/KChannel.h"
#include "engine/shell/KShellModel.h"
#include "tests/support/ModelFileTest.h"
#include "tests/support/NvTestSupport.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestDriverState.h"
#include "workbench/core/NvDataManagerModule.h"
#include "workbench/core/WorkbenchStrings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The test driver's server and the database the tests fill; besides the tables a test makes, that
// database already lists "Quotes: QTS" and "Throwing", as the expected symbol list shows.
constexpr const char* kServer = "TestDrv";
constexpr const char* kSeeded = "Seeded";

// The path of a driver library in the program's test driver folder.
std::string TestDriver(const char* name) {
  return (nvtest::ProgramFolder() / nvtest::kTestDriverFolder / name).string();
}

// Message boxes, progress and the selection dialog, scripted and recorded.
class ScriptedScreen : public ScreenPrompts, public ProgressDisplay, public StringSelector {
 public:
  // Each message is recorded with its icon and answered Ok, so no message stops the import.
  MessageAnswer ShowMessage(const std::string& text, MessageIcon icon, MessageButtons) override {
    messages.push_back(text);
    icons.push_back(icon);
    return MessageAnswer::Ok;
  }
  void* OwnerWindow() override { return nullptr; }

  // Opens are counted so that a test can check each one is matched by a Close.
  void Open(const std::string&, bool withCancel) override {
    ++opened;
    cancellable = withCancel;
  }
  // Once the count of "Importing symbol" messages reaches cancelAfterImports, the next position
  // sets cancelled, and it stays set for the rest of the import.
  void SetPosition(int percent) override {
    positions.push_back(percent);
    cancelled = cancelled || (cancelAfterImports >= 0 && imports >= cancelAfterImports);
  }
  void SetMessage(const std::string& text) override {
    texts.push_back(text);
    // An rfind at position 0 is a prefix test: only texts that begin with "Importing symbol" are
    // counted.
    imports += text.rfind("Importing symbol", 0) == 0;
  }
  // The cancel reaches the import only through Pump.
  bool Pump() override { return cancelled; }
  void Close() override { ++closed; }

  // The request is kept for the tests to inspect; a null choose answers Cancel and leaves chosen
  // untouched.
  bool SelectStrings(StringSelection& selection) override {
    asked = selection;
    ++selections;
    if (!choose) return false;
    selection.chosen = choose(selection.available);
    return true;
  }

  std::vector<std::string> messages;
  std::vector<MessageIcon> icons;
  int opened = 0, closed = 0;
  bool cancellable = false;
  std::vector<int> positions;
  std::vector<std::string> texts;
  int imports = 0;
  int cancelAfterImports = -1;  // -1: never
  bool cancelled = false;
  StringSelection asked;
  int selections = 0;
  std::function<std::string(const std::string&)> choose;  // the chosen text; null: Cancel
};

// The trailing delimiter ends the last entry, as in "T1\nT2\nT3\n", so every available line is
// chosen.
std::string ChooseAll(const std::string& available) { return available + "\n"; }

class SymbolImportTest : public ModelFileTest {
 protected:
  // The drivers stay loaded across the tests of the suite, while each test opens and closes its
  // modules.
  static void SetUpTestSuite() { nvtest::KeepTestDriversLoaded(); }

  // OpenModule answers 1 on success; a driver that fails to open stops the test here, before any
  // import.
  void SetUp() override {
    ModelFileTest::SetUp();
    ASSERT_TRUE(dataManager_.Open(DTMGR_LIBRARY));
    ASSERT_EQ(dataManager_.OpenModule(TestDriver("TestDrv.so").c_str()), 1);
    ASSERT_EQ(dataManager_.OpenModule(METASTOCK_DRIVER), 1);
    top_ = new KShellModel();  // the engine's objects go with ClearObjects
  }
  // The test server is reset so that tables made by one test do not show in the next one's list.
  void TearDown() override {
    nvtest::ResetTestServer(kServer);
    dataManager_.CloseModule(nullptr);
    ModelFileTest::TearDown();
  }

  bool Import() { return ImportFromDataServers(dataManager_, *top_, importScreen_); }

  // A table of the seeded database: dates from day 40000, rows of the listed columns.
  void MakeTable(const char* name, const std::string& columns, const std::vector<std::vector<double>>& rows,
                 const char* symbol = nullptr, const char* refuse = nullptr) {
    ASSERT_EQ(dataManager_.CreateTable(kServer, kSeeded, name), 1);
    // One date column, then one column per comma plus one: "Open,High,Low,Close" has 3 commas, so
    // width is 5.
    const int width = 1 + static_cast<int>(std::count(columns.begin(), columns.end(), ',')) + 1;
    // The block is column-major: column c fills rows.size() entries from c * rows.size(), column 0
    // holding the dates; with two rows and five columns, row 1's Close sits at 4 * 2 + 1 = 9.
    std::vector<double> block(rows.size() * static_cast<std::size_t>(width));
    for (std::size_t r = 0; r < rows.size(); ++r) {
      // Row r is dated 40000 + r, so the first row's date is 40000.
      block[r] = 40000.0 + static_cast<double>(r);
      for (int c = 1; c < width; ++c)
        block[static_cast<std::size_t>(c) * rows.size() + r] = rows[r][static_cast<std::size_t>(c - 1)];
    }
    const std::string list = "Date," + columns;
    // Without rows nothing is written, so EMPTY has no records; the range 0 to 1e6 covers every
    // date the rows get.
    if (!rows.empty()) {
      ASSERT_EQ(dataManager_.SetData(kServer, kSeeded, name, list.c_str(), 0, 1e6, block.data(),
                                     static_cast<int>(block.size())),
                1);
    }
    // A table with a "Symbol" comment is listed as "name: symbol", as "MID: MIDS" shows.
    if (symbol) {
      ASSERT_EQ(dataManager_.SetCommentText(kServer, kSeeded, name, "Symbol", symbol, 0), 1);
    }
    // The "TestRefuse" comment holds the name of a driver call; the first test expects each such
    // table to leave its series empty.
    if (refuse) {
      ASSERT_EQ(dataManager_.SetCommentText(kServer, kSeeded, name, "TestRefuse", refuse, 0), 1);
    }
    dataManager_.CloseTable(kServer, kSeeded, name);
  }

  // The first input with exactly this name, or null; with two series named "A: B" only the first
  // is found.
  KChannel* Series(const std::string& name) const {
    for (int i = 0; i < top_->NumInputs(); ++i)
      if (const char* n = top_->GetInput(i)->GetName(); n && name == n) return top_->GetInput(i);
    return nullptr;
  }
  // A missing series and an empty one both give an empty vector; tests that must tell them apart
  // use Series.
  std::vector<double> Values(const std::string& name) const {
    std::vector<double> values;
    if (KChannel* series = Series(name))
      for (int i = 0; i < series->NumObservations(); ++i) values.push_back(series->GetValue(i));
    return values;
  }

  nvtest::TestRegistry registry_;
  // Its answers are the server and the database picked in turn by the data manager's dialogs; an
  // empty list picks no server.
  nvtest::ScriptedPrompts prompts_;
  NvDataManagerModule dataManager_;
  ScriptedScreen screen_;
  // One scripted screen plays all three roles of the import's screen.
  ImportScreen importScreen_{screen_, screen_, screen_};
  KShellModel* top_ = nullptr;
};

TEST_F(SymbolImportTest, EachTableGivesItsPriceToTheSeriesOfItsPick) {
  MakeTable("MID", "Open,High,Low,Close", {{10, 13, 9, 12}, {12, 15, 11, 14}}, "MIDS");
  MakeTable("CLOSEONLY", "CLOSE", {{5}, {6}, {7}});
  MakeTable("OPENONLY", "open,low", {{3, 2}});
  MakeTable("LASTVOL", "Last,Volume", {{1, 100}});
  MakeTable("A: B", "Close", {{21}});
  MakeTable("A", "Close", {{31}}, "B");  // the same line as the table "A: B"
  MakeTable("ibm", "Close", {{1}});
  MakeTable("IBM", "Close", {{2}});
  MakeTable("REFOPEN", "Close", {{1}}, nullptr, "OpenTable");
  MakeTable("REFCOUNT", "Close", {{1}}, nullptr, "NumRecords");
  MakeTable("REFREAD", "Open,Close", {{1, 2}}, nullptr, "GetColumn");
  MakeTable("EMPTY", "Close", {});
  // The dialogs pick the test server and then its seeded database.
  prompts_.answers = {kServer, kSeeded};
  screen_.choose = ChooseAll;

  ASSERT_TRUE(Import());

  EXPECT_EQ(screen_.asked.title, "Select symbols");
  EXPECT_EQ(screen_.asked.prompt, "Please select the symbols to model from the list below");
  EXPECT_EQ(screen_.asked.availableLabel, "Available symbols");
  EXPECT_EQ(screen_.asked.chosenLabel, "Selected symbols");
  EXPECT_EQ(screen_.asked.delimiter, "\n");
  // The list is sorted byte-wise, so upper case comes before "ibm", and both tables shown as "A:
  // B" appear; it ends without a delimiter.
  EXPECT_EQ(screen_.asked.available,
            "A: B\nA: B\nCLOSEONLY\nEMPTY\nIBM\nLASTVOL\nMID: MIDS\nOPENONLY\nQuotes: QTS\nREFCOUNT\n"
            "REFOPEN\nREFREAD\nThrowing\nibm");
  // 12 tables made here plus the 2 seeded ones: every pick gets a series, even one that reads
  // nothing.
  ASSERT_EQ(top_->NumInputs(), 14);

  // The mid of Open and Close: (10 + 12) / 2 = 11 and (12 + 14) / 2 = 13; row 1's Low 11 and High
  // 15 become its limits.
  EXPECT_EQ(Values("MID: MIDS"), (std::vector<double>{11, 13}));
  KChannel* mid = Series("MID: MIDS");
  EXPECT_EQ(mid->GetDate(0), 40000);
  EXPECT_EQ(mid->GetLowerLimit(1), 11);
  EXPECT_EQ(mid->GetUpperLimit(1), 15);
  // "CLOSE" and "open,low" show that column names are matched without regard to case.
  EXPECT_EQ(Values("CLOSEONLY"), (std::vector<double>{5, 6, 7}));
  EXPECT_EQ(Series("CLOSEONLY")->GetLowerLimit(0), 0);  // no Low column
  EXPECT_EQ(Series("CLOSEONLY")->GetUpperLimit(0), 0);
  EXPECT_EQ(Values("OPENONLY"), (std::vector<double>{3}));
  EXPECT_EQ(Series("OPENONLY")->GetLowerLimit(0), 2);
  EXPECT_EQ(Values("ibm"), (std::vector<double>{1}));
  EXPECT_EQ(Values("IBM"), (std::vector<double>{2}));
  // Both picks "A: B" are filled, each from its own table, in list order ("A" before "A: B").
  EXPECT_EQ(top_->GetInput(0)->GetValue(0), 31);
  EXPECT_EQ(top_->GetInput(1)->GetValue(0), 21);
  // LASTVOL has neither Open nor Close, the REF tables fail a driver call, EMPTY has no records:
  // each still has its series, empty, and the import goes on past it.
  for (const char* unchanged : {"LASTVOL", "REFOPEN", "REFCOUNT", "REFREAD", "EMPTY", "Throwing"}) {
    SCOPED_TRACE(unchanged);
    ASSERT_NE(Series(unchanged), nullptr);
    EXPECT_EQ(Series(unchanged)->NumObservations(), 0);
  }
  EXPECT_EQ(Values("Quotes: QTS"), (std::vector<double>{250.25, 251.25, 252.25, 253.25, 254.25}));

  ASSERT_GE(screen_.texts.size(), 3u);
  EXPECT_EQ(screen_.texts[0], "Connecting to data server \"TestDrv\"");
  EXPECT_EQ(screen_.texts[1], "Opening database \"Seeded\"");
  EXPECT_EQ(screen_.texts[2], "Importing symbol \"A: B\"");
  EXPECT_EQ(screen_.texts.back(), "Updating model links...");
  EXPECT_EQ(std::vector<int>(screen_.positions.end() - 4, screen_.positions.end()), (std::vector<int>{0, 25, 50, 75}));
  // Every progress window opened is closed again.
  EXPECT_EQ(screen_.opened, screen_.closed);
  EXPECT_TRUE(screen_.cancellable);
  // Both models are fitted after the import.
  EXPECT_TRUE(top_->GetModel(0)->IsFitted());
  EXPECT_TRUE(top_->GetModel(1)->IsFitted());
}

TEST_F(SymbolImportTest, MidPricesFromACopyOfTheSampleFolder) {
  const fs::path folder = nvtest::TestFolder() / "sample";
  // The driver works on a copy, so the sample folder itself is never changed.
  fs::copy(SAMPLE_FOLDER, folder);
  const std::string database = folder.string() + "/";
  // Opening the folder as a database makes the driver list it for the dialogs.
  ASSERT_EQ(dataManager_.OpenDatabase("MetaStock", database.c_str()), 1);  // the driver lists it now
  prompts_.answers = {"MetaStock", database};
  screen_.choose = ChooseAll;

  ASSERT_TRUE(Import());
  ASSERT_EQ(top_->NumInputs(), 4);
  for (int i = 0; i < 4; ++i) {
    KChannel* series = top_->GetInput(i);
    const std::string line = series->GetName();
    SCOPED_TRACE(line);
    // The table's name is the part of the line before ": ".
    ASSERT_NE(line.find(": "), std::string::npos);  // every sample table has a symbol
    const std::string table = line.substr(0, line.find(": "));
    ASSERT_EQ(dataManager_.OpenTable("MetaStock", database.c_str(), table.c_str()), 1);
    const double first = dataManager_.FirstDateTime("MetaStock", database.c_str(), table.c_str());
    const double last = dataManager_.LastDateTime("MetaStock", database.c_str(), table.c_str());
    // The number of records between the table's first and last dates, which the series must match.
    const int n = dataManager_.NumRecords("MetaStock", database.c_str(), table.c_str(), first, last);
    ASSERT_EQ(series->NumObservations(), n);
    std::map<std::string, std::vector<double>> columns;
    for (const char* column : {"Open", "Close", "Low", "High"}) {
      columns[column].resize(static_cast<std::size_t>(n));
      ASSERT_GT(dataManager_.GetColumn("MetaStock", database.c_str(), table.c_str(), column, first, last,
                                       columns[column].data(), n),
                0);
    }
    // The first, middle and last rows are compared with the mid of Open and Close, and with Low
    // and High as the limits.
    for (int r : {0, n / 2, n - 1}) {
      const auto row = static_cast<std::size_t>(r);
      EXPECT_DOUBLE_EQ(series->GetValue(r), (columns["Open"][row] + columns["Close"][row]) * 0.5);
      EXPECT_EQ(series->GetLowerLimit(r), columns["Low"][row]);
      EXPECT_EQ(series->GetUpperLimit(r), columns["High"][row]);
    }
    EXPECT_EQ(series->GetDate(0), first);
  }
  dataManager_.CloseServer("MetaStock");
}

// Other programs name tables beyond the driver's maximum (a MetaStock long name holds 45
// characters, the driver's maximum counts the terminator): such a table is listed and read whole.
TEST_F(SymbolImportTest, NamesLongerThanTheDriversMaximumAreReadWhole) {
  const fs::path root = nvtest::TestFolder();
  // The fixture script makes the LONGNAME folder, whose one table has a 45-character name and the
  // symbol LNG.
  ASSERT_EQ(std::system(("python3 " MAKE_FIXTURE " " + root.string() + " long").c_str()), 0);
  const std::string name(45, 'L');
  const std::string database = (root / "LONGNAME").string() + "/";
  ASSERT_EQ(dataManager_.OpenDatabase("MetaStock", database.c_str()), 1);
  prompts_.answers = {"MetaStock", database};
  screen_.choose = ChooseAll;

  ASSERT_TRUE(Import());
  // The list has the single line with the name uncut.
  EXPECT_EQ(screen_.asked.available, name + ": LNG");
  EXPECT_EQ(Values(name + ": LNG"), (std::vector<double>{10.5, 11.5}));
  dataManager_.CloseServer("MetaStock");
}

// A table that another program left with dates outside the calendar: those records stay out of
// the series, and the model saved right after the import opens again.
TEST_F(SymbolImportTest, RecordsWithoutAValidDateAreLeftOut) {
  ASSERT_EQ(dataManager_.CreateTable(kServer, kSeeded, "FARDATES"), 1);
  // Column-major: six dates, then six Close values.
  std::vector<double> block = {40000, -1e9, 40001, 1e9, 40002, 365000,  // dates
                               1,     2,    3,     4,   5,     6};      // Close
  // The range from -1e12 to 1e12 lets all six records be stored.
  ASSERT_EQ(dataManager_.SetData(kServer, kSeeded, "FARDATES", "Date,Close", -1e12, 1e12, block.data(),
                                 static_cast<int>(block.size())),
            1);
  dataManager_.CloseTable(kServer, kSeeded, "FARDATES");
  prompts_.answers = {kServer, kSeeded};
  screen_.choose = [](const std::string&) { return std::string("FARDATES"); };

  ASSERT_TRUE(Import());
  // Only the records dated 40000, 40001 and 40002 survive, with Close 1, 3 and 5.
  EXPECT_EQ(Values("FARDATES"), (std::vector<double>{1, 3, 5}));
  EXPECT_EQ(Series("FARDATES")->GetDate(2), 40002);

  ASSERT_TRUE(top_->SaveFile(Path().c_str()));
  // ClearObjects frees the engine's objects, top_ among them, so a new top model loads the file.
  ClearObjects();
  top_ = new KShellModel();
  ASSERT_TRUE(top_->LoadFile(Path().c_str()));
  EXPECT_EQ(Values("FARDATES"), (std::vector<double>{1, 3, 5}));
}

// Noon quotes around 30 December 1899 (the dates' zero, where the day fraction counts forward
// from a negative day) find no time step: the model saved right after the import still opens,
// whether such a series comes first or last.
TEST_F(SymbolImportTest, ASeriesWithoutATimeStepLeavesAModelThatOpensAgain) {
  // Noon dates on both sides of day 0, from -3.5 to 2.5.
  std::vector<double> block = {-3.5, -2.5, -1.5, 0.5, 1.5, 2.5,  // dates
                               1,    2,    3,    4,   5,   6};   // Close
  for (const char* table : {"NOON", "NOON2"}) {
    ASSERT_EQ(dataManager_.CreateTable(kServer, kSeeded, table), 1);
    ASSERT_EQ(dataManager_.SetData(kServer, kSeeded, table, "Date,Close", -1e12, 1e12, block.data(),
                                   static_cast<int>(block.size())),
              1);
    dataManager_.CloseTable(kServer, kSeeded, table);
  }
  prompts_.answers = {kServer, kSeeded};
  // NOON is picked first and NOON2 last, with the seeded series between them, so both places are
  // tried.
  screen_.choose = [](const std::string&) { return std::string("NOON\nQuotes: QTS\nNOON2"); };

  ASSERT_TRUE(Import());
  EXPECT_EQ(Values("NOON2"), (std::vector<double>{1, 2, 3, 4, 5, 6}));

  ASSERT_TRUE(top_->SaveFile(Path().c_str()));
  ClearObjects();
  top_ = new KShellModel();
  ASSERT_TRUE(top_->LoadFile(Path().c_str()));
  EXPECT_EQ(Values("NOON"), (std::vector<double>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(Values("NOON2"), (std::vector<double>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(Values("Quotes: QTS"), (std::vector<double>{250.25, 251.25, 252.25, 253.25, 254.25}));
}

TEST_F(SymbolImportTest, CancellingKeepsWhatWasReadAndStillUpdatesTheLinks) {
  MakeTable("T1", "Close", {{1}});
  MakeTable("T2", "Close", {{2}});
  MakeTable("T3", "Close", {{3}});
  prompts_.answers = {kServer, kSeeded};
  screen_.choose = [](const std::string&) { return std::string("T1\nT2\nT3\n"); };
  // The third symbol is cancelled before it is read.
  screen_.cancelAfterImports = 2;

  ASSERT_TRUE(Import());
  // All three series are made, although T3 is never read.
  ASSERT_EQ(top_->NumInputs(), 3);
  EXPECT_EQ(Values("T1"), (std::vector<double>{1}));
  EXPECT_EQ(Values("T2"), (std::vector<double>{2}));
  EXPECT_EQ(Series("T3")->NumObservations(), 0);
  // The cancel comes before the third symbol's message is shown.
  EXPECT_EQ(screen_.imports, 2);
  EXPECT_EQ(screen_.opened, screen_.closed);
  // The first and last models are still fitted after the cancel.
  EXPECT_TRUE(top_->GetModel(0)->IsFitted());
  EXPECT_TRUE(top_->GetModel(top_->NumModels() - 1)->IsFitted());
}

TEST_F(SymbolImportTest, AnUnavailableServerOrDatabaseImportsNothing) {
  // A copy of the test driver under another name serves a server that does not open.
  const fs::path down = nvtest::TestFolder() / "TestDrvDown.so";
  fs::copy_file(TestDriver("TestDrv.so"), down);
  // The copy's server is named after its file, TestDrvDown.
  ASSERT_EQ(dataManager_.OpenModule(down.c_str()), 1);
  ASSERT_EQ(dataManager_.CreateDatabase(kServer, "UnavailableQuotes"), 1);

  // Only the server is answered: the import stops before a database is asked for.
  prompts_.answers = {"TestDrvDown"};
  EXPECT_FALSE(Import());
  prompts_.answers = {kServer, "UnavailableQuotes"};
  EXPECT_FALSE(Import());

  // Both failures are reported under the server's name, with an exclamation icon.
  EXPECT_EQ(screen_.messages,
            (std::vector<std::string>{"Server \"TestDrvDown\" not available.", "Server \"TestDrv\" not available."}));
  EXPECT_EQ(screen_.icons, (std::vector<MessageIcon>{MessageIcon::Exclamation, MessageIcon::Exclamation}));
  // The symbol dialog is never shown when the server or the database fails.
  EXPECT_EQ(screen_.selections, 0);
  EXPECT_EQ(screen_.opened, screen_.closed);
  EXPECT_EQ(top_->NumInputs(), 0);

  prompts_.answers.clear();  // no server chosen
  EXPECT_FALSE(Import());
  // With no server chosen the import returns false without a message.
  EXPECT_EQ(screen_.messages.size(), 2u);
}

TEST_F(SymbolImportTest, AServerWithoutDatabasesSaysHowToAddOne) {
  // The MetaStock driver lists a database per data folder added to it: none here.
  prompts_.answers = {"MetaStock"};
  EXPECT_FALSE(Import());
  ASSERT_EQ(screen_.messages.size(), 1u);
  // The message opens with the server line and a blank line, then the advice.
  EXPECT_EQ(screen_.messages[0].rfind("Server \"MetaStock\" has no databases.\n\n", 0), 0u);
  EXPECT_NE(screen_.messages[0].find("metastock_add_folder ~/quotes/"), std::string::npos);
  EXPECT_EQ(screen_.selections, 0);
  EXPECT_EQ(top_->NumInputs(), 0);
  EXPECT_EQ(screen_.opened, screen_.closed);
  dataManager_.CloseServer("MetaStock");

  // Every other server is told its own way, none the MetaStock tool.
  const std::pair<const char*, const char*> advice[] = {
      {"MS Access", "File > Open..."}, {"sql server", "\"Servers\""},   {"Udb", "\"Server\" and \"Port\""},
      {"Oracle", "tnsnames.ora"},      {"Yahoo", "NvYahooCatalog.mdb"}, {kServer, "File > New"}};
  // Each server's advice names its own way of adding a database and never the MetaStock tool.
  for (const auto& [server, way] : advice) {
    EXPECT_NE(AddDatabaseAdvice(server).find(way), std::string::npos) << server;
    EXPECT_EQ(AddDatabaseAdvice(server).find("metastock"), std::string::npos) << server;
  }
}

TEST_F(SymbolImportTest, AnEmptyDatabaseOffersNothing) {
  ASSERT_EQ(dataManager_.CreateDatabase(kServer, "Empty"), 1);
  prompts_.answers = {kServer, "Empty"};
  // The dialog is shown with an empty list; choose is null, so it answers Cancel and the import
  // returns false.
  EXPECT_FALSE(Import());  // the dialog is cancelled
  EXPECT_EQ(screen_.selections, 1);
  EXPECT_EQ(screen_.asked.available, "");
  EXPECT_EQ(top_->NumInputs(), 0);
  EXPECT_EQ(screen_.opened, screen_.closed);
}

}  // namespace
