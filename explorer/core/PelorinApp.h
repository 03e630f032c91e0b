#pragma once

#include "explorer/core/DatabasesTree.h"
#include "explorer/core/ExplorerScreen.h"

#include <memory>
#include <string>
#include <vector>

class TablesPane;

// Program-wide state of the explorer without any toolkit: the current server, database and table,
// the servers bar's items, the databases tree, the one progress window, the saved workspace and the
// database commands of the File menu. The panes exist while an ExplorerPanes is attached.
class CPelorinApp {
 public:
  CPelorinApp(ScreenPrompts& prompts, ProgressDisplay& progress, ClipboardAccess& clipboard);
  ~CPelorinApp();

  // Attaches the panes (null detaches them: then there is no servers bar, tree or list).
  void AttachPanes(ExplorerPanes* panes);

  // Selection. The returned texts stay valid until the selection changes; null when empty.
  const char* GetSelectedServer() const;
  const char* GetSelectedDatabase();  // the tree's caret item
  const char* GetSelectedTable();     // the list's single selected row
  bool SelectServer(const char* name);
  bool SelectDatabase(const char* name);
  bool SelectTable(const char* name);

  // Refills the tree when the selected server is not the one shown, or always when force.
  void ConnectServer(bool force);
  void RefreshTables(bool force);
  void RefreshViews(bool force);
  void UpdateCaption();

  // Servers bar: one item per server (filled once at start-up), and a click on an item.
  void FillServers();
  const std::vector<std::string>& Servers() const { return servers_; }
  void ServerClicked(const std::string& name);
  // Closes every server of the data manager, so that each driver saves what it holds (at exit).
  void CloseServers();

  // Databases tree: its items and a click that makes an item the caret item.
  const DatabasesTree& Tree() const { return tree_; }
  void DatabaseClicked(int index);

  TablesPane& Tables() { return *tables_; }

  // View > Table: while hidden, the tab pages are not refreshed.
  bool TableViewShown() const { return tableViewShown_; }
  void ToggleTableView();

  // One progress window at a time, with the program title.
  void ShowProgress(bool show, bool withCancel = true);
  // Moves the bar; -1 when the user cancelled (the window is then closed), 0 without a window.
  int SetProgress(int percent);
  // Cancels the long work under the progress window as its Cancel button does: the work stops at
  // its next step (a copy at a whole table).
  void CancelProgress() { cancelRequested_ = progressShown_; }
  void SetProgressMessage(const std::string& text);

  // The selected server, database and table, kept in the profile section. Without a saved server
  // that can be selected, the first server that holds databases is shown.
  bool SaveWorkspace(const char* section);
  bool LoadWorkspace(const char* section);

  // File menu commands and their enabled states.
  bool CanDatabaseNew() const;
  bool CanDatabaseUpdate();
  bool CanDatabaseClose();
  void OnDatabaseNew();
  void OnDatabaseOpen();
  void OnDatabaseUpdate();
  void OnDatabaseClose();
  void OnDatabaseDelete();

  ExplorerPanes* Panes() { return panes_; }
  ScreenPrompts& Prompts() { return prompts_; }
  ClipboardAccess& Clipboard() { return clipboard_; }

 private:
  bool ServerAcceptsDatabases() const;
  bool PromptDatabaseName(std::string& name);
  void SetCaret(int index);

  ScreenPrompts& prompts_;
  ProgressDisplay& progress_;
  ClipboardAccess& clipboard_;
  ExplorerPanes* panes_ = nullptr;

  std::string selectedServer_;
  std::string selectedDatabase_;
  std::string selectedTable_;
  std::string shownServer_;  // the server whose databases the tree shows
  bool progressShown_ = false;
  bool cancelRequested_ = false;
  bool tableViewShown_ = true;

  std::vector<std::string> servers_;
  DatabasesTree tree_;
  std::unique_ptr<TablesPane> tables_;
};

// The program's title, also the progress window's.
inline constexpr char kPelorinTitle[] = "Pelorin";
