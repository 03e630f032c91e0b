// Pastes 1,860 rows into a security of a copy of the sample MetaStock folder through the data
// grid's sheet: 1,303 rows over the stored records with new values and 557 new records after them.
// Compares
//  - the paste as the grid makes it (each row written through the driver, the table saved to disk
//    once, the sheet filled again from the store) with
//  - the baseline: the same writes and refill without the save, as the paste was made while the
//    driver kept every change in memory until the explorer closed.
// Prints both times, best of three each on a fresh copy of the folder, and their ratio (aim: below
// 2.0).
//
// Run from the build's bin folder (the MetaStock driver lies in DataDrv below it).
#include "bench/grid/GridBench.h"
#include "explorer/views/core/DataSheet.h"
#include "libs/dtmgr/NvDtMgr.h"
#include "platform/oledate/OleDate.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr int kRows = 1860;
constexpr int kRounds = 3;
constexpr char kServer[] = "MetaStock", kTable[] = "CONTOSO";

// A fresh copy of the sample folder, open in the driver; its name.
std::string FreshFolder(const fs::path& root, int round) {
  const fs::path folder = root / ("quotes" + std::to_string(round));
  fs::remove_all(folder);
  fs::create_directories(folder);
  fs::copy(SAMPLE_FOLDER, folder);
  const std::string name = folder.string() + "/";
  if (OpenDatabase(kServer, name.c_str()) != 1) Fail("cannot open the copy of the sample folder");
  return name;
}

// The pasted text: the table's dates, then weekdays after its last, each with new values.
std::string PasteText(const DataSheet& sheet) {
  std::string text;
  double date = sheet.Date(0);
  for (int row = 0; row < kRows; ++row) {
    if (row < sheet.RowCount()) {
      date = sheet.Date(row);
    } else {
      do date += 1;
      while (static_cast<long>(date) % 7 == 0 || static_cast<long>(date) % 7 == 1);  // Saturday, Sunday
    }
    text += ole::ToIsoText(date);
    for (int c = 1; c < sheet.ColumnCount(); ++c) text += "\t" + std::to_string(10 + (row + c) % 50) + ".5";
    text += "\n";
  }
  return text;
}

// The writes of the paste and the refill, without the save: what the paste did before.
void PasteWithoutSave(DataSheet& sheet, const std::string& database, const std::string& text) {
  const char* d = database.c_str();
  const int width = sheet.ColumnCount() - 1;
  std::vector<double> values(static_cast<std::size_t>(width));
  std::size_t start = 0;
  for (int row = 0; row < kRows; ++row) {
    const std::size_t end = text.find('\n', start);
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    std::size_t at = line.find('\t');
    const double date = *ole::FromIsoText(line.substr(0, at));
    for (int c = 0; c < width; ++c) {
      values[static_cast<std::size_t>(c)] = std::strtod(line.c_str() + at + 1, nullptr);
      at = line.find('\t', at + 1);
    }
    if (row >= sheet.RowCount() && CreateRecord(kServer, d, kTable, date) <= 0) Fail("cannot create a record");
    if (SetRecord(kServer, d, kTable, date, values.data(), width) <= 0) Fail("cannot write a record");
  }
  sheet.Fill();
}

template <typename Run>
double Best(const fs::path& root, Run run) {
  double best = 1e30;
  for (int round = 0; round < kRounds; ++round) {
    const std::string database = FreshFolder(root, round);
    NoPrompts prompts;
    DataSheet sheet(prompts);
    sheet.Refresh({kServer, database, kTable}, true);
    if (sheet.RowCount() < 1000) Fail("the sample security is missing");
    const std::string text = PasteText(sheet);
    const auto start = std::chrono::steady_clock::now();
    run(sheet, database, text);
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    if (sheet.RowCount() != kRows) Fail("the paste lacks rows");
    CloseTable(kServer, database.c_str(), nullptr);  // the folder goes; its files stay
  }
  return best;
}

}  // namespace

int main() {
  const fs::path root = fs::temp_directory_path() / ("bench_grid_paste." + std::to_string(getpid()));
  fs::create_directories(root);
  setenv("NV_REGISTRY_PATH", (root / "registry.db").c_str(), 1);
  if (OpenModule("DataDrv/MetaStockDrv.so") != 1 || OpenServer(kServer) != 1)
    Fail("cannot load the MetaStock driver (run from the build's bin folder)");
  const double before = Best(root, PasteWithoutSave);
  const double paste = Best(root, [](DataSheet& sheet, const std::string&, const std::string& text) {
    if (!sheet.Paste(0, 0, text)) Fail("the paste failed");
  });
  std::printf("%d rows pasted into %s\n", kRows, kTable);
  std::printf("paste without a save (baseline): %8.1f ms\n", before * 1e3);
  std::printf("paste saved to disk:             %8.1f ms\n", paste * 1e3);
  std::printf("ratio saved/baseline:            %8.2f (aim: below 2.00)\n", paste / before);
  CloseModule(nullptr);
  fs::remove_all(root);
  return 0;
}
