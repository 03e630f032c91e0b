/*
 * Backs the tables list of the selected database as a virtual list. RefreshList opens the app's
 * selected server and database and records the names and row count. Cells are read lazily from the
 * driver, the name by index and the other columns as comment texts, and are kept in a
 * TableRowCache that CacheHint renews when the shown range changes. The selection is an ordered
 * set of row indexes, so LastSelected is the highest row. Commands read names through the cache or
 * driver, call the driver, then refill with RefreshList(true) or the app's RefreshTables.
 */
#include "explorer/core/TablesPane.h"

#include "common/Trim.h"
#include "explorer/core/DriverText.h"
#include "explorer/core/FailureReason.h"
#include "explorer/core/PelorinApp.h"

#include "libs/dialog/NvDialog.h"
#include "libs/dtmgr/NvDtMgr.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr int kNameInput = 260;  // size of the name prompt's buffer

// Comment behind each column after the first; the link column also reads "LinkDatabase".
constexpr const char* kColumnComments[] = {"Symbol",        "NumberOfColumns", "Frame",
                                           "FirstDateTime", "LastDateTime",    "LinkServer"};

// Converts through unsigned char so bytes above 127 never reach tolower as negative values; all
// name, symbol and find matching goes through this byte-wise fold.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// CellText returns a reference, so out-of-range cells need an empty string that outlives the call
// rather than a temporary.
const std::string kEmpty;

}  // namespace

// Order matches the Column enum, one header per column.
const char* const TablesPane::kHeaders[ColumnCount] = {"Series", "Symbol", "#Fields", "Frame", "Begin", "End", "Link"};

TablesPane::TablesPane(CPelorinApp& app) : app_(app) {}

// Both selections must exist; on false the out-parameters are left as they were.
bool TablesPane::DatabaseSelected(std::string& server, std::string& database) {
  const char* s = app_.GetSelectedServer();
  const char* d = app_.GetSelectedDatabase();
  if (!s || !d) return false;
  server = s;
  database = d;
  return true;
}

// Leaves server_ and database_ alone: RefreshList sets or clears them itself after calling this.
void TablesPane::Clear() {
  count_ = 0;
  selected_.clear();
  focused_ = -1;
  cache_.Clear();
}

// The database must be selected, exist and open. When the list already shows it and force is
// false, nothing changes. Otherwise the list is refilled, and if no table is selected the first
// row's name is selected, or the selection is cleared for an empty database. Any failure empties
// the list.
void TablesPane::RefreshList(bool force) {
  ExplorerPanes* panes = app_.Panes();
  std::string server, database;
  if (DatabaseSelected(server, database) && NvExistsDatabase(server.c_str(), database.c_str()) != 0 &&
      Succeeded(OpenDatabase(server.c_str(), database.c_str()))) {
    if (server == server_ && database == database_ && !force) return;
    Clear();
    server_ = server;
    database_ = database;
    // A negative count from the driver shows as an empty list.
    count_ = std::max(0, NumTables(server.c_str(), database.c_str()));
    if (panes) panes->TablesReset();
    app_.RefreshViews(force);
    app_.UpdateCaption();
    if (count_ > 0 && !app_.GetSelectedTable())
      app_.SelectTable(RowName(0).c_str());
    else if (count_ == 0)
      app_.SelectTable(nullptr);
    return;
  }
  Clear();
  server_.clear();
  database_.clear();
  if (panes) panes->TablesReset();
  app_.RefreshViews(force);
  app_.UpdateCaption();
}

// Uses the cached name when present; otherwise reads it without storing it, sizing the buffer by
// MaxTableName. A failed read gives "".
std::string TablesPane::RowName(int row) {
  if (const TableRow* cached = cache_.Find(row)) return (*cached)[Series];
  return ReadDriverText(MaxTableName(server_.c_str(), database_.c_str()),
                        [&](char* b, int n) { return GetTableName(server_.c_str(), database_.c_str(), row, b, n); })
      .value_or(std::string());
}

// The comment buffer size is fetched once and shared by all six comment reads of the row. The
// returned reference points into the cache and lives until the cache is cleared or renewed.
const TableRow& TablesPane::BuildRow(int row) {
  TableRow texts;
  texts[Series] = RowName(row);
  const char* s = server_.c_str();
  const char* d = database_.c_str();
  const char* name = texts[Series].c_str();
  const int size = MaxCommentText(s, d, name);
  auto comment = [&](const char* key) {
    return ReadDriverText(size, [&](char* b, int n) { return GetCommentText(s, d, name, key, b, n); })
        .value_or(std::string());
  };
  // Column Symbol (1) reads kColumnComments[0], "Symbol"; Link (6) reads kColumnComments[5],
  // "LinkServer".
  for (int column = Symbol; column < ColumnCount; ++column) texts[column] = comment(kColumnComments[column - 1]);
  // The database is appended only when a server is linked, e.g. "TestDrv" and "Seeded" give
  // "TestDrv -> Seeded".
  if (!texts[Link].empty()) {
    const std::string linkDatabase = comment("LinkDatabase");
    if (!linkDatabase.empty()) texts[Link] += " -> " + linkDatabase;
  }
  return cache_.Store(row, std::move(texts));
}

// A hint differing in range, count or database empties the cache first. The range is then clipped
// to the list, e.g. from -2 to 10 with 4 rows reads rows 0 to 3.
void TablesPane::CacheHint(int from, int to) {
  cache_.Hint(server_, database_, from, to, count_);
  for (int row = std::max(0, from); row <= to && row < count_; ++row)
    if (!cache_.Find(row)) BuildRow(row);
}

// An uncached row is read whole and stored, so later cells of that row come from the cache.
const std::string& TablesPane::CellText(int row, int column) {
  if (row < 0 || row >= count_ || column < 0 || column >= ColumnCount) return kEmpty;
  const TableRow* cached = cache_.Find(row);
  return (cached ? *cached : BuildRow(row))[column];
}

// The set is ordered, so the rows come out ascending, in list order.
std::vector<int> TablesPane::SelectedItems() const { return std::vector<int>(selected_.begin(), selected_.end()); }

std::string TablesPane::SingleSelectedName() {
  if (selected_.size() != 1) return std::string();
  return CellText(LastSelected(), Series);
}

// Adds to the selection and moves focus, without notifying the panes; callers do that.
void TablesPane::Select(int row) {
  selected_.insert(row);
  focused_ = row;
}

void TablesPane::DeselectAll() { selected_.clear(); }

// Rows outside the list are dropped. An empty selection also counts as at most two and refreshes.
void TablesPane::SetUserSelection(const std::vector<int>& rows) {
  DeselectAll();
  for (int row : rows)
    if (row >= 0 && row < count_) Select(row);
  if (SelectedCount() <= 2) app_.RefreshViews(false);
}

// Reads every row's name until the first exact case-insensitive match; uncached names are read
// from the driver each time.
int TablesPane::FindItem(const std::string& text) {
  const std::string wanted = Lower(text);
  for (int row = 0; row < count_; ++row)
    if (Lower(RowName(row)) == wanted) return row;
  return -1;
}

bool TablesPane::SelectOnly(const std::string& name) {
  DeselectAll();
  const int row = FindItem(name);
  if (row >= 0) Select(row);
  if (ExplorerPanes* panes = app_.Panes()) {
    panes->TableSelectionChanged();
    if (row >= 0) panes->ScrollToTable(row);
  }
  return row >= 0;
}

bool TablesPane::CanInsertTable() {
  std::string server, database;
  return DatabaseSelected(server, database) && NvCanCreateTable(server.c_str(), database.c_str()) != 0;
}

bool TablesPane::CanPasteSelect() { return !app_.Clipboard().PlainText().empty(); }

// A cancelled prompt does nothing. The length limit includes the terminating byte: with a maximum
// of 35 a name of 34 characters passes and one of 35 is refused, and the message reports 35 - 1 =
// 34.
void TablesPane::OnInsertTable() {
  std::string server, database;
  if (!DatabaseSelected(server, database)) return;
  char input[kNameInput] = {};
  if (GetStringDlg(app_.Prompts().OwnerWindow(), "Insert table", "Please specify the name of table to insert", input,
                   kNameInput) == 0)
    return;
  const std::string name = input;
  ScreenPrompts& prompts = app_.Prompts();
  // A longer name would be cut by every later read of the driver and the table could not be reached.
  const int maxName = MaxTableName(server.c_str(), database.c_str());
  if (static_cast<int>(name.size()) >= maxName) {
    prompts.ShowMessage("The table name \"" + name + "\" is too long: this data source allows at most " +
                            std::to_string(std::max(0, maxName - 1)) + " characters.",
                        MessageIcon::Stop, MessageButtons::Ok);
    return;
  }
  // A non-negative column count means the driver already knows a table of that name.
  if (NumColumns(server.c_str(), database.c_str(), name.c_str()) >= 0) {
    prompts.ShowMessage("Table \"" + name + "\" already exists!", MessageIcon::Stop, MessageButtons::Ok);
    return;
  }
  if (!Succeeded(CreateTable(server.c_str(), database.c_str(), name.c_str()))) {
    prompts.ShowMessage("Cannot create table", MessageIcon::Stop, MessageButtons::Ok);
    return;
  }
  RefreshList(true);
  app_.SelectTable(name.c_str());
}

// Only a Yes answer deletes. The message names the table when exactly one row is selected.
void TablesPane::OnDeleteTable() {
  std::string server, database;
  if (SelectedCount() == 0 || !DatabaseSelected(server, database)) return;
  std::string question;
  if (SelectedCount() == 1)
    question = "Attentiom! You are about to delete the data table \"" + CellText(LastSelected(), Series) +
               "\". This operation cannot be cancelled. All data in the table will be destroyed. Are you "
               "sure that you wish to continue?";
  else
    question =
        "Attentiom! You are about to delete the selected data tables. This operation cannot be "
        "cancelled. All data in the tables will be destroyed. Are you sure that you wish to continue?";
  if (app_.Prompts().ShowMessage(question, MessageIcon::Question, MessageButtons::YesNo) != MessageAnswer::Yes) return;
  // All names are read before the first delete, since each delete shifts the rows and an index
  // read afterwards would name another table.
  std::vector<std::string> names;
  for (int row : SelectedItems()) names.push_back(RowName(row));
  for (const std::string& name : names) DeleteTable(server.c_str(), database.c_str(), name.c_str());
  RefreshList(true);
}

// A null link target removes the link. Failures are gathered per table and reported in one message
// after the refresh.
void TablesPane::OnUnlink() {
  std::string server, database;
  if (!DatabaseSelected(server, database)) return;
  const std::vector<int> rows = SelectedItems();
  std::vector<std::string> failures;
  for (int row : rows) {
    const std::string name = RowName(row);
    if (!NvLinkTable(server.c_str(), database.c_str(), name.c_str(), nullptr, nullptr, nullptr))
      failures.push_back(FailureText("unlink", name));
  }
  app_.RefreshTables(true);
  // The refill selected the first table. Unlinking changes no name nor order: the unlinked rows
  // are selected again, as they were.
  SetUserSelection(rows);
  if (ExplorerPanes* panes = app_.Panes()) panes->TableSelectionChanged();
  if (!failures.empty())
    app_.Prompts().ShowMessage(FailureList(failures), MessageIcon::Exclamation, MessageButtons::Ok);
}

// Rows arrive ascending, so the end hint makes each insertion cheap. With no rows the focus
// becomes -1.
void TablesPane::OnSelectAll() {
  for (int row = 0; row < count_; ++row) selected_.insert(selected_.end(), row);
  focused_ = count_ - 1;
  if (ExplorerPanes* panes = app_.Panes()) panes->TableSelectionChanged();
  if (SelectedCount() <= 2) app_.RefreshViews(false);
}

// Splits the clipboard at tab, CR and LF; the appended '\n' flushes the last token. Tokens are
// trimmed, lowered and deduplicated, e.g. "  ABC \r\nxyz\n" gives {"abc", "xyz"}. With no tokens
// or no rows the selection is kept.
void TablesPane::OnPasteSelect() {
  std::set<std::string> tokens;
  std::string token;
  for (char c : app_.Clipboard().PlainText() + '\n') {
    if (c == '\t' || c == '\r' || c == '\n') {
      if (std::string t = Trim(token); !t.empty()) tokens.insert(Lower(t));
      token.clear();
    } else {
      token += c;
    }
  }
  if (tokens.empty() || count_ == 0) return;
  DeselectAll();
  for (int row = 0; row < count_; ++row) {
    const std::string name = Trim(CellText(row, Series));
    const std::string symbol = Trim(CellText(row, Symbol));
    // Matches the trimmed name or the trimmed symbol, so " XYZ " is found by "xyz".
    if ((!name.empty() && tokens.count(Lower(name))) || (!symbol.empty() && tokens.count(Lower(symbol)))) Select(row);
  }
  if (ExplorerPanes* panes = app_.Panes()) panes->TableSelectionChanged();
  if (SelectedCount() <= 2) app_.RefreshViews(false);
}

// Starts at row 0 when nothing is selected and never wraps. The text is remembered only when
// something is found.
bool TablesPane::FindText(const std::string& text) {
  const std::string wanted = Lower(text);
  for (int row = LastSelected() + 1; row < count_; ++row) {
    if (Lower(CellText(row, Series)).find(wanted) == std::string::npos &&
        Lower(CellText(row, Symbol)).find(wanted) == std::string::npos)
      continue;
    DeselectAll();
    Select(row);
    if (ExplorerPanes* panes = app_.Panes()) {
      panes->TableSelectionChanged();
      panes->ScrollToTable(row);
    }
    app_.RefreshViews(false);
    findText_ = text;
    return true;
  }
  app_.Prompts().ShowMessage("No such item found!", MessageIcon::Information, MessageButtons::Ok);
  return false;
}

// The position is set before adding name j, so a cancel there keeps names 0 to j-1. For three rows
// the positions are 0, 33 and 66. The progress window is closed on both paths.
std::string TablesPane::CollectSelectedNames() {
  const std::vector<int> rows = SelectedItems();
  if (rows.empty()) return {};
  app_.ShowProgress(true, true);
  app_.SetProgressMessage("Selecting tables. Please wait...");
  std::string names;
  const int k = static_cast<int>(rows.size());
  for (int j = 0; j < k; ++j) {
    const std::string name = CellText(rows[j], Series);
    if (app_.SetProgress(100 * j / k) == -1) break;
    names += name + '\n';
  }
  app_.ShowProgress(false);
  return names;
}
