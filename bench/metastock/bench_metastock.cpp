// Writes a folder of 200 securities by 5000 daily records, then reads every record of every
// security through MetaStockDrv.so's driver interface, and compares that with reading the same
// data files with a plain buffered read. Prints both times and their ratio (aim: within 3x).
//
// Usage: bench_metastock [folder]   (default: a fresh folder below /tmp, removed afterwards;
// a given folder is written once and kept)
#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "drivers/framework/core/NvDriverApi.h"
#include "drivers/metastock/MsFiles.h"
#include "drivers/metastock/NvMetaStockDB.h"

namespace fs = std::filesystem;

namespace {

constexpr int kSecurities = 200;
constexpr int kRecords = 5000;
constexpr int kRounds = 7;

void WriteFolder(const std::string& folder) {
  NvMetaStockDB db;
  db.SetFolder(folder);
  db.CreateEmaster();
  std::vector<double> dates(kRecords), values(kRecords);
  for (int i = 0; i < kRecords; ++i) dates[std::size_t(i)] = 30000 + i;
  for (int s = 0; s < kSecurities; ++s) {
    const std::string name = "SEC" + std::to_string(s);
    if (!db.CreateTable(name)) std::exit((std::fprintf(stderr, "cannot create %s\n", name.c_str()), 1));
    NvMetaStockTable& table = db.TableAt(db.IndexOf(name));
    table.Load();
    table.CreateColumn("Open");
    table.Data()->SetAllDates(dates.data(), kRecords);
    for (int c = 0; c < table.NumColumns(); ++c) {
      for (int i = 0; i < kRecords; ++i) values[std::size_t(i)] = 10 + s + c + i * 0.01;
      table.Data()->SetWholeColumn(c, values.data(), kRecords);
    }
    table.Refresh();
    db.SaveTable(db.IndexOf(name));
  }
  db.Save();
}

template <class F>
F Bind(void* module, const char* name) {
  return bench::Bind<F>(module, "MetaStockDrv.so", name);
}

struct Driver {
  explicit Driver(void* m)
      : openServer(Bind<decltype(&::OpenServer)>(m, "OpenServer")),
        openDatabase(Bind<decltype(&::OpenDatabase)>(m, "OpenDatabase")),
        numTables(Bind<decltype(&::NumTables)>(m, "NumTables")),
        getTableName(Bind<decltype(&::GetTableName)>(m, "GetTableName")),
        openTable(Bind<decltype(&::OpenTable)>(m, "OpenTable")),
        closeTable(Bind<decltype(&::CloseTable)>(m, "CloseTable")),
        numRecords(Bind<decltype(&::NumRecords)>(m, "NumRecords")),
        numColumns(Bind<decltype(&::NumColumns)>(m, "NumColumns")),
        getColumnName(Bind<decltype(&::GetColumnName)>(m, "GetColumnName")),
        firstDateTime(Bind<decltype(&::FirstDateTime)>(m, "FirstDateTime")),
        lastDateTime(Bind<decltype(&::LastDateTime)>(m, "LastDateTime")),
        getDates(Bind<decltype(&::GetDates)>(m, "GetDates")),
        getColumn(Bind<decltype(&::GetColumn)>(m, "GetColumn")) {}
  decltype(&::OpenServer) openServer;
  decltype(&::OpenDatabase) openDatabase;
  decltype(&::NumTables) numTables;
  decltype(&::GetTableName) getTableName;
  decltype(&::OpenTable) openTable;
  decltype(&::CloseTable) closeTable;
  decltype(&::NumRecords) numRecords;
  decltype(&::NumColumns) numColumns;
  decltype(&::GetColumnName) getColumnName;
  decltype(&::FirstDateTime) firstDateTime;
  decltype(&::LastDateTime) lastDateTime;
  decltype(&::GetDates) getDates;
  decltype(&::GetColumn) getColumn;
};

// Every record of every table, as a caller of the driver reads them; returns a checksum.
double ReadThroughDriver(const Driver& d, const char* db) {
  double sum = 0;
  std::vector<double> buffer;
  char table[64], column[64];
  const int tables = d.numTables("MetaStock", db);
  for (int t = 0; t < tables; ++t) {
    d.getTableName("MetaStock", db, t, table, sizeof table);
    d.openTable("MetaStock", db, table);
    const double first = d.firstDateTime("MetaStock", db, table), last = d.lastDateTime("MetaStock", db, table);
    const int rows = d.numRecords("MetaStock", db, table, first, last);
    buffer.resize(std::size_t(std::max(rows, 1)));
    d.getDates("MetaStock", db, table, first, last, buffer.data(), rows);
    sum += buffer[0];
    const int columns = d.numColumns("MetaStock", db, table);
    for (int c = 0; c < columns; ++c) {
      d.getColumnName("MetaStock", db, table, c, column, sizeof column);
      d.getColumn("MetaStock", db, table, column, first, last, buffer.data(), rows);
      sum += buffer[std::size_t(rows - 1)];
    }
    d.closeTable("MetaStock", db, table);  // unloads, so the next round reads the file again
  }
  return sum;
}

// The same data files read whole with stdio; returns a checksum of their bytes.
double ReadPlain(const std::vector<std::string>& files) {
  std::vector<unsigned char> buffer(1 << 16);
  unsigned long long sum = 0;
  for (const auto& path : files) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) continue;
    for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), f)) > 0;)
      for (std::size_t i = 0; i < n; i += 64) sum += buffer[i];
    std::fclose(f);
  }
  return double(sum);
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
  const std::string root = argc > 1 ? argv[1] : "/tmp/bench_metastock_" + std::to_string(getpid());
  const std::string folder = AppendSlash(root);
  // The driver remembers folders in the registry store: keep this run's to itself.
  setenv("NV_REGISTRY_PATH", (folder + "registry.db").c_str(), 1);
  if (!fs::exists(folder + "emaster")) {  // a folder given from an earlier run is reused
    fs::create_directories(folder);
    std::printf("writing %d securities x %d records into %s\n", kSecurities, kRecords, folder.c_str());
    WriteFolder(folder);
  }
  std::vector<std::string> files;
  for (int n = 1; n <= kSecurities; ++n) files.push_back(folder + "f" + std::to_string(n) + ".dat");

  const std::string self = fs::canonical("/proc/self/exe").parent_path().string();
  void* module = dlopen((self + "/DataDrv/MetaStockDrv.so").c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) return std::fprintf(stderr, "%s\n", dlerror()), 1;
  const Driver driver(module);
  driver.openServer("MetaStock");
  if (!driver.openDatabase("MetaStock", folder.c_str())) return std::fprintf(stderr, "cannot open the folder\n"), 1;

  // The two alternate round by round, so that a busy machine weighs on both alike; the best
  // round of each counts.
  double plain = 1e30, viaDriver = 1e30;
  for (int round = 0; round < kRounds; ++round) {
    plain = std::min(plain, Seconds([&] { return ReadPlain(files); }));
    viaDriver = std::min(viaDriver, Seconds([&] { return ReadThroughDriver(driver, folder.c_str()); }));
  }
  std::printf("plain buffered read: %8.2f ms\n", plain * 1e3);
  std::printf("through the driver:  %8.2f ms\n", viaDriver * 1e3);
  std::printf("ratio driver/plain:  %8.2f (aim: within 3)\n", viaDriver / plain);
  dlclose(module);
  if (argc <= 1) fs::remove_all(folder);
  return 0;
}
