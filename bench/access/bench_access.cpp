// Writes 100 series of 5000 records by five columns (SetData with "Date" first) and reads them
// back (GetDates, then GetColumn per column) through Access.so loaded by the data manager, and
// makes the same calls on the DAO store directly in the same run. 100 series are more than the
// driver keeps open, so its reads close and reopen tables. Prints the best of three rounds of each
// and the ratios (aim: within 1.2x).
//
// Usage: bench_access [folder]   (default: a fresh folder below /tmp, removed afterwards)
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "drivers/framework/dao/NvTimeSeriesDaoDB.h"
#include "libs/dtmgr/NvDtMgr.h"

namespace fs = std::filesystem;
using bench::Fail;

namespace {

constexpr const char* kServer = "MS Access";
constexpr const char* kColumnList = "Date,Open,High,Low,Close,Volume";
constexpr int kSeries = 100;
constexpr int kRecords = 5000;
constexpr int kRounds = 3;
constexpr double kNo = std::numeric_limits<double>::infinity();
const char* const kColumns[] = {"Open", "High", "Low", "Close", "Volume"};
constexpr int kColumnCount = 5;

// Column-major: dates, then each column.
std::vector<double> Block(int series) {
  std::vector<double> block(std::size_t(kRecords) * (kColumnCount + 1));
  for (int i = 0; i < kRecords; ++i) {
    block[std::size_t(i)] = 30000 + i;
    for (int c = 0; c < kColumnCount; ++c) block[std::size_t(i + kRecords * (c + 1))] = 10 + series + c + i * 0.01;
  }
  return block;
}

std::string SeriesName(int series) { return "S" + std::to_string(series); }

// Sums of what each side read, in the same order: keep the reads alive and must agree.
double g_storeSum = 0, g_driverSum = 0;

void StoreWrite(const std::string& path) {
  NvTimeSeriesDaoDB file;
  file.SetName(path);
  if (!file.Open()) Fail("cannot open " + path);
  for (int s = 0; s < kSeries; ++s) {
    const std::string name = SeriesName(s);
    if (!file.CreateSeries(name)) Fail("cannot create " + name);
    NvTimeSeriesDaoTable* series = file.Find(name);
    std::vector<double> block = Block(s);
    if (!series->Open() || !series->SetData(kColumnList, kNo, kNo, block.data(), int(block.size())))
      Fail("cannot write " + name);
  }
}

void StoreRead(const std::string& path) {
  NvTimeSeriesDaoDB file;
  file.SetName(path);
  if (!file.Open()) Fail("cannot open " + path);
  std::vector<double> values(kRecords);
  for (int s = 0; s < kSeries; ++s) {
    NvTimeSeriesDaoTable* series = file.Find(SeriesName(s));
    if (!series || !series->Open() || !series->GetDates(kNo, kNo, values.data(), kRecords))
      Fail("cannot read " + SeriesName(s));
    g_storeSum += values.back();
    for (const char* column : kColumns) {
      if (!series->GetColumn(column, kNo, kNo, values.data(), kRecords)) Fail("cannot read " + SeriesName(s));
      g_storeSum += values.back();
    }
  }
}

void DriverWrite(const std::string& path) {
  const char* db = path.c_str();
  if (CreateDatabase(kServer, db) != 1) Fail("cannot create " + path);
  for (int s = 0; s < kSeries; ++s) {
    const std::string name = SeriesName(s);
    std::vector<double> block = Block(s);
    if (CreateTable(kServer, db, name.c_str()) != 1 ||
        SetData(kServer, db, name.c_str(), kColumnList, kNo, kNo, block.data(), int(block.size())) != 1)
      Fail("cannot write " + name + " through the driver");
  }
  CloseTable(kServer, db, nullptr);  // the file leaves the server, as the store's file is closed
}

void DriverRead(const std::string& path) {
  const char* db = path.c_str();
  if (OpenDatabase(kServer, db) != 1) Fail("cannot open " + path + " through the driver");
  std::vector<double> values(kRecords);
  for (int s = 0; s < kSeries; ++s) {
    const std::string name = SeriesName(s);
    if (GetDates(kServer, db, name.c_str(), kNo, kNo, values.data(), kRecords) != 1)
      Fail("cannot read " + name + " through the driver");
    g_driverSum += values.back();
    for (const char* column : kColumns) {
      if (GetColumn(kServer, db, name.c_str(), column, kNo, kNo, values.data(), kRecords) != 1)
        Fail("cannot read " + name + " through the driver");
      g_driverSum += values.back();
    }
  }
  CloseTable(kServer, db, nullptr);
}

template <class F>
double Best(F run) {
  double best = 1e300;
  for (int round = 0; round < kRounds; ++round) best = std::min(best, run());
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  const bench::WorkFolder work("bench_access", argc, argv);
  const fs::path& folder = work.Path();
  if (OpenModule(bench::ProgramFile("DataDrv/Access.so").c_str()) != 1 || OpenServer(kServer) != 1)
    Fail("cannot load DataDrv/Access.so");
  const std::string storePath = (folder / "store.mdb").string();
  const std::string driverPath = (folder / "driver.mdb").string();

  const auto timeWrite = [&](auto write, const std::string& path) {
    return Best([&] {
      fs::remove(path);
      fs::remove(path + "-journal");
      return bench::Seconds([&] { write(path); });
    });
  };
  const auto timeRead = [&](auto read, const std::string& path) {
    return Best([&] { return bench::Seconds([&] { read(path); }); });
  };
  const double storeWrite = timeWrite(StoreWrite, storePath);
  const double driverWrite = timeWrite(DriverWrite, driverPath);
  const double storeRead = timeRead(StoreRead, storePath);
  const double driverRead = timeRead(DriverRead, driverPath);
  CloseServer(kServer);
  CloseModule(nullptr);
  if (g_storeSum != g_driverSum) Fail("the driver and the store read different values");

  std::printf("%d series x %d records x %d columns, best of %d\n", kSeries, kRecords, kColumnCount, kRounds);
  std::printf("write: Access.so %.3f s, store %.3f s, ratio %.2f\n", driverWrite, storeWrite, driverWrite / storeWrite);
  std::printf("read:  Access.so %.3f s, store %.3f s, ratio %.2f\n", driverRead, storeRead, driverRead / storeRead);
  std::printf("total ratio %.2f (aim: within 1.2x)\n", (driverWrite + driverRead) / (storeWrite + storeRead));
  return 0;
}
