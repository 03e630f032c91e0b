// Writes 100 series of 5000 records by five columns through the DAO store (SetData with "Date"
// first over the whole table) and reads them back (GetDates, then GetColumn per column), and does
// the same work with plain SQLite in the same run: a prepared insert per row in one transaction
// per series, and one ordered select per column. Prints the best of three rounds of each and the
// ratios (aim: within 2x).
//
// Usage: bench_dao [folder]   (default: a fresh folder below /tmp, removed afterwards)
#include "drivers/framework/dao/NvTimeSeriesDaoDB.h"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kSeries = 100;
constexpr int kRecords = 5000;
constexpr int kRounds = 3;
constexpr double kNo = std::numeric_limits<double>::infinity();
const char* const kColumns[] = {"Open", "High", "Low", "Close", "Volume"};
constexpr int kColumnCount = 5;

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "bench_dao: %s\n", what.c_str());
  std::exit(1);
}

// Column-major: dates, then each column.
std::vector<double> Block(int series) {
  // Holds 5000 × 6 = 30000 doubles, with column c at offset kRecords × (c + 1). For example,
  // series 2, column High (c = 1), record 3 is 10 + 2 + 1 + 0.03 = 13.03, stored at index 3 + 5000
  // × 2 = 10003. Dates run from 30000 to 34999.
  std::vector<double> block(std::size_t(kRecords) * (kColumnCount + 1));
  for (int i = 0; i < kRecords; ++i) {
    block[std::size_t(i)] = 30000 + i;
    for (int c = 0; c < kColumnCount; ++c) block[std::size_t(i + kRecords * (c + 1))] = 10 + series + c + i * 0.01;
  }
  return block;
}

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Sums of what each side read, in the same order: keep the reads alive and must agree.
double g_storeSum = 0, g_plainSum = 0;

// Each series is created, written in one SetData call with kNo as both date bounds, and closed
// before the next one is made.
void StoreWrite(const std::string& path) {
  NvTimeSeriesDaoDB file;
  file.SetName(path);
  if (!file.Open()) Fail("cannot open " + path);
  for (int s = 0; s < kSeries; ++s) {
    const std::string name = "S" + std::to_string(s);
    if (!file.CreateSeries(name)) Fail("cannot create " + name);
    NvTimeSeriesDaoTable* series = file.Find(name);
    const std::vector<double> block = Block(s);
    if (!series->Open() ||
        !series->SetData("Date,Open,High,Low,Close,Volume", kNo, kNo, block.data(), int(block.size())))
      Fail("cannot write " + name);
    series->Close();
  }
}

void StoreRead(const std::string& path) {
  NvTimeSeriesDaoDB file;
  file.SetName(path);
  if (!file.Open()) Fail("cannot open " + path);
  std::vector<double> values(kRecords);
  // Walks the names the file reports rather than S0..S99, so it reads whatever series the last
  // write round left.
  for (const std::string& name : file.Names()) {
    NvTimeSeriesDaoTable* series = file.Find(name);
    if (!series->Open() || !series->GetDates(kNo, kNo, values.data(), kRecords)) Fail("cannot read " + name);
    // Only the last element of each read is summed, which gives six values per series. For S0
    // Close that is 10 + 0 + 3 + 49.99 = 62.99.
    g_storeSum += values.back();
    for (const char* column : kColumns) {
      if (!series->GetColumn(column, kNo, kNo, values.data(), kRecords)) Fail("cannot read " + name);
      g_storeSum += values.back();
    }
    series->Close();
  }
}

void Exec(sqlite3* db, const std::string& sql) {
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) Fail(sqlite3_errmsg(db));
}

// A length of -1 makes SQLite read the SQL up to its terminating NUL. Any error ends the process
// through Fail, so callers never see a null statement.
sqlite3_stmt* Prepare(sqlite3* db, const std::string& sql) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) Fail(sqlite3_errmsg(db));
  return statement;
}

void PlainWrite(const std::string& path) {
  sqlite3* db = nullptr;
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) Fail("cannot open " + path);
  for (int s = 0; s < kSeries; ++s) {
    // Table names are double-quoted. The index name below also needs quotes because it contains a
    // dot.
    const std::string table = "\"S" + std::to_string(s) + "\"";
    Exec(db, "CREATE TABLE " + table +
                 "(\"Date\" REAL NOT NULL, \"Open\" REAL, \"High\" REAL, \"Low\" REAL, "
                 "\"Close\" REAL, \"Volume\" REAL)");
    // A unique index on Date rejects duplicate dates and serves the ORDER BY "Date" selects in
    // PlainRead.
    Exec(db, "CREATE UNIQUE INDEX \"S" + std::to_string(s) + ".PrimaryKey\" ON " + table + "(\"Date\")");
    const std::vector<double> block = Block(s);
    // One transaction per series commits its 5000 inserts once instead of once per row.
    Exec(db, "BEGIN");
    sqlite3_stmt* insert = Prepare(db, "INSERT INTO " + table + " VALUES(?,?,?,?,?,?)");
    for (int i = 0; i < kRecords; ++i) {
      // SQLite parameters are 1-based, so c + 1. c = 0 binds the date, and 1..5 bind the columns
      // from the column-major block.
      for (int c = 0; c <= kColumnCount; ++c) sqlite3_bind_double(insert, c + 1, block[std::size_t(i + kRecords * c)]);
      if (sqlite3_step(insert) != SQLITE_DONE) Fail(sqlite3_errmsg(db));
      // Reset lets the same prepared insert run for the next row, and the next loop rebinds all
      // six values.
      sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    Exec(db, "COMMIT");
  }
  sqlite3_close(db);
}

void PlainRead(const std::string& path) {
  sqlite3* db = nullptr;
  // Without SQLITE_OPEN_CREATE, a missing file makes the open fail instead of producing an empty
  // database.
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) Fail("cannot open " + path);
  std::vector<double> values(kRecords);
  for (int s = 0; s < kSeries; ++s) {
    const std::string table = "\"S" + std::to_string(s) + "\"";
    for (const char* column : {"Date", "Open", "High", "Low", "Close", "Volume"}) {
      sqlite3_stmt* select = Prepare(db, std::string("SELECT \"") + column + "\" FROM " + table + " ORDER BY \"Date\"");
      int i = 0;
      // The bound keeps writes inside the kRecords-sized buffer.
      while (sqlite3_step(select) == SQLITE_ROW && i < kRecords)
        values[std::size_t(i++)] = sqlite3_column_double(select, 0);
      sqlite3_finalize(select);
      // Adds the last value of Date and of each of the five columns, matching StoreRead's six
      // values per series.
      g_plainSum += values.back();
    }
  }
  sqlite3_close(db);
}

template <class F>
double Best(F run) {
  // Starting at 1e300 makes the first round's time the best so far.
  double best = 1e300;
  for (int round = 0; round < kRounds; ++round) best = std::min(best, run());
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  // With no folder argument a per-process folder under the temp directory is used, and only that
  // folder is removed at the end.
  const bool own = argc < 2;
  const fs::path folder =
      own ? fs::temp_directory_path() / ("bench_dao_" + std::to_string(getpid())) : fs::path(argv[1]);
  fs::create_directories(folder);
  const std::string storePath = (folder / "store.mdb").string();
  const std::string plainPath = (folder / "plain.db").string();

  // The file and its journal are deleted before every round. Otherwise CREATE TABLE or
  // CreateSeries would meet tables from the previous round and fail.
  const auto timeWrite = [&](auto write, const std::string& path) {
    return Best([&] {
      fs::remove(path);
      fs::remove(path + "-journal");
      const auto start = std::chrono::steady_clock::now();
      write(path);
      return Seconds(start);
    });
  };
  // Reads reuse the files the last write round left.
  const auto timeRead = [&](auto read, const std::string& path) {
    return Best([&] {
      const auto start = std::chrono::steady_clock::now();
      read(path);
      return Seconds(start);
    });
  };
  // Writes must run before reads, since the reads depend on those files.
  const double storeWrite = timeWrite(StoreWrite, storePath);
  const double plainWrite = timeWrite(PlainWrite, plainPath);
  const double storeRead = timeRead(StoreRead, storePath);
  const double plainRead = timeRead(PlainRead, plainPath);
  // Each read runs kRounds times on both sides, so the sums stay comparable. They are compared
  // exactly, not within a tolerance.
  if (g_storeSum != g_plainSum) Fail("the store and plain SQLite read different values");

  std::printf("%d series x %d records x %d columns, best of %d\n", kSeries, kRecords, kColumnCount, kRounds);
  std::printf("write: store %.3f s, plain SQLite %.3f s, ratio %.2f\n", storeWrite, plainWrite,
              storeWrite / plainWrite);
  std::printf("read:  store %.3f s, plain SQLite %.3f s, ratio %.2f\n", storeRead, plainRead, storeRead / plainRead);
  // The total ratio divides summed times, so the slower phase weighs more than in an average of
  // the two ratios.
  std::printf("total ratio %.2f (aim: within 2x)\n", (storeWrite + storeRead) / (plainWrite + plainRead));
  if (own) fs::remove_all(folder);
  return 0;
}
