// QuotesPlusDrv.so loaded by the data manager, reading the fake QuotesPlus server registered in
// the test's registry store, with list files in an upper-case data folder.
#include "libs/dtmgr/NvDtMgr.h"
#include "tests/quotesplus/FakeQuotesPlusControl.h"
#include "tests/support/NvTestSupport.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr const char* kServer = "QuotesPlus";
// The driver reports a missing value or date as +infinity, which the expectations compare against.
constexpr double kMissing = std::numeric_limits<double>::infinity();
using Names = std::vector<std::string>;

// Each test gets a fresh registry store, an upper-case data folder with a LISTS folder, an emptied
// fake state and the driver module loaded. The fake is registered only by Open(), so a test can
// check the unregistered case.
class QuotesPlusDriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registry_.emplace();
    dataDir_ = nvtest::TestFolder() / "QPDATA";
    fs::create_directories(dataDir_ / "LISTS");
    fakeqp::SetDataDir(dataDir_.string());
    state_ = &fakeqp::ResetFake();
    const std::string driver = (nvtest::ProgramFolder() / "DataDrv" / "QuotesPlusDrv.so").string();
    ASSERT_EQ(OpenModule(driver.c_str()), 1);
  }
  void TearDown() override {
    // The server closes before the module unloads, and the registry store goes last, after nothing
    // holds objects found through it.
    CloseServer(kServer);
    CloseModule(nullptr);
    registry_.reset();
  }

  void Open() {
    // RegisterFake returns an error text on failure and nullopt on success, hence ASSERT_FALSE.
    ASSERT_FALSE(fakeqp::RegisterFake());
    ASSERT_EQ(OpenServer(kServer), 1);
  }
  void WriteList(const std::string& file, const std::string& text) {
    // Binary mode keeps the "\r\n" line ends exactly as written.
    std::ofstream(dataDir_ / "LISTS" / file, std::ios::binary) << text;
  }
  static Names Databases() {
    Names names;
    char name[261];
    for (int i = 0; i < NumDatabases(kServer); ++i)
      if (GetDatabaseName(kServer, i, name, sizeof name)) names.emplace_back(name);
    return names;
  }
  static Names Tables(const char* db) {
    Names names;
    char name[261];
    for (int i = 0; i < NumTables(kServer, db); ++i)
      if (GetTableName(kServer, db, i, name, sizeof name)) names.emplace_back(name);
    return names;
  }
  static std::string Comment(const char* db, const char* table, const char* comment, int* result = nullptr) {
    // Starting with "#" shows whether the driver wrote the buffer. The failure cases below expect
    // "", so the driver empties it even when it fails.
    char text[261] = "#";
    const int r = GetCommentText(kServer, db, table, comment, text, sizeof text);
    if (result) *result = r;
    return text;
  }
  // The calls the fake saw since the last look.
  Names TakeCalls() { return std::exchange(state_->calls, {}); }

  std::optional<nvtest::TestRegistry> registry_;
  fs::path dataDir_;
  fakeqp::State* state_ = nullptr;
};

TEST_F(QuotesPlusDriverTest, NothingRegisteredIsNotInstalled) {
  // No Open() here, so nothing is registered, and every entry point reports the server as absent.
  EXPECT_EQ(OpenServer(kServer), 0);
  EXPECT_EQ(NumDatabases(kServer), 0);
  EXPECT_EQ(OpenDatabase(kServer, "All Stocks"), 0);
}

TEST_F(QuotesPlusDriverTest, SharedCompanyNamesAreNumberedAndFixedListsFollowTheTypeMask) {
  // Three securities share the name "Acme" once spaces are trimmed ("Acme " and "Acme" alike), and
  // "  Dow Index\t" is trimmed too. The types 1, 2, 4, 8, 16 and 64 spread the securities over the
  // fixed lists.
  state_->securities = {
      fakeqp::MakeSecurity("AC1", "Acme", 2, 3, 40000),  fakeqp::MakeSecurity("IDX", "  Dow Index\t", 1, 3, 40000),
      fakeqp::MakeSecurity("AC2", "Acme ", 4, 3, 40000), fakeqp::MakeSecurity("MF", "Fund", 16, 3, 40000),
      fakeqp::MakeSecurity("FUT", "Corn", 64, 3, 40000), fakeqp::MakeSecurity("AC3", "Acme", 8, 3, 40000)};
  Open();
  const Names databases = Databases();
  // Thirteen fixed lists with no list files, returned in sorted order.
  ASSERT_EQ(databases.size(), 13u);
  EXPECT_TRUE(std::is_sorted(databases.begin(), databases.end()));
  struct Case {
    const char* list;
    Names tables;
  };
  const Case cases[] = {
      {"All Data Symbols", {"Acme", "Acme (1)", "Acme (2)", "Corn", "Dow Index", "Fund"}},
      {"All Stocks", {"Acme", "Acme (1)", "Acme (2)"}},
      {"Stocks and Indexes", {"Acme", "Acme (1)", "Acme (2)", "Dow Index"}},
      {"Futures Contracts", {"Corn"}},
      {"Futures Cash", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    EXPECT_EQ(OpenDatabase(kServer, c.list), 1);
    EXPECT_EQ(Tables(c.list), c.tables);
  }
  EXPECT_EQ(Comment("All Stocks", "Acme (1)", "Symbol"), "AC2");
  EXPECT_EQ(Comment("All Stocks", "Acme (2)", "Symbol"), "AC3");
  // A security the list does not hold is not a table of it.
  EXPECT_EQ(OpenTable(kServer, "All Stocks", "Corn"), -1);
  EXPECT_EQ(OpenTable(kServer, "Futures Contracts", "Corn"), 1);
  EXPECT_EQ(OpenDatabase(kServer, "all stocks"), 0);  // database names compare byte-wise
}

TEST_F(QuotesPlusDriverTest, ListFilesInUpperCaseFoldersSkipUnknownSymbols) {
  state_->securities = {fakeqp::MakeSecurity("MSFT", "Microsoft", 2, 3, 40000),
                        fakeqp::MakeSecurity("IBM", "IBM Corp", 2, 3, 40000),
                        fakeqp::MakeSecurity("QQ", "?Unlisted", 2, 3, 40000),
                        fakeqp::MakeSecurity("GE", "General Electric", 2, 3, 40000)};
  // TECH.LST holds an extra field, an unknown symbol (ZZZZ), a blank line, QQ (whose company
  // starts with "?") and IBM with a 1000-character field. The expected tables keep only IBM and
  // MSFT.
  WriteList("TECH.LST", "MSFT,Microsoft,NASDAQ\r\nZZZZ,gone\r\n\r\nQQ\r\nIBM," + std::string(1000, 'x') + "\r\n");
  WriteList("notes.txt", "GE\n");
  // A FIFO with no writer would block a plain read. The test expects the open of "PIPE" to return
  // 0 instead of hanging.
  ASSERT_EQ(mkfifo((dataDir_ / "LISTS" / "PIPE.LST").c_str(), 0600), 0);  // would block a reader for ever
  Open();
  const Names databases = Databases();
  EXPECT_NE(std::find(databases.begin(), databases.end(), "TECH"), databases.end());
  EXPECT_NE(std::find(databases.begin(), databases.end(), "notes"), databases.end());
  // The 13 fixed lists plus TECH, notes and PIPE. A file of any extension shows up as a database
  // named by its stem.
  EXPECT_EQ(databases.size(), 16u);

  EXPECT_EQ(OpenDatabase(kServer, "TECH"), 1);
  EXPECT_EQ(Tables("TECH"), (Names{"IBM Corp", "Microsoft"}));
  // GE is in the catalogue but not in TECH.LST, so it is no table of TECH.
  EXPECT_EQ(OpenTable(kServer, "TECH", "General Electric"), -1);
  // "notes" has no ".lst" file to read.
  EXPECT_EQ(OpenDatabase(kServer, "notes"), 0);
  EXPECT_EQ(NumTables(kServer, "notes"), 0);
  EXPECT_EQ(OpenDatabase(kServer, "PIPE"), 0);
  EXPECT_EQ(OpenDatabase(kServer, "Energy"), 0);
  // Unlike "notes", which reports 0 tables, "Energy" is expected to report -1.
  EXPECT_EQ(NumTables(kServer, "Energy"), -1);
}

TEST_F(QuotesPlusDriverTest, ListFilesNameSecuritiesBySymbol) {
  // Two securities share a company name; each list names one of them by its symbol.
  state_->securities = {fakeqp::MakeSecurity("AC1", "Acme", 2, 3, 40000),
                        fakeqp::MakeSecurity("AC2", "Acme", 2, 3, 41000)};
  WriteList("SECOND.LST", "AC2\n");
  WriteList("BOTH.LST", "AC2\nAC1\nAC2\n");
  Open();
  ASSERT_EQ(OpenDatabase(kServer, "SECOND"), 1);
  // The number comes from the whole catalogue, not from the list, so AC2 is "Acme (1)" even in a
  // list that holds only AC2.
  EXPECT_EQ(Tables("SECOND"), Names{"Acme (1)"});
  EXPECT_EQ(Comment("SECOND", "Acme (1)", "Symbol"), "AC2");
  // 41000 is AC2's first date, which shows the table reads AC2's bars and not AC1's.
  EXPECT_EQ(FirstDateTime(kServer, "SECOND", "Acme (1)"), 41000);
  EXPECT_EQ(OpenTable(kServer, "SECOND", "Acme"), -1);
  ASSERT_EQ(OpenDatabase(kServer, "BOTH"), 1);
  // A symbol listed twice yields one table, and names are reported sorted.
  EXPECT_EQ(Tables("BOTH"), (Names{"Acme", "Acme (1)"}));
  EXPECT_EQ(Comment("BOTH", "Acme", "Symbol"), "AC1");
}

TEST_F(QuotesPlusDriverTest, RangesCountAndReadTheBarsTheyHold) {
  // MakeSecurity with base 10 gives row r a Close of 10.5 + r on date d + r, which is what the
  // close check below uses.
  const double d = 40000;
  state_->securities = {fakeqp::MakeSecurity("TEN", "Ten Bars", 2, 10, d),
                        fakeqp::MakeSecurity("NONE", "No Bars", 2, 0, d)};
  Open();
  ASSERT_EQ(OpenDatabase(kServer, "All Stocks"), 1);
  const char* db = "All Stocks";
  struct Case {
    const char* what;
    double from, to;
    std::vector<double> dates;
  };
  const Case cases[] = {
      {"before the first bar", d - 10, d - 1, {}},
      {"from before into the bars", d - 5, d + 2, {d, d + 1, d + 2}},
      {"inside, between bars", d + 1.5, d + 4.5, {d + 2, d + 3, d + 4}},
      {"exactly the bars", d, d + 9, {d, d + 1, d + 2, d + 3, d + 4, d + 5, d + 6, d + 7, d + 8, d + 9}},
      {"to after the last bar", d + 7, d + 100, {d + 7, d + 8, d + 9}},
      {"after the last bar", d + 20, d + 30, {}},
      {"from after to", d + 5, d + 2, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(NumRecords(kServer, db, "Ten Bars", c.from, c.to), int(c.dates.size()));
    std::vector<double> dates(12, -1);
    EXPECT_EQ(GetDates(kServer, db, "Ten Bars", c.from, c.to, dates.data(), 12), 1);
    EXPECT_EQ(std::vector<double>(dates.begin(), dates.begin() + c.dates.size()), c.dates);
    // The slot after the last match keeps its -1, so the driver writes only the matching bars.
    EXPECT_EQ(dates[c.dates.size()], -1);
    std::vector<double> closes(12, -1);
    EXPECT_EQ(GetColumn(kServer, db, "Ten Bars", "Close", c.from, c.to, closes.data(), 12), 1);
    for (std::size_t i = 0; i < c.dates.size(); ++i) EXPECT_EQ(closes[i], 10.5 + (c.dates[i] - d));
    EXPECT_EQ(closes[c.dates.size()], -1);
  }
  // The caller's count bounds the copy.
  std::vector<double> two(4, -1);
  EXPECT_EQ(GetDates(kServer, db, "Ten Bars", d + 1, d + 9, two.data(), 2), 1);
  EXPECT_EQ(two, (std::vector<double>{d + 1, d + 2, -1, -1}));

  EXPECT_EQ(FirstDateTime(kServer, db, "No Bars"), kMissing);
  EXPECT_EQ(LastDateTime(kServer, db, "No Bars"), kMissing);
  EXPECT_EQ(NumRecords(kServer, db, "No Bars", 0, 1e6), 0);
  // For a security with no bars, GetDates still returns 1 and writes nothing. two[0] still holds d
  // + 1 from the call above.
  EXPECT_EQ(GetDates(kServer, db, "No Bars", 0, 1e6, two.data(), 4), 1);
  EXPECT_EQ(two[0], d + 1);
  EXPECT_EQ(GetRecordDate(kServer, db, "No Bars", 0), kMissing);
  // Record indexes run from 0 to 9 for ten bars, so 10 and -1 yield kMissing.
  EXPECT_EQ(GetRecordDate(kServer, db, "Ten Bars", 10), kMissing);
  EXPECT_EQ(GetRecordDate(kServer, db, "Ten Bars", -1), kMissing);
  EXPECT_EQ(GetRecordDate(kServer, db, "Ten Bars", 9), d + 9);
}

TEST_F(QuotesPlusDriverTest, EveryReadSelectsTheSymbolFirstAndAsksTheBarsByIndex) {
  state_->securities = {fakeqp::MakeSecurity("LONG", "Long History", 2, 250, 30000)};
  Open();
  // Listing the databases walks all symbols with mask 255. For each symbol it reads the symbol,
  // then its company name.
  EXPECT_EQ(TakeCalls(), (Names{"Symbols put 2 255", "Symbols put 3 0", "Symbols call 4", "Symbols get 1",
                                "Company put 1 LONG", "Company call 3", "Symbols call 5"}));
  ASSERT_EQ(OpenDatabase(kServer, "All Stocks"), 1);
  // Opening "All Stocks" walks again with mask 14, which covers types 2, 4 and 8.
  EXPECT_EQ(TakeCalls(), (Names{"Symbols put 2 14", "Symbols put 3 0", "Symbols call 4", "Symbols get 1",
                                "Company put 1 LONG", "Company call 3", "Symbols call 5"}));
  // Every read starts by selecting the symbol, putting both settings to 0 and asking for the bar
  // count.
  const Names select = {"Price put 1 LONG", "Price put 2 0", "Price put 3 0", "Price get 12"};
  const auto selected = [&](Names calls) {
    calls.insert(calls.begin(), select.begin(), select.end());
    return calls;
  };
  EXPECT_EQ(FirstDateTime(kServer, "All Stocks", "Long History"), 30000);
  // With 250 bars the oldest is index 1 - 250 = -249, and the newest, read by LastDateTime, is 0.
  EXPECT_EQ(TakeCalls(), selected({"Price call 10 -249"}));
  EXPECT_EQ(LastDateTime(kServer, "All Stocks", "Long History"), 30249);
  EXPECT_EQ(TakeCalls(), selected({"Price call 10 0"}));

  // "Close" is id 5; the name in lower case is no column.
  double value = -1;
  // Column names are case-sensitive. The failed read leaves the output untouched.
  EXPECT_EQ(GetColumn(kServer, "All Stocks", "Long History", "close", 30249, 30249, &value, 1), 0);
  EXPECT_EQ(value, -1);
  TakeCalls();
  EXPECT_EQ(GetColumn(kServer, "All Stocks", "Long History", "Close", 30249, 30249, &value, 1), 1);
  // The last bar, row 249: 10 + 249 + 0.5 = 259.5, read through Close's id 5 at index 0.
  EXPECT_EQ(value, 259.5);
  const Names calls = TakeCalls();
  ASSERT_GE(calls.size(), 5u);
  EXPECT_EQ(Names(calls.begin(), calls.begin() + 4), select);
  EXPECT_EQ(calls.back(), "Price call 5 0");
  // The range costs a bisection, not a walk over 250 bars.
  EXPECT_LT(calls.size(), 25u);
}

TEST_F(QuotesPlusDriverTest, RecordsColumnsAndComments) {
  fakeqp::Security odd = fakeqp::MakeSecurity("ODD", "Odd Volumes", 2, 3, 40000);
  odd.doubleVolumes = true;
  // Bar 1 is dated 40001, and its Open becomes +infinity, which the fake returns as an empty
  // variant.
  odd.bars[1].values[0] = kMissing;
  fakeqp::Security acme = fakeqp::MakeSecurity(" AC1 ", "Acme", 2, 3, 40000);
  acme.exchange = "  NASDAQ ";
  state_->securities = {odd, acme};
  Open();
  const char* db = "All Stocks";
  ASSERT_EQ(OpenDatabase(kServer, db), 1);

  double record[6] = {-1, -1, -1, -1, -1, -1};
  EXPECT_EQ(GetRecord(kServer, db, "Odd Volumes", 40001, record, 6), 1);
  // Bar 1 holds High 12, Low 10, Close 11.5 and OI 51. Open comes back missing, and so does the
  // Volume that doubleVolumes returns as VT_R8.
  EXPECT_EQ(std::vector<double>(record, record + 6), (std::vector<double>{kMissing, 12, 10, 11.5, kMissing, 51}));
  double three[6] = {-1, -1, -1, -1, -1, -1};
  // A count of 3 limits the copy to Open, High and Low of bar 2 (12, 13, 11). The rest keep -1.
  EXPECT_EQ(GetRecord(kServer, db, "Acme", 40002, three, 3), 1);
  EXPECT_EQ(std::vector<double>(three, three + 6), (std::vector<double>{12, 13, 11, -1, -1, -1}));
  // A date between bars, or one after the last bar, finds no record.
  EXPECT_EQ(GetRecord(kServer, db, "Acme", 40001.5, record, 6), 0);
  EXPECT_EQ(GetRecord(kServer, db, "Acme", 50000, record, 6), 0);

  EXPECT_EQ(NumColumns(kServer, db, "Acme"), 6);
  char name[261] = "#";
  EXPECT_EQ(GetColumnName(kServer, db, "Acme", 5, name, sizeof name), 1);
  EXPECT_STREQ(name, "OI");
  // Columns run from 0 to 5, with OI last. An index out of range fails and empties the name
  // buffer.
  EXPECT_EQ(GetColumnName(kServer, db, "Acme", 6, name, sizeof name), 0);
  EXPECT_STREQ(name, "");
  EXPECT_EQ(GetColumnName(kServer, db, "Acme", -1, name, sizeof name), 0);

  EXPECT_EQ(NumComments(kServer, db, "Acme"), 3);
  const Names comments = {"Symbol", "Frame", "Exchange"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(GetCommentName(kServer, db, "Acme", i, name, sizeof name), 1);
    EXPECT_EQ(name, comments[std::size_t(i)]);
  }
  EXPECT_EQ(GetCommentName(kServer, db, "Acme", 3, name, sizeof name), 0);
  // Both the symbol " AC1 " and the exchange "  NASDAQ " come back trimmed. "Frame" is always
  // "Day".
  EXPECT_EQ(Comment(db, "Acme", "Symbol"), "AC1");
  EXPECT_EQ(Comment(db, "Acme", "Exchange"), "NASDAQ");
  EXPECT_EQ(Comment(db, "Acme", "Frame"), "Day");
  EXPECT_EQ(Comment(db, "Odd Volumes", "Frame"), "Day");
  int result = -1;
  // Comment names are case-sensitive, and an unknown table also fails with an emptied buffer.
  EXPECT_EQ(Comment(db, "Acme", "frame", &result), "");
  EXPECT_EQ(result, 0);
  EXPECT_EQ(Comment(db, "Nobody", "Frame", &result), "");
  EXPECT_EQ(result, 0);
}

TEST_F(QuotesPlusDriverTest, CloseServerKeepsTheListsAndOpenServerReconnects) {
  state_->securities = {fakeqp::MakeSecurity("AC1", "Acme", 2, 3, 40000)};
  WriteList("Mine.lst", "AC1\n");
  Open();
  ASSERT_EQ(OpenDatabase(kServer, "Mine"), 1);
  const Names databases = Databases();
  EXPECT_EQ(CloseServer(kServer), 1);
  // After CloseServer the database names and each list's table names are still answered. Opening
  // tables and reading data wait for OpenServer.
  EXPECT_EQ(Databases(), databases);
  EXPECT_EQ(Tables("Mine"), Names{"Acme"});
  EXPECT_EQ(OpenTable(kServer, "Mine", "Acme"), -1);  // no catalogue while closed
  EXPECT_EQ(FirstDateTime(kServer, "Mine", "Acme"), kMissing);
  EXPECT_EQ(OpenServer(kServer), 1);
  EXPECT_EQ(Databases(), databases);
  EXPECT_EQ(OpenTable(kServer, "Mine", "Acme"), 1);
  EXPECT_EQ(FirstDateTime(kServer, "Mine", "Acme"), 40000);
}

TEST_F(QuotesPlusDriverTest, AnAutomationErrorWhileListingKeepsWhatWasRead) {
  state_->securities = {fakeqp::MakeSecurity("A", "Alpha", 2, 3, 40000), fakeqp::MakeSecurity("B", "Beta", 2, 3, 40000),
                        fakeqp::MakeSecurity("C", "Gamma", 2, 3, 40000)};
  // The third advance raises an automation error after Alpha and Beta have been read.
  state_->failEnumerationAfter = 2;
  Open();
  ASSERT_EQ(OpenDatabase(kServer, "All Stocks"), 1);
  EXPECT_EQ(Tables("All Stocks"), (Names{"Alpha", "Beta"}));
  // Beta, kept from before the error, still reads all 3 of its bars.
  EXPECT_EQ(NumRecords(kServer, "All Stocks", "Beta", 0, 1e6), 3);
}

TEST_F(QuotesPlusDriverTest, AnAutomationErrorWhileReadingIsCaughtAtTheBoundary) {
  fakeqp::Security broken = fakeqp::MakeSecurity("BRK", "Broken", 2, 3, 40000);
  broken.failCount = true;
  state_->securities = {broken};
  Open();
  ASSERT_EQ(OpenDatabase(kServer, "All Stocks"), 1);
  EXPECT_EQ(OpenTable(kServer, "All Stocks", "Broken"), 1);  // opening asks QuotesPlus nothing
  // get_Count fails for this security. Date queries answer kMissing, while NumRecords and GetDates
  // report NV_DRIVER_EXCEPTION and leave the buffer untouched.
  EXPECT_EQ(FirstDateTime(kServer, "All Stocks", "Broken"), kMissing);
  EXPECT_EQ(GetRecordDate(kServer, "All Stocks", "Broken", 0), kMissing);
  EXPECT_EQ(NumRecords(kServer, "All Stocks", "Broken", 0, 1e6), NV_DRIVER_EXCEPTION);
  double dates[2] = {-1, -1};
  EXPECT_EQ(GetDates(kServer, "All Stocks", "Broken", 0, 1e6, dates, 2), NV_DRIVER_EXCEPTION);
  EXPECT_EQ(dates[0], -1);
  // The driver stays usable.
  EXPECT_EQ(Comment("All Stocks", "Broken", "Frame"), "Day");
}

TEST_F(QuotesPlusDriverTest, AMissingListFolderFailsTheOpen) {
  // With no LISTS folder, OpenServer fails, but the 13 fixed lists are still reported.
  fs::remove_all(dataDir_ / "LISTS");
  state_->securities = {fakeqp::MakeSecurity("A", "Alpha", 2, 3, 40000)};
  ASSERT_FALSE(fakeqp::RegisterFake());
  EXPECT_EQ(OpenServer(kServer), 0);
  EXPECT_EQ(NumDatabases(kServer), 13);  // the fixed lists are there
}

}  // namespace
