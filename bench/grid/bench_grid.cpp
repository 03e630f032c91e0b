// Fills a test-driver table with 100000 daily records of five columns, then compares
//  - reading its dates and columns through the driver interface alone into new buffers (the
//    baseline), with
//  - opening it into the data grid's model and scrolling it from top to bottom: 100 jumps of the
//    scroll bar, each showing one screen of 40 rows, every visible cell formatted as the view asks.
// Prints both times and their ratio (aim: the grid adds less than 20%).
//
// Run from the build's bin folder (the test drivers lie in testdrv/DataDrv below it).
#include "bench/grid/GridBench.h"
#include "explorer/views/ui/DataView.h"
#include "libs/dtmgr/NvDtMgr.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

constexpr int kRecords = 100000;
constexpr int kScreenRows = 40;
constexpr int kJumps = 100;
constexpr int kRounds = 7;
constexpr const char* kColumns[] = {"Open", "High", "Low", "Close", "Volume"};
constexpr char kServer[] = "TestDrv", kDatabase[] = "Bench", kTable[] = "Large";

void WriteTable() {
  if (!CreateDatabase(kServer, kDatabase) || !CreateTable(kServer, kDatabase, kTable)) Fail("cannot create the table");
  std::vector<double> dates(kRecords), values(kRecords);
  for (int i = 0; i < kRecords; ++i) dates[i] = 2.0 + i;
  OpenTable(kServer, kDatabase, kTable);
  if (!SetDates(kServer, kDatabase, kTable, dates.front(), dates.back(), dates.data(), kRecords))
    Fail("cannot write the dates");
  for (const char* column : kColumns) {
    for (int i = 0; i < kRecords; ++i) values[i] = 100.0 + (i % 977) * 0.25 + column[0];
    if (!CreateColumn(kServer, kDatabase, kTable, column) ||
        !SetColumn(kServer, kDatabase, kTable, column, dates.front(), dates.back(), values.data(), kRecords))
      Fail("cannot write a column");
  }
}

// The same calls the grid makes to read the table, into buffers that hold every column, as any
// reader that shows the records needs them.
double ReadThroughDriver() {
  const double first = FirstDateTime(kServer, kDatabase, kTable), last = LastDateTime(kServer, kDatabase, kTable);
  const int records = NumRecords(kServer, kDatabase, kTable, first, last);
  const int columns = NumColumns(kServer, kDatabase, kTable);
  std::vector<double> dates(records);
  std::vector<std::vector<double>> values(columns, std::vector<double>(records));
  GetDates(kServer, kDatabase, kTable, first, last, dates.data(), records);
  char name[64];
  double sum = dates[records - 1];
  for (int i = 0; i < columns; ++i) {
    GetColumnName(kServer, kDatabase, kTable, i, name, sizeof name);
    GetColumn(kServer, kDatabase, kTable, name, first, last, values[i].data(), records);
    sum += values[i][records / 2];
  }
  return sum;
}

// The grid's sheet and model over the table, as the data page holds them.
struct Grid {
  NoPrompts prompts;
  DataSheet sheet{prompts};
  DataGridModel model{sheet};
};

double Open(Grid& grid) {
  grid.model.Reset([&] { grid.sheet.Refresh({kServer, kDatabase, kTable}, true); });
  if (grid.model.rowCount() != kRecords) Fail("the grid lacks records");
  return grid.model.rowCount();
}

double Scroll(Grid& grid) {
  const int rows = grid.model.rowCount(), columns = grid.model.columnCount();
  size_t shown = 0;
  for (int jump = 0; jump <= kJumps; ++jump) {
    const int top = static_cast<int>(static_cast<long>(rows - kScreenRows) * jump / kJumps);
    for (int r = top; r < top + kScreenRows; ++r)
      for (int c = 0; c < columns; ++c)
        shown += grid.model.data(grid.model.index(r, c), Qt::DisplayRole).toString().size();
  }
  return static_cast<double>(shown);
}

template <typename Run>
double Best(Run run) {
  double best = 1e30, sink = 0;
  for (int round = 0; round < kRounds; ++round) {
    const auto start = std::chrono::steady_clock::now();
    sink += run();
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  if (sink == 0) Fail("nothing was read");
  return best;
}

}  // namespace

int main() {
  if (!OpenModulePath("testdrv/DataDrv")) Fail("cannot load the test drivers (run from the build's bin folder)");
  WriteTable();
  const double driver = Best(ReadThroughDriver);
  // Each round opens the table into a new grid, as the first look at a table does; the baseline
  // likewise reads into new buffers.
  const double open = Best([] {
    Grid fresh;
    return Open(fresh);
  });
  Grid grid;
  Open(grid);
  const double scroll = Best([&] { return Scroll(grid); });
  std::printf("%d records x %zu columns\n", kRecords, std::size(kColumns));
  std::printf("driver interface alone:     %8.2f ms\n", driver * 1e3);
  std::printf("grid open:                  %8.2f ms\n", open * 1e3);
  std::printf("grid scroll (%d screens):  %8.2f ms\n", kJumps + 1, scroll * 1e3);
  std::printf("ratio grid/driver:          %8.2f (aim: below 1.20)\n", (open + scroll) / driver);
  DeleteDatabase(kServer, kDatabase);
  CloseModulePath("testdrv/DataDrv");
  return 0;
}
