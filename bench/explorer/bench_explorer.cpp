// The explorer's tables list over a database of 100000 tables: fills the list, pages through it
// and selects rows the way the window does, and compares that with the bare data-manager calls
// that read the same visible rows. Prints both times and their ratio (aim: within 3x): the list
// must cost about what the rows on screen cost, whatever the number of tables.
#include "explorer/core/PelorinApp.h"
#include "explorer/core/TablesPane.h"
#include "libs/dtmgr/NvDtMgr.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int kVisibleRows = 40;
constexpr int kPages = 200;
constexpr int kRounds = 5;
constexpr const char* kComments[] = {"Symbol",       "NumberOfColumns", "Frame",       "FirstDateTime",
                                     "LastDateTime", "LinkServer",      "LinkDatabase"};

class NullScreen : public ScreenPrompts, public ProgressDisplay, public ClipboardAccess, public ExplorerPanes {
 public:
  MessageAnswer ShowMessage(const std::string&, MessageIcon, MessageButtons) override { return MessageAnswer::Ok; }
  void* OwnerWindow() override { return nullptr; }
  void Open(const std::string&, bool) override {}
  void SetPosition(int) override {}
  void SetMessage(const std::string&) override {}
  bool Pump() override { return false; }
  void Close() override {}
  std::string PlainText() override { return {}; }
  void ServersChanged() override {}
  void DatabasesChanged() override {}
  void DatabaseCaretChanged() override {}
  void TablesReset() override {}
  void TableSelectionChanged() override {}
  void ScrollToTable(int) override {}
  void RefreshPages(bool) override {}
  void CaptionChanged(const std::string&, int) override {}
};

int FirstRowOfPage(int page) { return page * 499 % (100000 - kVisibleRows); }

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// What the window does: show the database, then page through it, selecting one row per page.
size_t ExplorerRound() {
  NullScreen screen;
  CPelorinApp app(screen, screen, screen);
  app.AttachPanes(&screen);
  if (!app.SelectServer("Bench") || app.Tables().Count() != 100000)
    std::exit((std::fprintf(stderr, "the bench driver is not there\n"), 1));
  size_t bytes = 0;
  for (int page = 0; page < kPages; ++page) {
    const int from = FirstRowOfPage(page);
    app.Tables().CacheHint(from, from + kVisibleRows - 1);
    for (int row = from; row < from + kVisibleRows; ++row)
      for (int column = 0; column < TablesPane::ColumnCount; ++column)
        bytes += app.Tables().CellText(row, column).size();
    app.Tables().SetUserSelection({from + 1});
    bytes += std::string(app.GetSelectedTable()).size();
  }
  return bytes;
}

// The same visible rows read straight through the data manager.
size_t BaselineRound() {
  OpenServer("Bench");
  OpenDatabase("Bench", "Big");
  size_t bytes = NumTables("Bench", "Big") > 0 ? 0 : 1;
  char name[35];
  char text[260];
  for (int page = 0; page < kPages; ++page) {
    const int from = FirstRowOfPage(page);
    for (int row = from; row < from + kVisibleRows; ++row) {
      GetTableName("Bench", "Big", row, name, sizeof name);
      bytes += std::string(name).size();
      for (const char* comment : kComments)
        if (GetCommentText("Bench", "Big", name, comment, text, sizeof text) > 0) bytes += std::string(text).size();
    }
  }
  return bytes;
}

template <class Round>
double Best(Round round) {
  double best = 1e9;
  for (int i = 0; i < kRounds; ++i) {
    const auto start = std::chrono::steady_clock::now();
    volatile size_t sink = round();
    (void)sink;
    best = std::min(best, Seconds(std::chrono::steady_clock::now() - start));
  }
  return best;
}

}  // namespace

int main() {
  if (OpenModulePath("bench-drivers/DataDrv") == 0) {
    std::fprintf(stderr, "cannot load bench-drivers/DataDrv beside the program\n");
    return 1;
  }
  const double explorer = Best(ExplorerRound);
  const double baseline = Best(BaselineRound);
  std::printf("tables list over 100000 tables, %d pages of %d rows\n", kPages, kVisibleRows);
  std::printf("  explorer core : %8.2f ms\n", explorer * 1000);
  std::printf("  data manager  : %8.2f ms\n", baseline * 1000);
  std::printf("  ratio         : %8.2f (aim: within 3x)\n", explorer / baseline);
  CloseModulePath("bench-drivers/DataDrv");
  return 0;
}
