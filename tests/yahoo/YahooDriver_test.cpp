// Yahoo.so loaded by the data manager: what the driver interface answers for companies cached or
// not, without a symbol, for an exchange without its table, with the built catalog in its default
// place, and without a quote host.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "libs/dtmgr/NvDtMgr.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/NvTestSupport.h"
#include "tests/support/YahooTestCatalog.h"

namespace {

// Upper end of every date range below, so the count or read has no upper limit.
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr const char* kServer = "Yahoo";
constexpr const char* kExchange = "Main";

// Served, newest day first, for every quote request; day serials run from 36528 for 2000-01-03 to
// 36532 for 2000-01-07, with each price equal to its day's position.
const char* const kBody =
    "Date,Open,High,Low,Close,Volume\n"
    "2000-01-07,5,5,5,5,500\n"
    "2000-01-06,4,4,4,4,400\n"
    "2000-01-05,3,3,3,3,300\n"
    "2000-01-04,2,2,2,2,200\n"
    "2000-01-03,1,1,1,1,100\n";

// The buffer is filled with '#' before the call, so bytes the getter leaves unwritten show up in
// the result. The getter's return value is ignored.
std::string Name(const std::function<int(char*, int)>& get) {
  char buffer[300];
  std::memset(buffer, '#', sizeof buffer);
  get(buffer, sizeof buffer);
  return buffer;
}

class YahooDriverTest : public testing::Test {
 protected:
  // Each test gets its own folder and registry. The catalog has two exchanges: Main, with one
  // company that has a symbol and one without, and Empty, with no companies.
  void SetUp() override {
    folder_ = nvtest::TestFolder();
    setenv("NV_REGISTRY_PATH", (folder_ / "registry.db").c_str(), 1);
    nvtest::WriteYahooCatalog((folder_ / "catalog.mdb").string(),
                              {{kExchange, "MN", "Here", "", {{"Quoted", "QQ"}, {"Unlisted", std::nullopt}}},
                               {"Empty", "EM", "There", "", {}, false}});
    // Pointing Host at the loopback server lets the tests count every request the driver makes.
    nvtest::WriteYahooSetting("Host", http_.BaseUrl().c_str());
    nvtest::WriteYahooSetting("CatalogPath", (folder_ / "catalog.mdb").c_str());
    nvtest::WriteYahooSetting("CachePath", (folder_ / "cache.mdb").c_str());
    ASSERT_EQ(OpenModule(YAHOO_DRIVER), 1);
  }
  // The server is closed before the module is unloaded.
  void TearDown() override {
    CloseServer(kServer);
    CloseModule(nullptr);
  }
  // The server must be open before its database.
  void Open() {
    ASSERT_EQ(OpenServer(kServer), 1);
    ASSERT_EQ(OpenDatabase(kServer, kExchange), 1);
  }

  std::filesystem::path folder_;
  std::string body_ = kBody;
  // Each request gets 200 and the current body_, so a test may replace body_ before the first
  // fetch.
  nvtest::LoopbackHttpServer http_{[this](const nvtest::HttpRequest&) { return nvtest::HttpResponse{200, body_, {}}; }};
};

TEST_F(YahooDriverTest, CompaniesAnswerByWhetherTheyHaveASymbolAndAreCached) {
  Open();
  // The two companies of Main.
  EXPECT_EQ(NumTables(kServer, kExchange), 2);
  // Without a symbol: -1, and no request.
  EXPECT_EQ(OpenTable(kServer, kExchange, "Unlisted"), -1);
  EXPECT_EQ(NumRecords(kServer, kExchange, "Unlisted", 0, kInf), -1);
  EXPECT_EQ(NumColumns(kServer, kExchange, "Unlisted"), -1);
  // Known but not cached yet: the five fixed columns, nothing downloaded.
  EXPECT_EQ(NumColumns(kServer, kExchange, "Quoted"), 5);
  std::vector<std::string> columns;
  for (int i = 0; i <= 5; ++i)
    columns.push_back(Name([&](char* b, int n) { return GetColumnName(kServer, kExchange, "Quoted", i, b, n); }));
  // Index 5 is past the five columns and gives an empty name.
  EXPECT_EQ(columns, (std::vector<std::string>{"Open", "High", "Low", "Close", "Volume", ""}));
  EXPECT_EQ(NumRecords(kServer, kExchange, "Quoted", 0, kInf), 0);
  // A table never opened cannot be closed.
  EXPECT_EQ(CloseTable(kServer, kExchange, "Quoted"), -1);
  EXPECT_TRUE(http_.Requests().empty());

  // Opening a known company fetches its history once.
  ASSERT_EQ(OpenTable(kServer, kExchange, "Quoted"), 1);
  EXPECT_EQ(http_.Requests().size(), 1u);
  EXPECT_EQ(FirstDateTime(kServer, kExchange, "Quoted"), 36528);
  EXPECT_EQ(NumRecords(kServer, kExchange, "Quoted", 0, kInf), 5);
  // 36529 to 36531 takes in both ends: 01-04, 01-05 and 01-06.
  EXPECT_EQ(NumRecords(kServer, kExchange, "Quoted", 36529, 36531), 3);  // counted within the range
  double dates[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
  EXPECT_NE(GetDates(kServer, kExchange, "Quoted", 36529, 36531, dates, 8), 0);
  // Dates come back oldest first, though the body lists them newest first; the fourth slot is not
  // written.
  EXPECT_EQ(std::vector<double>(dates, dates + 4), (std::vector<double>{36529, 36530, 36531, -1}));
  double closes[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
  EXPECT_NE(GetColumn(kServer, kExchange, "Quoted", "Close", 36530, kInf, closes, 8), 0);
  // From 36530 (01-05) onward the closes are 3, 4 and 5.
  EXPECT_EQ(std::vector<double>(closes, closes + 4), (std::vector<double>{3, 4, 5, -1}));
  EXPECT_EQ(http_.Requests().size(), 1u);  // the rest came from the cache
  EXPECT_EQ(Name([](char* b, int n) { return GetCommentText(kServer, kExchange, "Quoted", "Frame", b, n); }), "Day");
  EXPECT_EQ(CloseTable(kServer, kExchange, "Quoted"), 1);
}

// A column name that does not fit MaxColumnName would come back cut and name no column: it is given
// back as no name, and still reads by its whole name.
TEST_F(YahooDriverTest, ColumnNamesBeyondTheLimitAreGivenAsNoName) {
  // The first name has 29 characters and the second 32; Date is not counted as a column.
  body_ = "Date,Close Adjusted For All Splits,Close Adjusted For All Dividends\n2000-01-03,1,2\n";
  Open();
  ASSERT_EQ(OpenTable(kServer, kExchange, "Quoted"), 1);
  ASSERT_EQ(MaxColumnName(kServer, kExchange, "Quoted"), 30);
  ASSERT_EQ(NumColumns(kServer, kExchange, "Quoted"), 2);
  char name[300];
  // A 30-byte buffer holds 29 characters and the terminator.
  EXPECT_EQ(GetColumnName(kServer, kExchange, "Quoted", 0, name, 30), 1);
  EXPECT_STREQ(name, "Close Adjusted For All Splits");  // 29 characters fit
  // 32 characters do not fit within the limit, so the name is refused even with a large buffer.
  EXPECT_EQ(GetColumnName(kServer, kExchange, "Quoted", 1, name, sizeof name), 0);
  EXPECT_STREQ(name, "");
  double value = 0;
  // Reading by the whole name still reaches the column.
  EXPECT_NE(GetColumn(kServer, kExchange, "Quoted", "Close Adjusted For All Dividends", 0, kInf, &value, 1), 0);
  EXPECT_EQ(value, 2);
}

TEST_F(YahooDriverTest, AnExchangeWithoutItsTableGetsOneAndANullTableRemovesTheExchange) {
  Open();
  ASSERT_EQ(NumDatabases(kServer), 2);
  EXPECT_EQ(OpenDatabase(kServer, "Empty"), 1);
  EXPECT_EQ(NumTables(kServer, "Empty"), 0);
  // A null table on an exchange with no tables answers 0 and removes the exchange. The count then
  // drops from 2 to 1, and Empty answers -1 afterwards.
  EXPECT_EQ(CloseTable(kServer, "Empty", nullptr), 0);
  EXPECT_EQ(NumDatabases(kServer), 1);
  EXPECT_EQ(NumTables(kServer, "Empty"), -1);
}

TEST_F(YahooDriverTest, WithoutAHostTablesAnswerFromTheCacheAndTheLogSaysWhy) {
  // The Host setting is removed before the server is opened.
  nvtest::WriteYahooSetting("Host", nullptr);
  Open();
  // 0 rather than -1: the company has a symbol, but there is nothing to load.
  EXPECT_EQ(OpenTable(kServer, kExchange, "Quoted"), 0);  // nothing cached, nothing fetched
  EXPECT_EQ(NumRecords(kServer, kExchange, "Quoted", 0, kInf), 0);
  EXPECT_TRUE(http_.Requests().empty());
  // The log lies in "Log" beside the calling program and is named after it.
  const auto log = nvtest::ProgramFolder() / "Log" / "yahoo_driver_test.txt";
  std::ifstream in(log);
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(text.find("no quote host is set"), std::string::npos) << log;
}

TEST_F(YahooDriverTest, TheBuiltCatalogLiesInDataBesideTheDriverFolder) {
  // Without CatalogPath, the catalog built with the driver is read; its four exchanges come back
  // in this order.
  nvtest::WriteYahooSetting("CatalogPath", nullptr);
  ASSERT_EQ(OpenServer(kServer), 1);
  std::vector<std::string> exchanges;
  for (int i = 0; i < NumDatabases(kServer); ++i)
    exchanges.push_back(Name([&](char* b, int n) { return GetDatabaseName(kServer, i, b, n); }));
  EXPECT_EQ(exchanges, (std::vector<std::string>{"London Stock Exchange", "New York Stock Exchange",
                                                 "Toronto Stock Exchange", "Xetra"}));
  ASSERT_EQ(OpenDatabase(kServer, "London Stock Exchange"), 1);
  // The Full Symbol comment gives the company's symbol with its exchange suffix.
  EXPECT_EQ(Name([](char* b, int n) {
              return GetCommentText(kServer, "London Stock Exchange", "BP plc", "Full Symbol", b, n);
            }),
            "BP.L");
}

}  // namespace
