// Writes a MetaStock folder of 50 securities by 5000 daily records, then imports all of them into a
// fresh top model through the data manager (the import's reading part: listing the tables with
// their symbols, making the series, reading and filling them) and compares that with bare reads of
// the same tables through the data manager (dates and the Open, High, Low and Close columns).
// Each is timed after an untimed pass, best of five. Prints both, their ratio (aim: within 1.5x),
// the engine's part of the import (filling 50 series of 5000 points alone) and the share of the
// closing model update in the whole import.
//
// Usage: bench_import [folder]   (default: a fresh folder below /tmp, removed afterwards)
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "drivers/metastock/NvMetaStockDB.h"
#include "engine/core/KChannel.h"
#include "engine/core/KEngineCore.h"
#include "engine/shell/KShellModel.h"
#include "workbench/core/NvDataManagerModule.h"
#include "workbench/core/SymbolImport.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kSecurities = 50;
constexpr int kRecords = 5000;
constexpr int kRounds = 5;
constexpr const char* kServer = "MetaStock";

double Seconds(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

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

// Picks the server and the folder in the data manager's dialogs, chooses every symbol, and notes
// when the reading starts (the database opens) and when the model update starts and ends.
class BenchScreen : public ScreenPrompts, public ProgressDisplay, public StringSelector {
 public:
  MessageAnswer ShowMessage(const std::string& text, MessageIcon, MessageButtons) override {
    std::fprintf(stderr, "message: %s\n", text.c_str());
    return MessageAnswer::Ok;
  }
  void* OwnerWindow() override { return nullptr; }
  void Open(const std::string&, bool) override {}
  void SetPosition(int) override {}
  void SetMessage(const std::string& text) override {
    if (text.rfind("Opening database", 0) == 0) readingStart = Clock::now();
    if (text == "Updating model links...") updateStart = Clock::now();
  }
  bool Pump() override { return false; }
  void Close() override { closed = Clock::now(); }
  bool SelectStrings(StringSelection& selection) override {
    selection.chosen = selection.available + "\n";
    return true;
  }

  Clock::time_point readingStart, updateStart, closed;
};

std::deque<std::string> answers;

int ChooseName(void*, void*, const char*, const char* const*, int, char* choice, int size) {
  if (answers.empty()) return 0;
  std::snprintf(choice, std::size_t(size), "%s", answers.front().c_str());
  answers.pop_front();
  return 1;
}

struct ImportTimes {
  double reading = 0;  // listing, series and filling
  double update = 0;   // the model update at the end
};

ImportTimes ImportOnce(const NvDataManagerModule& dataManager, const std::string& folder) {
  BenchScreen screen;
  ImportScreen importScreen{screen, screen, screen};
  answers = {kServer, folder};
  auto* top = new KShellModel();
  if (!ImportFromDataServers(dataManager, *top, importScreen) || top->NumInputs() != kSecurities)
    std::exit((std::fprintf(stderr, "the import failed\n"), 1));
  const ImportTimes times{Seconds(screen.readingStart, screen.updateStart), Seconds(screen.updateStart, screen.closed)};
  ClearObjects();  // deletes the top model and its series
  return times;
}

// Every table's dates and prices, as a caller of the data manager reads them; returns a checksum.
double ReadBare(const NvDataManagerModule& dm, const std::string& folder) {
  const char* db = folder.c_str();
  double sum = 0;
  std::vector<double> buffer;
  char table[64];
  const int tables = dm.NumTables(kServer, db);
  for (int t = 0; t < tables; ++t) {
    dm.GetTableName(kServer, db, t, table, sizeof table);
    dm.OpenTable(kServer, db, table);
    const double first = dm.FirstDateTime(kServer, db, table), last = dm.LastDateTime(kServer, db, table);
    const int rows = dm.NumRecords(kServer, db, table, first, last);
    buffer.resize(std::size_t(std::max(rows, 1)));
    dm.GetDates(kServer, db, table, first, last, buffer.data(), rows);
    sum += buffer[0];
    for (const char* column : {"Open", "High", "Low", "Close"}) {
      dm.GetColumn(kServer, db, table, column, first, last, buffer.data(), rows);
      sum += buffer[std::size_t(rows - 1)];
    }
    dm.CloseTable(kServer, db, table);  // unloads, as the import does
  }
  return sum;
}

// The engine alone: 50 fresh series filled with 5000 points each, as the import fills them.
double FillSeries() {
  std::vector<double> dates(kRecords), values(kRecords), low(kRecords), high(kRecords);
  for (int i = 0; i < kRecords; ++i) {
    dates[std::size_t(i)] = 30000 + i;
    values[std::size_t(i)] = 10 + i * 0.01;
    low[std::size_t(i)] = values[std::size_t(i)] - 1;
    high[std::size_t(i)] = values[std::size_t(i)] + 1;
  }
  const auto start = Clock::now();
  std::vector<std::unique_ptr<KChannel>> series;
  for (int s = 0; s < kSecurities; ++s) {
    series.push_back(std::make_unique<KChannel>());
    series.back()->SetObservations(dates.data(), values.data(), low.data(), high.data(), kRecords);
  }
  return Seconds(start, Clock::now());
}

}  // namespace

int main(int argc, char** argv) {
  std::string folder = argc > 1 ? argv[1] : "/tmp/bench_import_" + std::to_string(getpid());
  if (folder.back() != '/') folder += '/';
  setenv("NV_REGISTRY_PATH", (folder + "registry.db").c_str(), 1);
  if (!fs::exists(folder + "emaster")) {
    fs::create_directories(folder);
    std::printf("writing %d securities x %d records into %s\n", kSecurities, kRecords, folder.c_str());
    WriteFolder(folder);
  }

  const fs::path self = fs::canonical("/proc/self/exe").parent_path();
  NvDataManagerModule dataManager;
  if (!dataManager.Open((self / "libNvDtMgr.so").c_str()) ||
      !dataManager.OpenModule((self / "DataDrv" / "MetaStockDrv.so").c_str()))
    return std::fprintf(stderr, "cannot load the data manager or the MetaStock driver\n"), 1;
  const NvPromptProvider provider{nullptr, ChooseName, nullptr, nullptr, nullptr, nullptr};
  dataManager.PromptProviderSetter()(&provider);
  dataManager.OpenServer(kServer);
  if (!dataManager.OpenDatabase(kServer, folder.c_str())) return std::fprintf(stderr, "cannot open the folder\n"), 1;

  ImportOnce(dataManager, folder);  // untimed
  ImportTimes best{1e30, 1e30};
  for (int round = 0; round < kRounds; ++round) {
    const ImportTimes times = ImportOnce(dataManager, folder);
    best.reading = std::min(best.reading, times.reading);
    best.update = std::min(best.update, times.update);
  }
  ReadBare(dataManager, folder);  // untimed
  double bare = 1e30;
  for (int round = 0; round < kRounds; ++round) {
    const auto start = Clock::now();
    volatile double sink = ReadBare(dataManager, folder);
    (void)sink;
    bare = std::min(bare, Seconds(start, Clock::now()));
  }

  FillSeries();  // untimed
  double fill = 1e30;
  for (int round = 0; round < kRounds; ++round) fill = std::min(fill, FillSeries());

  std::printf("bare data-manager reads:   %8.2f ms\n", bare * 1e3);
  std::printf("import, reading part:      %8.2f ms\n", best.reading * 1e3);
  std::printf("ratio import/bare:         %8.2f (aim: within 1.5)\n", best.reading / bare);
  std::printf("  of which engine fill:    %8.2f ms (the series alone); the rest is %.2f x the bare reads\n", fill * 1e3,
              (best.reading - fill) / bare);
  std::printf("model update at the end:   %8.2f ms, %.0f%% of the whole import\n", best.update * 1e3,
              100.0 * best.update / (best.reading + best.update));
  dataManager.PromptProviderSetter()(nullptr);
  dataManager.CloseServer(kServer);
  if (argc <= 1) fs::remove_all(folder);
  return 0;
}
