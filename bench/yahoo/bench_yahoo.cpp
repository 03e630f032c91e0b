// The first read of a company whose quote body (10000 daily lines) comes from a loopback HTTP
// server: through Yahoo.so and the data manager (download, import into the cache, read every
// column back) against a plain libcurl GET of the same body, parsed with strtod and written with
// prepared SQLite inserts in one transaction, then read back with one query. Both alternate round
// by round on a fresh cache each (the driver's server is opened on it before the clock starts, the
// peer creates its file and table on the clock); the best round of each counts. Prints both and
// their ratio (aim: within 2).
//
// Usage: bench_yahoo [folder]   (default: a fresh folder below /tmp, removed afterwards)
#include <curl/curl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "libs/dtmgr/NvDtMgr.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/YahooTestCatalog.h"

namespace fs = std::filesystem;

namespace {

constexpr int kLines = 10000;
constexpr int kRounds = 5;
constexpr const char* kServer = "Yahoo";
constexpr const char* kExchange = "Bench";
constexpr const char* kCompany = "Bench Company";
constexpr double kInf = std::numeric_limits<double>::infinity();
const char* const kColumns[] = {"Open", "High", "Low", "Close", "Volume"};

std::string MakeBody() {
  std::string body = "Date,Open,High,Low,Close,Volume\n";
  char line[128];
  for (int i = kLines - 1; i >= 0; --i) {  // newest first, as the service wrote them
    const int day = i % 28 + 1, month = i / 28 % 12 + 1, year = 1980 + i / (28 * 12);
    const double price = 20 + i * 0.01;
    std::snprintf(line, sizeof line, "%04d-%02d-%02d,%.2f,%.2f,%.2f,%.2f,%d\n", year, month, day, price, price + 1,
                  price - 1, price + 0.5, 1000 + i);
    body += line;
  }
  return body;
}

// The server opened on a new, empty cache.
void OpenOnFreshCache(const fs::path& cache) {
  nvtest::WriteYahooSetting("CachePath", cache.c_str());
  CloseServer(kServer);
  if (OpenServer(kServer) != 1 || OpenDatabase(kServer, kExchange) != 1) std::exit(1);
}

// Through the driver: open the company (download and import) and read every column.
double ReadThroughDriver() {
  if (OpenTable(kServer, kExchange, kCompany) != 1) std::exit((std::fprintf(stderr, "the first read failed\n"), 1));
  const int rows = NumRecords(kServer, kExchange, kCompany, 0, kInf);
  std::vector<double> values(std::size_t(std::max(rows, 1)));
  double sum = GetDates(kServer, kExchange, kCompany, 0, kInf, values.data(), rows) ? values[0] : 0;
  for (const char* column : kColumns)
    if (GetColumn(kServer, kExchange, kCompany, column, 0, kInf, values.data(), rows)) sum += values.back();
  if (rows != kLines) std::exit((std::fprintf(stderr, "the driver read %d lines\n", rows), 1));
  return sum;
}

std::size_t Append(char* data, std::size_t size, std::size_t count, void* body) {
  static_cast<std::string*>(body)->append(data, size * count);
  return size * count;
}

// The peer: GET, parse, insert in one transaction, read back.
double ReadPlain(const std::string& url, const fs::path& file) {
  std::string body;
  CURL* curl = curl_easy_init();
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Append);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
  curl_easy_perform(curl);
  curl_easy_cleanup(curl);

  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  sqlite3_exec(db,
               "CREATE TABLE quotes (Date REAL PRIMARY KEY, Open REAL, High REAL, Low REAL, Close REAL, Volume REAL);"
               "BEGIN",
               nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT OR IGNORE INTO quotes VALUES (?, ?, ?, ?, ?, ?)", -1, &insert, nullptr);
  const char* p = std::strchr(body.c_str(), '\n') + 1;
  while (*p) {
    // sscanf would measure the whole rest of the body on every line.
    char* end = nullptr;
    const long year = std::strtol(p, &end, 10), month = std::strtol(end + 1, &end, 10);
    const long day = std::strtol(end + 1, &end, 10);
    sqlite3_bind_double(insert, 1, year * 400.0 + month * 31 + day);  // an ordinal is enough for the peer
    const char* field = std::strchr(p, ',');
    for (int c = 2; c <= 6 && field; ++c) {
      sqlite3_bind_double(insert, c, std::strtod(field + 1, &end));
      field = std::strchr(end, ',');
    }
    sqlite3_step(insert);
    sqlite3_reset(insert);
    p = std::strchr(p, '\n');
    p = p ? p + 1 : "";
  }
  sqlite3_finalize(insert);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  double sum = 0;
  sqlite3_stmt* select = nullptr;
  sqlite3_prepare_v2(db, "SELECT Date, Open, High, Low, Close, Volume FROM quotes ORDER BY Date", -1, &select, nullptr);
  while (sqlite3_step(select) == SQLITE_ROW) sum += sqlite3_column_double(select, 4);
  sqlite3_finalize(select);
  sqlite3_close(db);
  return sum;
}

template <class F>
double Seconds(F&& work) {
  const auto start = std::chrono::steady_clock::now();
  volatile double sink = work();
  (void)sink;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path folder = argc > 1 ? fs::path(argv[1]) : fs::path("/tmp/bench_yahoo_" + std::to_string(getpid()));
  fs::create_directories(folder);
  setenv("NV_REGISTRY_PATH", (folder / "registry.db").c_str(), 1);
  const std::string body = MakeBody();
  nvtest::LoopbackHttpServer http([&body](const nvtest::HttpRequest&) { return nvtest::HttpResponse{200, body, {}}; });
  nvtest::WriteYahooCatalog((folder / "catalog.mdb").string(), {{kExchange, "B", "Here", "", {{kCompany, "BNCH"}}}});
  nvtest::WriteYahooSetting("Host", http.BaseUrl().c_str());
  nvtest::WriteYahooSetting("CatalogPath", (folder / "catalog.mdb").c_str());

  const fs::path self = fs::canonical("/proc/self/exe").parent_path();
  if (OpenModule((self / "DataDrv" / "Yahoo.so").c_str()) != 1) return std::fprintf(stderr, "no Yahoo.so\n"), 1;
  curl_global_init(CURL_GLOBAL_DEFAULT);
  double plain = 1e30, viaDriver = 1e30;
  for (int round = 0; round < kRounds; ++round) {
    const fs::path driverCache = folder / ("cache" + std::to_string(round) + ".mdb");
    const fs::path plainFile = folder / ("plain" + std::to_string(round) + ".sqlite");
    plain = std::min(plain, Seconds([&] { return ReadPlain(http.BaseUrl() + "/table.csv", plainFile); }));
    OpenOnFreshCache(driverCache);
    viaDriver = std::min(viaDriver, Seconds([&] { return ReadThroughDriver(); }));
  }
  CloseServer(kServer);
  CloseModule(nullptr);
  curl_global_cleanup();
  std::printf("first read of %d lines, libcurl + SQLite: %8.2f ms\n", kLines, plain * 1e3);
  std::printf("first read through Yahoo.so:             %8.2f ms\n", viaDriver * 1e3);
  std::printf("ratio driver/plain:                      %8.2f (aim: within 2)\n", viaDriver / plain);
  if (argc <= 1) fs::remove_all(folder);
  return 0;
}
