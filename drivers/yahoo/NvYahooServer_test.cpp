// The Yahoo server against a real HTTP server on loopback, with a fixed clock and a catalog
// written as another program leaves one.
#include "drivers/yahoo/NvYahooServer.h"

#include "drivers/framework/dao/NvTimeSeriesDaoTable.h"
#include "drivers/framework/util/DriverLog.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/NvTestSupport.h"
#include "tests/support/YahooTestCatalog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <limits>
#include <mutex>

namespace {

using nvtest::HttpRequest;
using nvtest::HttpResponse;

// The server's missing-date value, which also serves as an open from or to for Refresh and
// Download.
constexpr double kInf = std::numeric_limits<double>::infinity();
// OLE day numbers; k12Mar2024 + 1 is 13 March where the middle day of the body is checked.
constexpr double k12Mar2024 = 45363, k14Mar2024 = 45365, k15Mar2024 = 45366, k16Mar2024 = 45367;
constexpr const char* kNewYork = "New York";

// Newest first and with an Adj Close column, so an import must sort the rows, and it leaves six
// columns.
const char* const kThreeDays =
    "Date,Open,High,Low,Close,Volume,Adj Close\n"
    "2024-03-14,3,3.5,2.5,3.25,300,3.2\n"
    "2024-03-13,2,2.5,1.5,2.25,200,2.2\n"
    "2024-03-12,1,1.5,0.5,1.25,100,1.2\n";

// Each test gets a fresh folder, a catalog with three exchanges and a server opened on cache.mdb,
// with the clock at noon on 15 March 2024.
class YahooServerTest : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = nvtest::TestFolder();
    // New York has an empty suffix and a company without a symbol, London has the suffix L, and
    // Toronto has no companies.
    nvtest::WriteYahooCatalog(
        (folder_ / "catalog.mdb").string(),
        {{kNewYork,
          "NYSE",
          "USA",
          "",
          {{"Zeta Corp", "ZZ"}, {"Acme & Sons", "A&B C"}, {"No Symbol Inc", std::nullopt}, {"Alpha", "ALP"}}},
         {"London", "LSE", "United Kingdom", "L", {{"British Thing", "BT.A"}}},
         {"Toronto", "TSX", "Canada", "TO", {}, false}});
    OpenServer("cache.mdb");
  }

  void OpenServer(const std::string& cache) {
    // Close comes first so the new settings, above all another cache file, take effect, since Open
    // does nothing on an open server.
    server_.Close();
    yahoo::Settings settings;
    settings.host = http_.BaseUrl();
    settings.catalogPath = (folder_ / "catalog.mdb").string();
    settings.cachePath = (folder_ / cache).string();
    settings.connectTimeoutSeconds = 2;
    settings.transferTimeoutSeconds = 5;
    server_.SetSettings(settings);
    // A failed ASSERT here ends only this helper, not the calling test.
    ASSERT_EQ(server_.Open(), 1);
    ASSERT_EQ(server_.Find(kNewYork)->Open(), 1);  // as OpenDatabase does
  }

  HttpResponse Reply(const HttpRequest& request) {
    // rfind at position 0 is a prefix test: any target under /moved answers the three days
    // whatever reply_ says, so followed redirects land on quotes.
    if (request.target.rfind("/moved", 0) == 0) return {200, kThreeDays, {}};
    return reply_(request);
  }

  // The cached series' dates and the values of one column.
  std::vector<double> Dates(const char* company) {
    NvTimeSeriesDaoTable* series = server_.FindCached(kNewYork, company);
    if (!series || !series->Open()) return {};
    // Slots are pre-filled with -1 and the range 0 .. 1e6 covers every date used, so a short read
    // shows up as -1.
    std::vector<double> dates(std::size_t(series->NumRecords()), -1);
    series->GetDates(0, 1e6, dates.data(), int(dates.size()));
    return dates;
  }
  std::vector<double> Column(const char* company, const char* column) {
    NvTimeSeriesDaoTable* series = server_.FindCached(kNewYork, company);
    if (!series || !series->Open()) return {};
    std::vector<double> values(std::size_t(series->NumRecords()), -1);
    series->GetColumn(column, 0, 1e6, values.data(), int(values.size()));
    return values;
  }
  std::string Comment(const char* series, const char* comment) {
    // An absent comment reads as "", so EXPECT_EQ can compare it directly.
    return server_.Cache().GetCommentText(series, comment).value_or("");
  }
  std::vector<std::string> Targets() {
    std::vector<std::string> targets;
    for (const HttpRequest& request : http_.Requests()) targets.push_back(request.target);
    return targets;
  }

  std::filesystem::path folder_;
  // The clock lambda reads now_ on every call, so a test moves time by assigning it.
  double now_ = k15Mar2024 + 0.5;
  std::function<HttpResponse(const HttpRequest&)> reply_ = [](const HttpRequest&) {
    return HttpResponse{200, kThreeDays, {}};
  };
  // http_ is declared before server_, so the server is destroyed before the HTTP server it talks
  // to.
  nvtest::LoopbackHttpServer http_{[this](const HttpRequest& request) { return Reply(request); }};
  NvYahooServer server_{[this] { return now_; }};
};

TEST_F(YahooServerTest, FirstReadAsksForTheWholeHistoryAndMarksTheSeries) {
  // No series exists yet, so the answer is +infinity before any download.
  EXPECT_EQ(server_.FirstDateTime(kNewYork, "Alpha"), kInf);
  ASSERT_EQ(server_.EnsureCached(kNewYork, "Alpha"), 1);
  const auto requests = http_.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "GET");
  // The empty series asks from day 0, 30 December 1899, to today; the query carries the start in
  // a, b, c and the end in d, e, f as month, day, year.
  EXPECT_EQ(requests[0].target, "/table.csv?a=12&b=30&c=1899&d=3&e=15&f=2024&s=ALP&y=0&g=d&ignore=.csv");
  EXPECT_EQ(requests[0].headers.at("accept"), "text/*");
  EXPECT_EQ(requests[0].headers.at("user-agent"), "Mozilla/4.0*");
  // Both marks are set, because the range started open and ended today.
  EXPECT_EQ(Comment("ALP", "FullLoaded"), "ALL");
  EXPECT_EQ(Comment("ALP", "LastTimeLoaded"), "2024-03-15");
  // Rows come back in date order, with 13 March written as k12Mar2024 + 1.
  EXPECT_EQ(Dates("Alpha"), (std::vector<double>{k12Mar2024, k12Mar2024 + 1, k14Mar2024}));
  EXPECT_EQ(Column("Alpha", "Close"), (std::vector<double>{1.25, 2.25, 3.25}));
  // The five download columns plus Adj Close.
  EXPECT_EQ(server_.FindCached(kNewYork, "Alpha")->NumColumns(), 6);
  EXPECT_EQ(server_.FirstDateTime(kNewYork, "Alpha"), k12Mar2024);
  EXPECT_EQ(server_.LastDateTime(kNewYork, "Alpha"), k14Mar2024);
}

TEST_F(YahooServerTest, TheSameUtcDayAsksNothingAndTheNextDayAsksFromTheLastCachedDate) {
  ASSERT_EQ(server_.EnsureCached(kNewYork, "Alpha"), 1);
  http_.ClearRequests();
  // At 0.99 it is still 15 March UTC, so LastTimeLoaded holds and FullLoaded stops the earlier
  // gap, and no request is made at all.
  now_ = k15Mar2024 + 0.99;
  EXPECT_EQ(server_.EnsureCached(kNewYork, "Alpha"), 1);
  EXPECT_EQ(server_.Refresh(kNewYork, "Alpha", kInf, kInf), 1);
  // A from earlier than the first cached day is skipped too, because the series is FullLoaded.
  EXPECT_EQ(server_.Refresh(kNewYork, "Alpha", k12Mar2024 - 100, k15Mar2024), 1);
  EXPECT_TRUE(Targets().empty());

  // On the next UTC day Refresh asks from the last cached day, 14 March, to 16 March, and the
  // reply's 15 March row is appended.
  now_ = k16Mar2024 + 0.01;
  reply_ = [](const HttpRequest&) { return HttpResponse{200, "Date,Close\n2024-03-15,4.25\n", {}}; };
  EXPECT_EQ(server_.Refresh(kNewYork, "Alpha", kInf, kInf), 1);
  EXPECT_EQ(Targets(),
            std::vector<std::string>{"/table.csv?a=3&b=14&c=2024&d=3&e=16&f=2024&s=ALP&y=0&g=d&ignore=.csv"});
  EXPECT_EQ(Column("Alpha", "Close"), (std::vector<double>{1.25, 2.25, 3.25, 4.25}));
  EXPECT_EQ(Comment("ALP", "LastTimeLoaded"), "2024-03-16");
}

TEST_F(YahooServerTest, EarlierHistoryIsFetchedOnlyUntilTheSeriesIsFullLoaded) {
  // A 500 fails the first download, yet EnsureCached still returns 1 with an empty, unmarked
  // series.
  reply_ = [](const HttpRequest&) { return HttpResponse{500, "", {}}; };
  ASSERT_EQ(server_.EnsureCached(kNewYork, "Alpha"), 1);  // the failed download leaves an empty series
  EXPECT_TRUE(Dates("Alpha").empty());
  EXPECT_EQ(Comment("ALP", "FullLoaded"), "");
  http_.ClearRequests();

  reply_ = [](const HttpRequest&) {
    return HttpResponse{200, "Date,Close\n2009-07-06,6\n2009-07-07,7\n2009-07-08,8\n", {}};
  };
  // The series is empty, so [40000, 40002] goes out as given and is not marked FullLoaded, because
  // it starts after kHistoryStart.
  EXPECT_EQ(server_.Refresh(kNewYork, "Alpha", 40000, 40002), 1);
  reply_ = [](const HttpRequest&) { return HttpResponse{200, "Date,Close\n2009-06-26,5\n", {}}; };
  // The first cached day is 40000 > 39990, so [39990, 40000] is asked; last 40002 is not before
  // 40001, so no newer request is made.
  EXPECT_EQ(server_.Refresh(kNewYork, "Alpha", 39990, 40001), 1);
  EXPECT_EQ(server_.FirstDateTime(kNewYork, "Alpha"), kInf);  // not the whole history yet
  // An open from means kHistoryStart, so [20000, 39990] is asked, and because it starts there it
  // sets FullLoaded.
  EXPECT_EQ(server_.Refresh(kNewYork, "Alpha", kInf, 40001), 1);
  // Now that the series is FullLoaded, even an earlier from asks nothing.
  EXPECT_EQ(server_.Refresh(kNewYork, "Alpha", 10000, 40001), 1);
  EXPECT_EQ(Targets(), (std::vector<std::string>{
                           "/table.csv?a=7&b=6&c=2009&d=7&e=8&f=2009&s=ALP&y=0&g=d&ignore=.csv",
                           "/table.csv?a=6&b=26&c=2009&d=7&e=6&f=2009&s=ALP&y=0&g=d&ignore=.csv",
                           "/table.csv?a=10&b=3&c=1954&d=6&e=26&f=2009&s=ALP&y=0&g=d&ignore=.csv",
                       }));
  EXPECT_EQ(Comment("ALP", "FullLoaded"), "ALL");
  EXPECT_EQ(Comment("ALP", "LastTimeLoaded"), "");  // no download reached today
  EXPECT_EQ(server_.FirstDateTime(kNewYork, "Alpha"), 39990);
  // The 26 June row returned for the history request falls inside the span and is only set again.
  EXPECT_EQ(Column("Alpha", "Close"), (std::vector<double>{5, 6, 7, 8}));
}

// A server that closes the connection early: without a Content-Length the cut body looks whole to
// HTTP. Newest-first, the older years would be lost for good behind "FullLoaded"; oldest-first, the
// cut last line would be stored as a wrong value. Nothing is imported and the next read asks again.
TEST_F(YahooServerTest, BodiesCutShortAreNotImported) {
  const std::string whole = kThreeDays;
  const struct {
    const char* what;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
  } cases[] = {
      {"newest first, cut inside a line", whole.substr(0, whole.size() - 12), {}},
      {"oldest first, cut inside the last line", "Date,Close\n2024-03-12,1.25\n2024-03-14,3.2", {}},
      {"fewer bytes than the Content-Length", whole, {{"Content-Length", std::to_string(whole.size() + 40)}}},
  };
  int run = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case uses its own cache file, so a failed case cannot leave rows behind for the next
    // one.
    OpenServer("cut" + std::to_string(++run) + ".mdb");
    reply_ = [&c](const HttpRequest&) { return HttpResponse{200, c.body, c.headers, true}; };
    // EnsureCached hides the failed download; Refresh on the still-empty series retries it with
    // the open range and reports the failure.
    ASSERT_EQ(server_.EnsureCached(kNewYork, "Alpha"), 1);
    EXPECT_EQ(server_.Refresh(kNewYork, "Alpha", kInf, kInf), 0);
    EXPECT_TRUE(Dates("Alpha").empty());
    EXPECT_EQ(Comment("ALP", "FullLoaded"), "");
    EXPECT_EQ(Comment("ALP", "LastTimeLoaded"), "");

    http_.ClearRequests();
    reply_ = [](const HttpRequest&) { return HttpResponse{200, kThreeDays, {}, true}; };
    // On the next read a whole body is asked for once and imported, and FullLoaded is set.
    EXPECT_EQ(server_.Refresh(kNewYork, "Alpha", kInf, kInf), 1);
    EXPECT_EQ(Targets().size(), 1u);
    EXPECT_EQ(Column("Alpha", "Close"), (std::vector<double>{1.25, 2.25, 3.25}));
    EXPECT_EQ(Comment("ALP", "FullLoaded"), "ALL");
  }
}

// A consent or error page sent with a success status ends without a line end too: the log says
// what came back rather than blaming a cut transfer.
TEST_F(YahooServerTest, AWebPageIsLoggedAsWhatItIs) {
  const std::filesystem::path log = folder_ / "yahoo-log.txt";
  // Log lines go to this file only while the path is set; the empty path afterwards ends file
  // logging before the file is read.
  SetLogFilePath(log.string().c_str());
  reply_ = [](const HttpRequest&) {
    // The mixed-case type with parameters must still count as HTML; the body also lacks a final
    // line end, which would otherwise be reported as cut short.
    return HttpResponse{
        200, "<!DOCTYPE html><html><body>Sign in</body></html>", {{"Content-Type", "Text/HTML; charset=utf-8"}}};
  };
  ASSERT_EQ(server_.EnsureCached(kNewYork, "Alpha"), 1);
  SetLogFilePath("");
  std::ifstream in(log);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("Yahoo: no quotes for ALP: the server answered a web page (Content-Type: Text/HTML; "
                      "charset=utf-8), not quotes"),
            std::string::npos)
      << text;
  // The web-page check runs before the line-end check, so no cut-transfer message appears.
  EXPECT_EQ(text.find("cut short"), std::string::npos) << text;
  EXPECT_TRUE(Dates("Alpha").empty());
}

TEST_F(YahooServerTest, BodiesAreImportedWholeOrNotAtAll) {
  const std::string header = "Date,Open,High,Low,Close,Volume\n";
  // The span 14–16 March allows 3 × 150 = 450 body bytes, which the 500 blank lines exceed.
  // "Bad.Name" is a column the cache refuses, failing the whole import. "n/a" keeps the row with a
  // +infinity close, and the 30 February line is skipped. In the last case 11 March goes before
  // the cache and the second 15 March line's close of 4.25 wins.
  const struct {
    const char* what;
    int status;
    std::string body;
    bool imported;
    std::vector<double> close;  // afterwards, dates 12, 13, 14 (and 15) March
  } cases[] = {
      {"no data", 200, "No data available\n", false, {1.25, 2.25, 3.25}},
      {"no prices", 200, header + "No Prices in this date range\n", false, {1.25, 2.25, 3.25}},
      {"not a quote table", 200, "<html><body>Moved</body></html>", false, {1.25, 2.25, 3.25}},
      {"404", 404, header + "2024-03-15,4,4.5,3.5,4.25,400\n", false, {1.25, 2.25, 3.25}},
      {"500", 500, header + "2024-03-15,4,4.5,3.5,4.25,400\n", false, {1.25, 2.25, 3.25}},
      {"longer than three days allow",
       200,
       header + std::string(500, '\n') + "2024-03-15,4,4.5,3.5,4.25,400\n",
       false,
       {1.25, 2.25, 3.25}},
      {"a column the cache refuses", 200, "Date,Close,Bad.Name\n2024-03-15,4.25,1\n", false, {1.25, 2.25, 3.25}},
      {"quoted comma", 200, header + "2024-03-15,\"4,0\",4.5,3.5,4.25,400\n", true, {1.25, 2.25, 3.25, 4.25}},
      {"CRLF",
       200,
       "Date,Open,High,Low,Close,Volume\r\n2024-03-15,4,4.5,3.5,4.25,400\r\n",
       true,
       {1.25, 2.25, 3.25, 4.25}},
      {"junk line", 200, header + "junk\n2024-03-15,4,4.5,3.5,4.25,400\n", true, {1.25, 2.25, 3.25, 4.25}},
      {"not a number", 200, header + "2024-03-15,4,4.5,3.5,n/a,400\n", true, {1.25, 2.25, 3.25, kInf}},
      {"bad date",
       200,
       header + "2024-02-30,9,9,9,9,9\n2024-03-15,4,4.5,3.5,4.25,400\n",
       true,
       {1.25, 2.25, 3.25, 4.25}},
      {"changed value", 200, header + "2024-03-14,3,3.5,2.5,3.5,300\n", true, {1.25, 2.25, 3.5}},
      {"a repeated and an earlier day",
       200,
       header + "2024-03-15,4,4.5,3.5,4.0,400\n2024-03-11,0,0,0,0.25,0\n2024-03-15,,,,4.25,\n",
       true,
       {0.25, 1.25, 2.25, 3.25, 4.25}},
  };
  int run = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from three days cached on 15 March in its own file, then refreshes on 16
    // March, which asks for [14, 16] March.
    now_ = k15Mar2024 + 0.5;
    reply_ = [](const HttpRequest&) { return HttpResponse{200, kThreeDays, {}}; };
    OpenServer("cache" + std::to_string(++run) + ".mdb");
    ASSERT_EQ(server_.EnsureCached(kNewYork, "Alpha"), 1);
    now_ = k16Mar2024 + 0.5;
    reply_ = [&c](const HttpRequest&) { return HttpResponse{c.status, c.body, {}}; };
    EXPECT_EQ(server_.Refresh(kNewYork, "Alpha", kInf, kInf), c.imported ? 1 : 0);
    EXPECT_EQ(Column("Alpha", "Close"), c.close);
    // The marks are written in the import's transaction, so a refused body leaves LastTimeLoaded
    // on 15 March.
    EXPECT_EQ(Comment("ALP", "LastTimeLoaded"), c.imported ? "2024-03-16" : "2024-03-15");
    // Even a refused column leaves the series at six columns.
    EXPECT_EQ(server_.FindCached(kNewYork, "Alpha")->NumColumns(), 6);
  }
}

TEST_F(YahooServerTest, OneRedirectToHttpIsFollowed) {
  // One redirect to an http URL is followed. A second redirect, another scheme, an empty Location
  // or an error status without a redirect imports nothing.
  const struct {
    int status;
    std::string location;
    bool followed;
    std::size_t requests;
  } cases[] = {
      {301, "/moved", true, 2},
      {302, "/moved", true, 2},
      {303, "/moved", true, 2},
      {302, "/table.csv?again", false, 2},  // a second redirect
      {302, "https://127.0.0.1/moved", false, 1},
      {302, "ftp://127.0.0.1/moved", false, 1},
      {302, "", false, 1},
      {401, "", false, 1},
  };
  int run = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.status) + " " + c.location);
    OpenServer("redirect" + std::to_string(++run) + ".mdb");
    http_.ClearRequests();
    const std::string base = http_.BaseUrl();
    // A Location starting with '/' is made absolute on the loopback server; when the redirect is
    // followed, /moved answers the three days rather than this one-row body.
    reply_ = [&c, base](const HttpRequest&) {
      HttpResponse response{c.status, "Date,Close\n2024-03-14,99\n", {}};
      if (!c.location.empty())
        response.headers.emplace_back("Location", c.location[0] == '/' ? base + c.location : c.location);
      return response;
    };
    ASSERT_EQ(server_.EnsureCached(kNewYork, "Alpha"), 1);
    // Followed, the series holds the three days from /moved; otherwise it stays empty and
    // unmarked.
    EXPECT_EQ(Dates("Alpha").size(), c.followed ? 3u : 0u);
    EXPECT_EQ(Comment("ALP", "FullLoaded"), c.followed ? "ALL" : "");
    EXPECT_EQ(http_.Requests().size(), c.requests);
  }
}

TEST_F(YahooServerTest, SymbolsAreEncodedAndSuffixedAndNamesTheirCacheSeries) {
  ASSERT_EQ(server_.EnsureCached(kNewYork, "Acme & Sons"), 1);
  ASSERT_TRUE(server_.Find("London")->Open());
  ASSERT_EQ(server_.EnsureCached("London", "British Thing"), 1);
  const auto targets = Targets();
  ASSERT_EQ(targets.size(), 2u);
  // '&' and the space are percent-encoded in the query, and the exchange suffix is appended after
  // a dot.
  EXPECT_NE(targets[0].find("&s=A%26B%20C&y=0&"), std::string::npos) << targets[0];
  EXPECT_NE(targets[1].find("&s=BT.A.L&y=0&"), std::string::npos) << targets[1];
  // Cache series names keep '&' and the space but turn dots into underscores.
  EXPECT_TRUE(server_.Cache().Find("A&B C"));
  EXPECT_TRUE(server_.Cache().Find("BT_A_L"));
}

TEST_F(YahooServerTest, CatalogGivesExchangesCompaniesAndComments) {
  ASSERT_EQ(server_.NumDatabases(), 3);
  // Exchanges keep the catalog's row order, so index 2 is the third one, Toronto.
  EXPECT_EQ(*server_.DatabaseName(2), "Toronto");
  NvYahooDB* toronto = server_.Find("Toronto");  // listed without a table: it got an empty one
  ASSERT_EQ(toronto->Open(), 1);
  EXPECT_EQ(toronto->NumTables(), 0);
  EXPECT_EQ(server_.Find("London")->NumTables(), 0);  // not open yet
  NvYahooDB* newYork = server_.Find(kNewYork);
  std::vector<std::string> companies;
  for (int i = 0; i < newYork->NumTables(); ++i) companies.push_back(newYork->GetTableName(i).value_or("?"));
  // Companies are listed in name order, not in catalog order, and the one without a symbol is
  // included.
  EXPECT_EQ(companies, (std::vector<std::string>{"Acme & Sons", "Alpha", "No Symbol Inc", "Zeta Corp"}));
  EXPECT_FALSE(newYork->GetTableName(4));

  // It is listed as a table but is no company: without a symbol, EnsureCached returns 0 before any
  // request.
  EXPECT_FALSE(server_.CompanyExists(kNewYork, "No Symbol Inc"));
  EXPECT_FALSE(server_.CompanyExists(kNewYork, "alpha"));  // names are exact
  EXPECT_EQ(server_.EnsureCached(kNewYork, "No Symbol Inc"), 0);
  EXPECT_TRUE(Targets().empty());

  ASSERT_TRUE(server_.Find("London")->Open());
  const std::pair<const char*, const char*> comments[] = {
      {"Symbol", "BT.A"},        {"Frame", "Day"}, {"Exchange", "LSE"}, {"Country", "United Kingdom"},
      {"Full Symbol", "BT.A.L"}, {"Suffix", "L"},
  };
  for (const auto& [name, text] : comments) EXPECT_EQ(server_.GetCommentText("London", "British Thing", name), text);
  // Comment names are exact, so a lowercase "symbol" gives nothing.
  EXPECT_FALSE(server_.GetCommentText("London", "British Thing", "symbol"));
  // New York's empty suffix counts as none, so Full Symbol is the bare symbol.
  EXPECT_FALSE(server_.GetCommentText(kNewYork, "Alpha", "Suffix"));
  EXPECT_EQ(server_.GetCommentText(kNewYork, "Alpha", "Full Symbol"), "ALP");
}

TEST_F(YahooServerTest, WithoutAHostTheCacheAnswersAsItIs) {
  ASSERT_EQ(server_.EnsureCached(kNewYork, "Alpha"), 1);
  http_.ClearRequests();
  yahoo::Settings settings = server_.Settings();
  // Clearing the host turns every later read into a cache-only read.
  settings.host.clear();
  server_.SetSettings(settings);
  now_ = k16Mar2024 + 0.5;
  // On a new UTC day without a host, EnsureCached's download fails quietly, Refresh returns 1 and
  // an explicit Download returns 0.
  EXPECT_EQ(server_.EnsureCached(kNewYork, "Alpha"), 1);
  EXPECT_EQ(server_.Refresh(kNewYork, "Alpha", kInf, kInf), 1);
  EXPECT_EQ(server_.Download(kNewYork, "Alpha", kInf, kInf), 0);
  // A company that was never downloaded still gets an empty series.
  EXPECT_EQ(server_.EnsureCached(kNewYork, "Zeta Corp"), 1);
  EXPECT_TRUE(Dates("Zeta Corp").empty());
  EXPECT_EQ(Dates("Alpha").size(), 3u);
  EXPECT_TRUE(Targets().empty());
}

// The server holds its answer until the call has returned: a call that comes back gave up by
// itself, and the log says that the time-out ended the transfer.
TEST_F(YahooServerTest, ASlowServerFailsTheDownloadWithinTheTransferTimeOut) {
  std::mutex mutex;
  std::condition_variable changed;
  bool returned = false;
  std::atomic<bool> asked{false};
  // The handler blocks until the test ends or 30 seconds pass, so only the client's own time-out
  // can end the call early.
  nvtest::LoopbackHttpServer slow([&](const HttpRequest&) {
    asked = true;
    std::unique_lock lock(mutex);
    changed.wait_for(lock, std::chrono::seconds(30), [&] { return returned; });  // bounded: the server ends
    return HttpResponse{200, kThreeDays, {}};
  });
  // Its destructor sets returned under the lock and notifies, which is what the waiting handler
  // checks; declared after slow, it runs first.
  struct Release {  // however the test ends, before the server goes
    std::mutex& mutex;
    std::condition_variable& changed;
    bool& returned;
    ~Release() {
      std::lock_guard lock(mutex);
      returned = true;
      changed.notify_all();
    }
  } release{mutex, changed, returned};
  yahoo::Settings settings = server_.Settings();
  settings.host = slow.BaseUrl();
  // A one-second transfer limit against a server that holds its answer much longer.
  settings.transferTimeoutSeconds = 1;
  server_.SetSettings(settings);
  const std::filesystem::path log = folder_ / "yahoo-log.txt";
  SetLogFilePath(log.string().c_str());
  const int cached = server_.EnsureCached(kNewYork, "Alpha");
  SetLogFilePath("");
  // EnsureCached ignores the download's failure, so it returns 1 even after the time-out.
  ASSERT_EQ(cached, 1);
  EXPECT_TRUE(asked);
  EXPECT_TRUE(Dates("Alpha").empty());
  std::ifstream in(log);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // After the symbol, the log carries the HTTP layer's own time-out message.
  EXPECT_NE(text.find("Yahoo: no quotes for ALP: Timeout was reached"), std::string::npos) << text;
}

TEST_F(YahooServerTest, ACatalogOrCacheThatCannotBeOpenedLeavesTheServerClosed) {
  // The file exists but is not a cache database.
  std::ofstream(folder_ / "foreign.mdb") << "not a database of this driver";
  server_.Close();
  yahoo::Settings settings = server_.Settings();
  settings.cachePath = (folder_ / "foreign.mdb").string();
  server_.SetSettings(settings);
  // The cache fails after the catalog has opened; Close undoes the catalog open, so no exchanges
  // remain.
  EXPECT_EQ(server_.Open(), 0);
  EXPECT_FALSE(server_.IsOpen());
  EXPECT_EQ(server_.NumDatabases(), 0);
  std::ifstream kept(folder_ / "foreign.mdb");
  // The foreign file is left byte for byte as it was.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "not a database of this driver");
  settings.cachePath = (folder_ / "good.mdb").string();
  settings.catalogPath = (folder_ / "missing.mdb").string();
  server_.SetSettings(settings);
  EXPECT_EQ(server_.Open(), 0);
  // Open does not create a missing catalog.
  EXPECT_FALSE(std::filesystem::exists(folder_ / "missing.mdb"));
  OpenServer("good.mdb");  // the next Open tries again
  EXPECT_EQ(server_.NumDatabases(), 3);
}

TEST_F(YahooServerTest, TheCacheSurvivesAProcessThatExitsWithoutClosing) {
  // EXPECT_EXIT runs the block in a child process, and _Exit ends it without running destructors,
  // so the server is never closed.
  EXPECT_EXIT(
      {
        server_.EnsureCached(kNewYork, "Alpha");
        std::_Exit(0);
      },
      testing::ExitedWithCode(0), "");
  // The parent reopens the same cache file the child wrote.
  OpenServer("cache.mdb");
  http_.ClearRequests();
  ASSERT_EQ(server_.EnsureCached(kNewYork, "Alpha"), 1);
  EXPECT_TRUE(Targets().empty());  // downloaded today by the process that exited
  // The rows the child imported are there as well.
  EXPECT_EQ(Column("Alpha", "Close"), (std::vector<double>{1.25, 2.25, 3.25}));
}

}  // namespace
