// TeleChartDrv.so loaded by the data manager, reading the fake TeleChart component registered in
// the test's registry store.
#include "libs/dtmgr/NvDtMgr.h"
#include "platform/oledate/OleDate.h"
#include "tests/support/NvTestSupport.h"
#include "tests/telechart/FakeTeleChartControl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

// Server name passed to every driver call; kDb is the database name the helpers use, while
// OpenDatabase accepts any name, as a test below shows.
constexpr const char* kServer = "TeleChart";
constexpr const char* kDb = "All symbols";
// Value the date queries return when a table has no bars in memory or no dates cached, and after a
// failed load.
constexpr double kMissing = std::numeric_limits<double>::infinity();
using Names = std::vector<std::string>;

// Turns a calendar day at midnight into the day number the driver reports for bars, so Date(2004,
// 1, 2) is compared against the first bar's date.
double Date(int y, int m, int d) { return *ole::FromDateTime({y, m, d, 0, 0, 0}); }

class TeleChartDriverTest : public ::testing::Test {
 protected:
  // A fresh registry is made before the fake is reset, so each test starts with no registration,
  // no securities and an empty call log; the module must load from DataDrv beside the program.
  void SetUp() override {
    registry_.emplace();
    state_ = &faketc::ResetFake();
    const std::string driver = (nvtest::ProgramFolder() / "DataDrv" / "TeleChartDrv.so").string();
    ASSERT_EQ(OpenModule(driver.c_str()), 1);
  }
  // Releases things in reverse order: server, then module, then the registry, so no registration
  // carries over into the next test.
  void TearDown() override {
    CloseServer(kServer);
    CloseModule(nullptr);
    registry_.reset();
  }

  // RegisterFake reports success as false. Callers fill state_->securities first, because opening
  // without securities fails.
  void Open() {
    ASSERT_FALSE(faketc::RegisterFake());
    ASSERT_EQ(OpenServer(kServer), 1);
  }
  // Walks indexes 0 to NumTables; a name whose GetTableName returns 0 is skipped rather than added
  // as an empty entry.
  static Names Tables() {
    Names names;
    char name[261];
    for (int i = 0; i < NumTables(kServer, kDb); ++i)
      if (GetTableName(kServer, kDb, i, name, sizeof name)) names.emplace_back(name);
    return names;
  }
  // The buffer starts as "#", so a result of "" shows that the driver cleared it. The driver's
  // return code goes out through result when that pointer is given.
  static std::string Comment(const char* table, const char* comment, int* result = nullptr) {
    char text[261] = "#";
    const int r = GetCommentText(kServer, kDb, table, comment, text, sizeof text);
    if (result) *result = r;
    return text;
  }
  // Counts logged calls that start with prefix, since rfind at 0 only matches there; for example
  // "Name " counts one name read per id.
  long Calls(const std::string& prefix) const {
    return std::count_if(state_->calls.begin(), state_->calls.end(),
                         [&](const std::string& call) { return call.rfind(prefix, 0) == 0; });
  }

  // Held in an optional so SetUp can build it fresh and TearDown can destroy it before the next
  // test.
  std::optional<nvtest::TestRegistry> registry_;
  // Points at the fake's shared state. Tests set securities, connected, lowerBound and extraIds,
  // and read calls.
  faketc::State* state_ = nullptr;
};

// No fake is registered, so there is no component to reach and no database appears.
TEST_F(TeleChartDriverTest, NothingRegisteredIsNotInstalled) {
  EXPECT_EQ(OpenServer(kServer), 0);
  EXPECT_EQ(NumDatabases(kServer), 0);
}

// Registered once; the first open fails because the component is not connected, the second because
// it has no securities.
TEST_F(TeleChartDriverTest, NotConnectedOrWithoutSecuritiesDoesNotOpen) {
  state_->securities = {faketc::MakeSecurity(1, "A", "Alpha", 3, 40000)};
  state_->connected = false;
  ASSERT_FALSE(faketc::RegisterFake());
  EXPECT_EQ(OpenServer(kServer), 0);
  EXPECT_EQ(NumDatabases(kServer), 0);
  state_->connected = true;
  state_->securities.clear();
  EXPECT_EQ(OpenServer(kServer), 0);
  EXPECT_EQ(NumDatabases(kServer), 0);
}

// Registration is followed by removal of the ProgIds, yet the open succeeds and the security is
// listed.
TEST_F(TeleChartDriverTest, TheClassIdServesWhenTheProgIdIsGone) {
  state_->securities = {faketc::MakeSecurity(1, "A", "Alpha", 3, 40000)};
  ASSERT_FALSE(faketc::RegisterFake());
  faketc::RemoveProgIds();
  EXPECT_EQ(OpenServer(kServer), 1);
  EXPECT_EQ(Tables(), Names{"Alpha"});
}

// The stock is listed before the index, so tables keep the component's order; the unnamed security
// "X" is dropped.
TEST_F(TeleChartDriverTest, SecuritiesBecomeTablesWithTheirComments) {
  faketc::Security index = faketc::MakeSecurity(11, "SPX", "S&P 500", 3, 40000);
  index.exchange = 4;
  index.category = 2;
  index.optionable = true;
  index.active = false;
  faketc::Security stock = faketc::MakeSecurity(12, "GE", "General Electric", 3, 40000);
  stock.exchange = 2;
  stock.category = 4;
  state_->securities = {stock, index, faketc::MakeSecurity(13, "X", "", 3, 40000)};
  Open();
  EXPECT_EQ(NumDatabases(kServer), 1);
  EXPECT_EQ(Tables(), (Names{"General Electric", "S&P 500"}));  // a security without a name is left out
  EXPECT_EQ(OpenDatabase(kServer, kDb), 1);
  EXPECT_EQ(OpenDatabase(kServer, "Other"), 1);  // any name: there is nothing to open
  EXPECT_EQ(CloseDatabase(kServer, "Other"), 1);

  // The seven comment names come in alphabetical order; index 7 is past the end, returns 0 and
  // empties the buffer.
  EXPECT_EQ(NumComments(kServer, kDb, "S&P 500"), 7);
  const Names comments = {"Category", "Exchange", "Frame", "IsActive", "Optionable", "Symbol", "Warden Number"};
  char name[261] = "#";
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(GetCommentName(kServer, kDb, "S&P 500", i, name, sizeof name), 1);
    EXPECT_EQ(name, comments[std::size_t(i)]);
  }
  EXPECT_EQ(GetCommentName(kServer, kDb, "S&P 500", 7, name, sizeof name), 0);
  EXPECT_STREQ(name, "");

  int result = -1;
  // Exchange code 4 gives empty text with result 1, while code 2 gives "AMEX". Flags read as "1"
  // or "0", the Warden Number is the id, and lower-case "symbol" is unknown and returns 0.
  EXPECT_EQ(Comment("S&P 500", "Exchange", &result), "");  // code 4 names no exchange
  EXPECT_EQ(result, 1);
  EXPECT_EQ(Comment("S&P 500", "Category"), "Index");
  EXPECT_EQ(Comment("S&P 500", "Optionable"), "1");
  EXPECT_EQ(Comment("S&P 500", "IsActive"), "0");
  EXPECT_EQ(Comment("S&P 500", "Symbol"), "SPX");
  EXPECT_EQ(Comment("S&P 500", "Warden Number"), "11");
  EXPECT_EQ(Comment("S&P 500", "Frame"), "Day");
  EXPECT_EQ(Comment("General Electric", "Exchange"), "AMEX");
  EXPECT_EQ(Comment("General Electric", "Category"), "Industry Group Average");
  EXPECT_EQ(Comment("General Electric", "Optionable"), "0");
  EXPECT_EQ(Comment("General Electric", "symbol", &result), "");
  EXPECT_EQ(result, 0);

  // Each comment member took the id by reference; the arrays were asked for by name.
  EXPECT_EQ(state_->calls[0], "Connected");
  // Name was read for all 3 securities, but Symbol only for the 2 that have a name.
  EXPECT_EQ(state_->calls[1], "GetIDsOfNames GetSymbols 2048");
  EXPECT_EQ(state_->calls[2], "GetSymbols");
  EXPECT_EQ(Calls("Name "), 3);
  EXPECT_EQ(Calls("Symbol "), 2);
}

// The bars arrive newest first and include 20040231, which is no real day; each bar holds date,
// open, high, low, close and volume.
TEST_F(TeleChartDriverTest, BarsLoadOnFirstUseOldestFirst) {
  faketc::Security s{5,
                     "ACME",
                     "Acme",
                     1,
                     1,
                     false,
                     true,
                     {{20040106, 13, 14, 12, 13.5f, 300},
                      {20040105, 12, 13, 11, 12.5f, 200},
                      {20040231, 99, 99, 99, 99, 99},  // no such day
                      {20040102, 11, 12, 10, 11.5f, 100}}};
  state_->securities = {s, faketc::MakeSecurity(6, "NONE", "No Bars", 0, 40000)};
  state_->lowerBound = 0;  // read from the lower bound the component gives, whatever it is
  Open();
  // Merely opening does not load bars: the first GetDates does.
  EXPECT_EQ(FirstDateTime(kServer, kDb, "Acme"), kMissing);  // nothing loaded yet
  EXPECT_EQ(Calls("GetPrices"), 0);
  const double first = Date(2004, 1, 2);
  std::vector<double> dates(4, -1);
  // Four slots for three valid bars (2, 5 and 6 January). The fourth slot stays -1, and the
  // invalid date is skipped.
  EXPECT_NE(GetDates(kServer, kDb, "Acme", first, Date(2004, 1, 6), dates.data(), 4), 0);  // loads
  EXPECT_EQ(dates, (std::vector<double>{first, Date(2004, 1, 5), Date(2004, 1, 6), -1}));
  // The load asks for id 5 and at most 15000 bars, the same cap the oversize test checks.
  EXPECT_EQ(state_->calls.back(), "GetPrices 5 15000");
  EXPECT_EQ(FirstDateTime(kServer, kDb, "Acme"), first);
  EXPECT_EQ(LastDateTime(kServer, kDb, "Acme"), Date(2004, 1, 6));
  EXPECT_EQ(GetRecordDate(kServer, kDb, "Acme", 0), first);
  double record[5] = {};
  // The 5 January bar comes out as open, high, low, close, volume: 12, 13, 11, 12.5, 200.
  EXPECT_EQ(GetRecord(kServer, kDb, "Acme", Date(2004, 1, 5), record, 5), 1);
  EXPECT_EQ(std::vector<double>(record, record + 5), (std::vector<double>{12, 13, 11, 12.5, 200}));
  std::vector<double> volumes(3, -1);
  EXPECT_NE(GetColumn(kServer, kDb, "Acme", "Volume", first, Date(2004, 1, 6), volumes.data(), 3), 0);
  EXPECT_EQ(volumes, (std::vector<double>{100, 200, 300}));
  // Every read after the first one used that single load.
  EXPECT_EQ(Calls("GetPrices"), 1);

  // Closing drops the bars; the cached dates stay.
  EXPECT_EQ(CloseTable(kServer, kDb, "Acme"), 1);
  // The first date and the count of 3 are answered from the cached dates without a new GetPrices;
  // OpenTable then loads again, which makes 2 loads.
  EXPECT_EQ(FirstDateTime(kServer, kDb, "Acme"), first);
  EXPECT_EQ(NumRecords(kServer, kDb, "Acme", first, Date(2004, 1, 6)), 3);  // the cached count
  EXPECT_EQ(Calls("GetPrices"), 1);
  EXPECT_EQ(OpenTable(kServer, kDb, "Acme"), 1);
  EXPECT_EQ(Calls("GetPrices"), 2);

  // A security with no bars cannot open and gives no dates; an unknown name gives -1 for both open
  // and close.
  EXPECT_EQ(OpenTable(kServer, kDb, "No Bars"), 0);
  EXPECT_EQ(GetDates(kServer, kDb, "No Bars", 0, 1e6, dates.data(), 4), 0);
  EXPECT_EQ(GetRecordDate(kServer, kDb, "No Bars", 0), kMissing);
  EXPECT_EQ(OpenTable(kServer, kDb, "Nobody"), -1);
  EXPECT_EQ(CloseTable(kServer, kDb, "Nobody"), -1);
}

// Both securities are listed under "Twin", but a lookup by name reaches the later one, id 2 with
// symbol NEW, along with its close.
TEST_F(TeleChartDriverTest, ASharedNameReachesTheLaterSecurity) {
  state_->securities = {faketc::MakeSecurity(1, "OLD", "Twin", 2, 40000, 10),
                        faketc::MakeSecurity(2, "NEW", "Twin", 2, 40000, 50)};
  Open();
  EXPECT_EQ(Tables(), (Names{"Twin", "Twin"}));
  EXPECT_EQ(Comment("Twin", "Symbol"), "NEW");
  double close = -1;
  EXPECT_NE(GetColumn(kServer, kDb, "Twin", "Close", 40000, 40000, &close, 1), 0);
  EXPECT_EQ(close, 50.5);
  // Opening again adds nothing: both names are present.
  EXPECT_EQ(CloseServer(kServer), 1);
  EXPECT_EQ(OpenServer(kServer), 1);
  EXPECT_EQ(Tables(), (Names{"Twin", "Twin"}));
}

// 15010 bars ending at day 45000 and 15001 ids in all. Only 15000 names are read, and only the
// newest 15000 bars are kept: the first is 45000 - 14999 = 30001.
TEST_F(TeleChartDriverTest, OversizeAnswersAreCutTo15000) {
  state_->securities = {faketc::MakeSecurity(1, "LONG", "Long History", 15010, 45000)};
  state_->extraIds = 15000;  // 15001 ids in all
  Open();
  EXPECT_EQ(Calls("Name "), 15000);
  EXPECT_EQ(Calls("Name 914999"), 0);
  EXPECT_EQ(OpenTable(kServer, kDb, "Long History"), 1);
  EXPECT_EQ(NumRecords(kServer, kDb, "Long History", 0, 1e6), 15000);
  EXPECT_EQ(FirstDateTime(kServer, kDb, "Long History"), 45000 - 14999);  // the newest 15000
  EXPECT_EQ(LastDateTime(kServer, kDb, "Long History"), 45000);
}

// Once the component no longer knows the id, loading throws. The driver returns
// NV_DRIVER_EXCEPTION and leaves the buffer untouched, and the date queries fall back to kMissing.
TEST_F(TeleChartDriverTest, AComponentErrorWhileLoadingIsCaughtAtTheBoundary) {
  state_->securities = {faketc::MakeSecurity(1, "A", "Alpha", 3, 40000)};
  Open();
  state_->securities.clear();  // the component no longer knows the id
  EXPECT_EQ(OpenTable(kServer, kDb, "Alpha"), NV_DRIVER_EXCEPTION);
  double dates[2] = {-1, -1};
  EXPECT_EQ(GetDates(kServer, kDb, "Alpha", 0, 1e6, dates, 2), NV_DRIVER_EXCEPTION);
  EXPECT_EQ(dates[0], -1);
  EXPECT_EQ(GetRecordDate(kServer, kDb, "Alpha", 0), kMissing);
  EXPECT_EQ(FirstDateTime(kServer, kDb, "Alpha"), kMissing);
  state_->securities = {faketc::MakeSecurity(1, "A", "Alpha", 3, 40000)};
  EXPECT_EQ(OpenTable(kServer, kDb, "Alpha"), 1);  // nothing half-loaded stayed behind
  EXPECT_EQ(NumRecords(kServer, kDb, "Alpha", 0, 1e6), 3);
}

// Closing the server keeps the table list and Alpha's loaded bars; record 2 is the newest, day
// 40000. Beta, never loaded, can open again only after OpenServer.
TEST_F(TeleChartDriverTest, CloseServerKeepsTablesAndLoadedBars) {
  state_->securities = {faketc::MakeSecurity(1, "A", "Alpha", 3, 40000),
                        faketc::MakeSecurity(2, "B", "Beta", 3, 40000)};
  Open();
  ASSERT_EQ(OpenTable(kServer, kDb, "Alpha"), 1);
  EXPECT_EQ(CloseServer(kServer), 1);
  EXPECT_EQ(Tables(), (Names{"Alpha", "Beta"}));
  EXPECT_EQ(GetRecordDate(kServer, kDb, "Alpha", 2), 40000);
  EXPECT_EQ(OpenTable(kServer, kDb, "Beta"), 0);  // no component to load from
  EXPECT_EQ(Comment("Beta", "Symbol"), "B");
  EXPECT_EQ(OpenServer(kServer), 1);
  EXPECT_EQ(OpenTable(kServer, kDb, "Beta"), 1);
}

}  // namespace
