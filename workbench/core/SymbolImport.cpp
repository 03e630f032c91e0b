#include "workbench/core/SymbolImport.h"

#include "common/NvUtil.h"
#include "engine/core/KChannel.h"
#include "engine/shell/KShellModel.h"
#include "workbench/core/NvDataManagerModule.h"
#include "workbench/core/NvSourceLists.h"
#include "workbench/core/WorkbenchStrings.h"

#include <strings.h>

#include <cstring>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr const char* kProgressTitle = "Kestrix";
constexpr const char* kSymbolComment = "Symbol";
constexpr const char* kUpdatingLinks = "Updating model links...";

// The progress window of one import; closed on every way out.
class ImportProgress {
 public:
  explicit ImportProgress(ProgressDisplay& display) : display_(display) {}
  ~ImportProgress() { Off(); }
  ImportProgress(const ImportProgress&) = delete;
  ImportProgress& operator=(const ImportProgress&) = delete;

  void On(int percent) {
    if (!shown_) {
      display_.Open(kProgressTitle, true);
      shown_ = true;
    }
    display_.SetPosition(percent);
    display_.Pump();
  }
  // Moves to step of steps; false once the user has cancelled (the window then goes).
  bool Step(int step, int steps) {
    if (!shown_) return false;
    display_.SetPosition(steps > 0 ? step * 100 / steps : 100);
    if (!display_.Pump()) return true;
    Off();
    return false;
  }
  void Text(const std::string& text) {
    if (!shown_) return;
    display_.SetMessage(text);
    display_.Pump();
  }
  void Off() {
    if (shown_) display_.Close();
    shown_ = false;
  }

 private:
  ProgressDisplay& display_;
  bool shown_ = false;
};

// The line of a table in the selection lists: its name, then ": " and its Symbol comment when it
// has one. A line break would split the list, so it becomes a space.
std::string PickLine(const std::string& table, const char* symbol) {
  std::string line = table;
  if (symbol) line.append(": ").append(symbol);
  for (char& c : line)
    if (c == '\n' || c == '\r') c = ' ';
  return line;
}

// Picks by line, each with the tables listed under that line in list order (two tables can give
// the same line: "A: x" without a symbol and "A" with the symbol "x").
using PickTables = std::map<std::string, std::deque<std::string>>;

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    if (end > start) lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// The five columns of one import, reused from table to table.
struct ColumnBuffers {
  std::vector<double> dates, open, close, low, high;

  void Prepare(int n) {
    const std::size_t rows = static_cast<std::size_t>(n);
    if (dates.size() < rows + 10)
      for (auto* column : {&dates, &open, &close, &low, &high}) column->resize(rows + 10);
    for (auto* column : {&dates, &open, &close, &low, &high}) std::fill_n(column->begin(), rows, 0.0);
  }
};

// Leaves out the records whose date is no date of the calendar (tables of other programs hold
// some): a series keeps valid dates only. The number of records kept, in their order.
int KeepValidDates(ColumnBuffers& buffers, int n) {
  int kept = 0;
  for (int i = 0; i < n; ++i) {
    if (!IsValidDate(buffers.dates[i])) continue;
    for (auto* column : {&buffers.dates, &buffers.open, &buffers.close, &buffers.low, &buffers.high})
      (*column)[kept] = (*column)[i];
    ++kept;
  }
  return kept;
}

// The buffer that takes the column of that name (ignoring case); null for other columns.
double* PriceBuffer(ColumnBuffers& buffers, const char* column) {
  if (strcasecmp(column, "Open") == 0) return buffers.open.data();
  if (strcasecmp(column, "Close") == 0) return buffers.close.data();
  if (strcasecmp(column, "Low") == 0) return buffers.low.data();
  if (strcasecmp(column, "High") == 0) return buffers.high.data();
  return nullptr;
}

// Replaces the series' observations by the open table's prices. A table without records (with a
// valid date), with a negative count, a failed read or neither "Open" nor "Close" leaves the series
// as it was.
void ReadTableInto(NvTableReader& reader, KChannel& series, ColumnBuffers& buffers) {
  int n = reader.NumRecords();
  if (n <= 0) return;
  buffers.Prepare(n);
  if (reader.GetDates(buffers.dates.data(), n) <= 0) return;
  bool hasOpen = false, hasClose = false;
  const int columns = reader.NumColumns();
  for (int j = 0; j < columns; ++j) {
    const char* name = reader.ColumnName(j);
    double* target = name ? PriceBuffer(buffers, name) : nullptr;
    if (!target) continue;
    if (reader.ReadColumn(j, target, n) <= 0) return;
    hasOpen |= target == buffers.open.data();
    hasClose |= target == buffers.close.data();
  }
  n = KeepValidDates(buffers, n);
  if (n == 0) return;
  const double* values = nullptr;
  if (hasOpen && hasClose) {
    for (int i = 0; i < n; ++i) buffers.close[i] = (buffers.close[i] + buffers.open[i]) * 0.5;
    values = buffers.close.data();
  } else if (hasClose) {
    values = buffers.close.data();
  } else if (hasOpen) {
    values = buffers.open.data();
  } else {
    return;
  }
  series.SetObservations(buffers.dates.data(), values, buffers.low.data(), buffers.high.data(), n);
}

// The pick lines of every table of the database, joined by "\n", and the tables behind them.
std::string ListTables(NvTableList& tables, PickTables& pickTables) {
  std::string lines;
  const int count = tables.Count();
  for (int i = 0; i < count; ++i) {
    const char* name = tables.Name(i);
    if (!name) continue;
    NvTableReader reader = tables.Reader(name);
    const std::string line = PickLine(name, reader.CommentText(kSymbolComment));
    pickTables[line].push_back(name);
    if (!lines.empty()) lines += '\n';
    lines += line;
  }
  return lines;
}

// The series that the names operation made for pick k: the top model's input k, by its name.
KChannel* SeriesOfPick(KShellModel& topModel, int k, const std::string& pick) {
  KChannel* series = topModel.GetInput(k);
  const char* name = series ? series->GetName() : nullptr;
  return name && pick == name ? series : nullptr;
}

// The next table listed under the pick's line; nothing for a line that was not listed.
std::optional<std::string> TakeTable(PickTables& pickTables, const std::string& pick) {
  auto listed = pickTables.find(pick);
  if (listed == pickTables.end() || listed->second.empty()) return std::nullopt;
  std::string table = std::move(listed->second.front());
  listed->second.pop_front();
  return table;
}

// Fills the series of each pick from the table listed under it, until the user cancels. A pick
// without its series or whose table does not open is skipped.
void ReadPicks(const std::vector<std::string>& picks, NvTableList& tables, PickTables& pickTables,
               KShellModel& topModel, ImportProgress& progress) {
  const int m = static_cast<int>(picks.size());
  ColumnBuffers buffers;
  progress.On(0);
  for (int k = 0; k < m; ++k) {
    if (!progress.Step(k, m)) return;
    const std::string& pick = picks[static_cast<std::size_t>(k)];
    progress.Text(WorkbenchString(kStringImportingSymbol, pick));
    const std::optional<std::string> table = TakeTable(pickTables, pick);
    KChannel* series = SeriesOfPick(topModel, k, pick);
    if (!table || !series || !tables.Open(table->c_str())) continue;
    NvTableReader reader = tables.Reader(table->c_str());
    ReadTableInto(reader, *series, buffers);
    tables.Close(table->c_str());
  }
}

// Recalculates the input, time-step and output containers, in that order, then mirrors the output
// container's forecasts in the top model again: a series that found no model has left the
// containers, and the top model must not keep an output mirroring what went with it (a model file
// holding such a mirror does not open again).
void UpdateModelLinks(KShellModel& topModel, ImportProgress& progress) {
  progress.Text(kUpdatingLinks);
  const int last = topModel.NumModels() - 1;
  const int containers[] = {0, 1, last};
  int step = 0;
  for (int position : containers) {
    progress.Step(step++, 4);
    if (KBaseModel* container = topModel.GetModel(position)) {
      container->SetFittedAll(false);
      container->Calculate();
    }
  }
  topModel.AfterCalculation();
  progress.Step(step, 4);
}

}  // namespace

bool ImportFromDataServers(const NvDataManagerModule& dataManager, KShellModel& topModel, ImportScreen& screen) {
  void* owner = screen.prompts.OwnerWindow();
  ImportProgress progress(screen.progress);
  const auto notAvailable = [&](const std::string& server) {
    progress.Off();
    screen.prompts.ShowMessage(WorkbenchString(kStringServerNotAvailable, server), MessageIcon::Exclamation,
                               MessageButtons::Ok);
    return false;
  };

  NvServerList servers(dataManager);
  const char* chosenServer = servers.SelectDialog(owner);
  if (!chosenServer) return false;
  const std::string server = chosenServer;
  progress.On(50);
  progress.Text(WorkbenchString(kStringConnectingServer, server));
  const bool serverOpen = servers.Open(server.c_str());
  progress.Off();
  if (!serverOpen) return notAvailable(server);

  NvDatabaseList databases(dataManager, server);
  // A database dialog over an empty list would offer nothing and say nothing.
  if (databases.Count() <= 0) {
    screen.prompts.ShowMessage(
        WorkbenchString(kStringServerWithoutDatabases, server) + "\n\n" + AddDatabaseAdvice(server),
        MessageIcon::Information, MessageButtons::Ok);
    return false;
  }
  const char* chosenDatabase = databases.SelectDialog(owner);
  if (!chosenDatabase) return false;
  const std::string database = chosenDatabase;
  progress.On(50);
  progress.Text(WorkbenchString(kStringOpeningDatabase, database));
  if (!databases.Open(database.c_str())) return notAvailable(server);

  NvTableList tables(dataManager, server, database);
  PickTables pickTables;
  StringSelection selection;
  selection.available = ListTables(tables, pickTables);
  progress.Off();
  selection.title = WorkbenchString(kStringSelectSymbols);
  selection.prompt = WorkbenchString(kStringSelectSymbolsPrompt);
  selection.availableLabel = WorkbenchString(kStringAvailableSymbols);
  selection.chosenLabel = WorkbenchString(kStringSelectedSymbols);
  if (!screen.selector.SelectStrings(selection)) return false;

  topModel.SetSeriesNames(selection.chosen.c_str());

  ReadPicks(SplitLines(selection.chosen), tables, pickTables, topModel, progress);
  UpdateModelLinks(topModel, progress);
  return true;
}
