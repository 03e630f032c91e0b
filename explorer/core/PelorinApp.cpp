/*
 * Keeps the explorer's selection of server, database and table and drives the panes from it,
 * reading every name from the data manager through ReadDriverText. SelectServer refills the
 * databases tree through ConnectServer; a caret change goes through SetCaret, which refreshes the
 * tables list, and a table selection goes to TablesPane and then to the tab pages. The selection
 * methods and pane refreshes fail or do nothing while no panes are attached. One progress window
 * is shared by the tree refill and the update command. SaveWorkspace and LoadWorkspace keep the
 * selection in a profile section and fall back to the first server, database and table.
 */
#include "explorer/core/PelorinApp.h"

#include "explorer/core/DriverText.h"
#include "explorer/core/FailureReason.h"
#include "explorer/core/ServerIcon.h"
#include "explorer/core/TablesPane.h"

#include "libs/dtmgr/NvDtMgr.h"
#include "platform/registry/Profile.h"

namespace {

// Key names in the workspace section; SaveWorkspace writes the same three keys that LoadWorkspace
// reads.
constexpr char kSelectedServer[] = "Selected Server";
constexpr char kSelectedDatabase[] = "Selected Database";
constexpr char kSelectedTable[] = "Selected Table";

// Empty optional when the driver call fails; a name longer than MaxServerName allows is cut to fit
// the buffer.
std::optional<std::string> ServerName(int index) {
  return ReadDriverText(MaxServerName(), [&](char* b, int n) { return GetServerName(index, b, n); });
}

std::optional<std::string> DatabaseName(const std::string& server, int index) {
  return ReadDriverText(MaxDatabaseName(server.c_str()),
                        [&](char* b, int n) { return GetDatabaseName(server.c_str(), index, b, n); });
}

// The server a start shows when no saved one can be selected: the first that holds databases (on a
// first start, the one whose folder the sample was registered with), else the first. The servers
// are looked over without asking anything: one that would need a login is passed by.
std::optional<std::string> StartServer() {
  // Prompts are held during the scan, so a server that would ask for a login is passed by; the
  // value this call returns is handed back below, after the loop.
  const int held = NvHoldPrompts(1);
  std::optional<std::string> found;
  for (int i = 0, n = NumServers(); i < n && !found; ++i) {
    auto name = ServerName(i);
    // The loop stops at the first server that opens and lists at least one database; an unreadable
    // or empty name is skipped.
    if (name && !name->empty() && Succeeded(OpenServer(name->c_str())) && NumDatabases(name->c_str()) > 0) found = name;
  }
  NvHoldPrompts(held);
  if (found) return found;
  // No server qualified: server 0 is shown, or none when its name cannot be read or is empty.
  auto first = ServerName(0);
  return first && !first->empty() ? first : std::nullopt;
}

std::optional<std::string> TableName(const std::string& server, const std::string& database, int index) {
  return ReadDriverText(MaxTableName(server.c_str(), database.c_str()),
                        [&](char* b, int n) { return GetTableName(server.c_str(), database.c_str(), index, b, n); });
}

// The pointer points into the given string, so it lasts only while that member is unchanged; an
// empty selection reads as null to callers.
const char* OrNull(const std::string& text) { return text.empty() ? nullptr : text.c_str(); }

// For example, Quoted("Connecting to server ", "TestDrv", "") gives Connecting to server
// "TestDrv", with the quotes.
std::string Quoted(const char* before, const std::string& name, const char* after) {
  return before + ("\"" + name + "\"") + after;
}

}  // namespace

// The tables pane is built with a reference to this core, and tables_ owns it.
CPelorinApp::CPelorinApp(ScreenPrompts& prompts, ProgressDisplay& progress, ClipboardAccess& clipboard)
    : prompts_(prompts), progress_(progress), clipboard_(clipboard), tables_(std::make_unique<TablesPane>(*this)) {}

// Closes a progress window that is still shown; if none is shown, nothing happens.
CPelorinApp::~CPelorinApp() { ShowProgress(false); }

void CPelorinApp::AttachPanes(ExplorerPanes* panes) { panes_ = panes; }

const char* CPelorinApp::GetSelectedServer() const { return OrNull(selectedServer_); }

const char* CPelorinApp::GetSelectedDatabase() {
  // Read again from the tree's caret on each call and kept in selectedDatabase_, so a pointer from
  // an earlier call may change; without panes the result is null.
  selectedDatabase_ = panes_ ? tree_.CaretText() : std::string();
  return OrNull(selectedDatabase_);
}

const char* CPelorinApp::GetSelectedTable() {
  // Read from the tables pane on each call and kept in selectedTable_; without panes the result is
  // null.
  selectedTable_ = panes_ ? tables_->SingleSelectedName() : std::string();
  return OrNull(selectedTable_);
}

bool CPelorinApp::SelectServer(const char* name) {
  // A failed select clears the server selection, so GetSelectedServer then returns null; the tree
  // keeps its items until the next ConnectServer.
  if (!name || !Succeeded(OpenServer(name)) || !panes_) {
    selectedServer_.clear();
    return false;
  }
  // Selecting the current server again returns at once: no progress window, no tree refill and no
  // table reset.
  if (selectedServer_ == name) return true;
  selectedServer_ = name;
  // Show the new server's databases before looking for its first one: the old server's tree may
  // hold a database of the same name, which must not stay on screen.
  ConnectServer(false);
  // An unreadable name becomes "", which no tree item matches, so the fallback below runs when the
  // server shows no database.
  const std::string first = DatabaseName(selectedServer_, 0).value_or(std::string());
  if (!SelectDatabase(first.c_str())) {
    // No database to select: the null name clears selectedDatabase_, and then the tables list and
    // the caption are redrawn for the empty choice.
    SelectDatabase(nullptr);
    RefreshTables(false);
    UpdateCaption();
  }
  return true;
}

bool CPelorinApp::SelectDatabase(const char* name) {
  // With no server, a null name or no panes, the database selection is cleared;
  // ConnectServer(false) then empties the tree when no server is selected.
  if (selectedServer_.empty() || !name || !panes_) {
    selectedDatabase_.clear();
    ConnectServer(false);
    return false;
  }
  // Only names already in the tree can be selected; an unknown name returns false and leaves the
  // caret where it was.
  const int index = tree_.FindItem(name);
  if (index < 0) return false;
  SetCaret(index);
  return true;
}

bool CPelorinApp::SelectTable(const char* name) {
  if (!name || !panes_) return false;
  // On success the tab pages redraw, unless the table view is hidden.
  if (!tables_->SelectOnly(name)) return false;
  RefreshViews(false);
  return true;
}

// Callers check panes_ first, because this method uses it without a check. An index out of range
// becomes no caret, and any change refreshes the tables list for the new database.
void CPelorinApp::SetCaret(int index) {
  if (tree_.Caret() == index) return;
  tree_.SetCaret(index);
  panes_->DatabaseCaretChanged();
  RefreshTables(false);  // what the tree's selection change does
}

void CPelorinApp::DatabaseClicked(int index) {
  if (panes_) SetCaret(index);
}

void CPelorinApp::ConnectServer(bool force) {
  if (!panes_) return;
  if (selectedServer_.empty()) {
    tree_.DeleteAllItems();
    shownServer_.clear();
    panes_->DatabasesChanged();
    return;
  }
  // Without force, a tree that already shows the selected server is kept; the File commands pass
  // true to read a changed list again.
  if (selectedServer_ == shownServer_ && !force) return;
  const std::string server = selectedServer_;
  tree_.DeleteAllItems();
  // Set before any SelectDatabase call below: SelectDatabase(nullptr) calls ConnectServer(false)
  // again, and that call then returns at once instead of refilling.
  shownServer_ = server;
  // The panes are told about the empty tree first, so the old server's items are gone while the
  // new list loads.
  panes_->DatabasesChanged();
  ShowProgress(true, true);
  SetProgressMessage(Quoted("Connecting to server ", server, ""));
  if (Succeeded(OpenServer(server.c_str()))) {
    const int n = NumDatabases(server.c_str());
    for (int i = 0; i < n; ++i) {
      // The percent for item i of n; with n = 4 the bar gets 0, 25, 50 and 75. A cancel stops
      // before item i is appended, so only the earlier items are listed. Inside the loop n is
      // positive, so there is no division by zero.
      if (SetProgress(100 * i / n) == -1) break;
      if (auto name = DatabaseName(server, i)) tree_.AppendItem(*name);
    }
    panes_->DatabasesChanged();
    RefreshTables(force);
    // After a refill the caret is cleared; the server's database 0 then becomes the caret if the
    // tree holds it.
    if (tree_.Caret() < 0)
      if (auto first = DatabaseName(server, 0)) SelectDatabase(first->c_str());
  } else {
    // The server would not open: the database selection is cleared and the tree stays empty.
    SelectDatabase(nullptr);
  }
  // Does nothing when a cancel has already closed the window.
  ShowProgress(false);
}

void CPelorinApp::RefreshTables(bool force) {
  if (panes_) tables_->RefreshList(force);
}

void CPelorinApp::RefreshViews(bool force) {
  if (panes_ && tableViewShown_) panes_->RefreshPages(force);
}

void CPelorinApp::ToggleTableView() {
  // Hidden pages are not told anything; shown again, they catch up at once.
  tableViewShown_ = !tableViewShown_;
  if (tableViewShown_) RefreshViews(true);
}

void CPelorinApp::UpdateCaption() {
  if (!panes_) return;
  // Caption example: TestDrv - Seeded - 2 tables. Without a selected server, the caption starts
  // with the name of server 0.
  std::string text = selectedServer_.empty() ? ServerName(0).value_or(std::string()) : selectedServer_;
  const char* database = GetSelectedDatabase();
  if (database) {
    text += " - ";
    text += database;
  }
  if (database && !selectedServer_.empty()) {
    const int count = NumTables(selectedServer_.c_str(), database);
    text += " - " + std::to_string(static_cast<unsigned>(count)) + " tables";
  }
  panes_->CaptionChanged(text, ServerIcon(selectedServer_.c_str()));
}

void CPelorinApp::CloseServers() {
  const int n = NumServers();
  for (int i = 0; i < n; ++i)
    if (auto name = ServerName(i)) CloseServer(name->c_str());
}

void CPelorinApp::FillServers() {
  if (!panes_) return;
  const int n = NumServers();
  // With no servers, servers_ and the bar keep what they held.
  if (n <= 0) return;
  servers_.clear();
  for (int i = 0; i < n; ++i)
    if (auto name = ServerName(i)) servers_.push_back(*name);
  panes_->ServersChanged();
  // The tree is filled for a server selected earlier, and server 0 is selected when no server is.
  ConnectServer(false);
  if (selectedServer_.empty())
    if (auto first = ServerName(0)) SelectServer(first->c_str());
}

void CPelorinApp::ServerClicked(const std::string& name) {
  // Only a different server is selected, so clicking the current one does not refill the tree.
  if (selectedServer_.empty() || selectedServer_ != name) SelectServer(name.c_str());
}

void CPelorinApp::ShowProgress(bool show, bool withCancel) {
  if (show) {
    // Asking to open a window while one is shown is ignored, so nested users share one window and
    // its cancel state.
    if (progressShown_) return;
    progress_.Open(kPelorinTitle, withCancel);
    progressShown_ = true;
    // Opening clears any earlier cancel request, then pumps once so the window appears before the
    // work starts.
    cancelRequested_ = false;
    progress_.Pump();
  } else if (progressShown_) {
    progress_.Close();
    progressShown_ = false;
  }
}

int CPelorinApp::SetProgress(int percent) {
  // Without a window the result is 0, never -1, so a loop running without a window never stops on
  // a cancel.
  if (!progressShown_) return 0;
  progress_.SetPosition(percent);
  // If Pump returns true, or CancelProgress was called since the window opened, the window closes
  // and -1 is returned.
  if (progress_.Pump() || cancelRequested_) {
    ShowProgress(false);
    return -1;
  }
  return percent;
}

void CPelorinApp::SetProgressMessage(const std::string& text) {
  if (!progressShown_) return;
  progress_.SetMessage(text);  // shown as it stands: a '%' in a name is not a format
  // The pump's answer is ignored here; only SetProgress turns it into a cancel.
  progress_.Pump();
}

bool CPelorinApp::SaveWorkspace(const char* section) {
  // These calls bring the stored names up to date from the panes before they are written.
  GetSelectedDatabase();  // the panes' selection as it stands now
  GetSelectedTable();
  WriteProfileString(section, nullptr, nullptr);  // the section goes with everything below it
  // An empty selection is written as an empty string, not left out.
  WriteProfileString(section, kSelectedServer, selectedServer_.c_str());
  WriteProfileString(section, kSelectedDatabase, selectedDatabase_.c_str());
  WriteProfileString(section, kSelectedTable, selectedTable_.c_str());
  return true;
}

bool CPelorinApp::LoadWorkspace(const char* section) {
  // With no servers at all, nothing is selected and the load still reports success.
  if (NumServers() == 0) return true;
  const std::string server = GetProfileString(section, kSelectedServer, "");
  // A saved server that is missing or will not open falls back to StartServer; if StartServer
  // finds none, the saved name is tried once more.
  if (server.empty() || !SelectServer(server.c_str())) SelectServer(StartServer().value_or(server).c_str());
  const std::string database = GetProfileString(section, kSelectedDatabase, "");
  // A saved database that is not in the tree falls back to the server's database 0; with no such
  // database, null is passed, which clears the database selection.
  if (database.empty() || !SelectDatabase(database.c_str())) {
    std::optional<std::string> first;
    if (!selectedServer_.empty() && NumDatabases(selectedServer_.c_str()) != 0)
      first = DatabaseName(selectedServer_, 0);
    SelectDatabase(first && !first->empty() ? first->c_str() : nullptr);
  }
  const std::string table = GetProfileString(section, kSelectedTable, "");
  // The table falls back to table 0 of the database now selected; SelectTable(nullptr) returns
  // false and changes nothing.
  if (table.empty() || !SelectTable(table.c_str())) {
    std::optional<std::string> first;
    const char* current = GetSelectedDatabase();
    if (current && !selectedServer_.empty() && NumTables(selectedServer_.c_str(), current) != 0)
      first = TableName(selectedServer_, current, 0);
    SelectTable(first && !first->empty() ? first->c_str() : nullptr);
  }
  return true;
}

bool CPelorinApp::ServerAcceptsDatabases() const {
  // A negative database count means the server cannot be listed; either that or the driver
  // refusing new databases disables the commands.
  return !selectedServer_.empty() && NumDatabases(selectedServer_.c_str()) >= 0 &&
         NvCanCreateDatabase(selectedServer_.c_str()) != 0;
}

bool CPelorinApp::CanDatabaseNew() const { return ServerAcceptsDatabases(); }

bool CPelorinApp::CanDatabaseClose() { return GetSelectedDatabase() && ServerAcceptsDatabases(); }

bool CPelorinApp::CanDatabaseUpdate() {
  const char* database = GetSelectedDatabase();
  return database && ServerAcceptsDatabases() && NvCanCreateTable(selectedServer_.c_str(), database) != 0;
}

bool CPelorinApp::PromptDatabaseName(std::string& name) {
  const int size = MaxDatabaseName(selectedServer_.c_str());
  std::vector<char> buffer(size + 2, '\0');
  // The buffer is two bytes longer than the size passed, and its last byte is set to zero, so the
  // name is terminated whatever the dialog writes. A zero result leaves name unchanged and returns
  // false.
  if (OpenDatabaseDlg(prompts_.OwnerWindow(), selectedServer_.c_str(), buffer.data(), size) == 0) return false;
  buffer.back() = '\0';
  name = buffer.data();
  return true;
}

void CPelorinApp::OnDatabaseNew() {
  if (selectedServer_.empty() || NumDatabases(selectedServer_.c_str()) < 0) return;
  std::string name;
  if (!PromptDatabaseName(name)) return;
  const char* server = selectedServer_.c_str();
  constexpr char exists[] = "The specified data source already exists";
  // A table count of zero or more means the database is already open on the server, so only the
  // message is shown.
  if (NumTables(server, name.c_str()) >= 0) {
    prompts_.ShowMessage(exists, MessageIcon::Information, MessageButtons::Ok);
  } else if (Succeeded(OpenDatabase(server, name.c_str()))) {
    ConnectServer(true);
    SelectDatabase(name.c_str());
    prompts_.ShowMessage(exists, MessageIcon::Information, MessageButtons::Ok);
  } else {
    const std::string question = Quoted("Do you wish to create new data storage ", name, "?");
    // Only Yes creates the storage; any other answer ends the command without a message.
    if (prompts_.ShowMessage(question, MessageIcon::Question, MessageButtons::YesNo) != MessageAnswer::Yes) return;
    if (Succeeded(CreateDatabase(selectedServer_.c_str(), name.c_str()))) {
      ConnectServer(true);
      SelectDatabase(name.c_str());
    } else {
      prompts_.ShowMessage("Cannot create the new data storage", MessageIcon::Exclamation, MessageButtons::Ok);
    }
  }
}

void CPelorinApp::OnDatabaseOpen() {
  if (selectedServer_.empty() || NumDatabases(selectedServer_.c_str()) < 0) return;
  std::string name;
  if (!PromptDatabaseName(name)) return;
  // On success the tree is read again with force, because the server's list has changed.
  if (Succeeded(OpenDatabase(selectedServer_.c_str(), name.c_str()))) {
    ConnectServer(true);
    SelectDatabase(name.c_str());
  } else {
    prompts_.ShowMessage("Cannot connect to data source", MessageIcon::Stop, MessageButtons::Ok);
  }
}

void CPelorinApp::OnDatabaseClose() {
  const char* database = GetSelectedDatabase();
  if (selectedServer_.empty() || !database) return;
  CloseTable(selectedServer_.c_str(), database, nullptr);  // a null table closes the database
  ConnectServer(true);
}

void CPelorinApp::OnDatabaseDelete() {
  const char* current = GetSelectedDatabase();
  if (selectedServer_.empty() || !current) return;
  // Copied, because the returned pointer points into selectedDatabase_, which later calls to
  // GetSelectedDatabase overwrite.
  const std::string database = current;
  const std::string question =
      Quoted("Attentiom! You are about to delete the data storage ", database,
             ". This operation cannot be cancelled. All data in the storage will be destroyed. "
             "Are you sure that you wish to continue?");
  if (prompts_.ShowMessage(question, MessageIcon::Question, MessageButtons::YesNo) != MessageAnswer::Yes) return;
  // After a delete the tree is read again and the caret falls on database 0; a failed delete
  // changes nothing and shows no message.
  if (Succeeded(DeleteDatabase(selectedServer_.c_str(), database.c_str()))) ConnectServer(true);
}

void CPelorinApp::OnDatabaseUpdate() {
  const char* current = GetSelectedDatabase();
  if (selectedServer_.empty() || !current) return;
  const std::string server = selectedServer_;
  // Copied for the same reason as in OnDatabaseDelete; the walk uses these copies throughout.
  const std::string database = current;
  ShowProgress(true, true);
  std::vector<std::string> failures;  // tables without a link have nothing to update
  const int n = NumTables(server.c_str(), database.c_str());
  for (int i = 0; i < n; ++i) {
    const auto name = TableName(server, database, i);
    if (!name) continue;
    // FailureText is called right after the failing call, before SetProgressMessage, so no other
    // data manager call comes between the failure and the reading of its reason.
    if (NvUpdateTable(server.c_str(), database.c_str(), name->c_str()) == 0)
      failures.push_back(FailureText("update", *name));
    SetProgressMessage(Quoted("Updating table ", *name, ""));
    // A cancel stops the walk, but the pages are still refreshed and the failures found so far are
    // still reported.
    if (SetProgress(100 * i / n) == -1) break;
  }
  RefreshViews(true);
  ShowProgress(false);
  // All failures arrive in one message after the window has closed; FailureList shows ten and
  // counts the rest.
  if (!failures.empty()) prompts_.ShowMessage(FailureList(failures), MessageIcon::Exclamation, MessageButtons::Ok);
}
