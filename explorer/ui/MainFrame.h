#pragma once

#include "explorer/core/ExplorerScreen.h"

#include <QHash>
#include <QMainWindow>

#include <functional>

#include <memory>
#include <string>

class CContainerView;
class CPelorinApp;
class CServersBar;
class QtTransferHost;
class QSplitter;

// The explorer's main window: menus, toolbar and status bar over the servers bar and the
// container. It draws the core's state and sends the user's clicks and commands to the core.
class CMainFrame : public QMainWindow, public ExplorerPanes {
  Q_OBJECT
 public:
  explicit CMainFrame(CPelorinApp& app);
  ~CMainFrame() override;

  CServersBar* ServersBar() const { return servers_; }
  CContainerView* Container() const { return container_; }
  // The command with the given menu id (null when unknown).
  QAction* Command(int id) const { return commands_.value(id); }
  // Enables the commands from the core's state.
  void UpdateCommands();
  // UpdateCommands once the events now pending are processed.
  void ScheduleCommandUpdate();

  void ServersChanged() override;
  void DatabasesChanged() override;
  void DatabaseCaretChanged() override;
  void TablesReset() override;
  void TableSelectionChanged() override;
  void ScrollToTable(int row) override;
  void RefreshPages(bool force) override;
  void CaptionChanged(const std::string& text, int icon) override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildCommands();
  void BuildMenus();
  void BuildToolbar();
  void BindKeys();
  // Moves the focus to the next (step 1) or previous (step -1) visible pane.
  void FocusPane(int step);
  void ToggleTableView();
  void HelpContents();
  void About();
  void SaveBarState();
  void LoadBarState();
  // True while the data page holds the focus: the Edit commands then act on its grid.
  bool DataPageFocused() const;
  // True while the chart page holds the focus: print and copy then act on its chart.
  bool ChartPageFocused() const;
  // True while the data page is the page in use: shown, and the focus in the tab view. Its
  // record and column commands act on the grid the user sees, never on a hidden one.
  bool DataPageActive() const;
  // The grid's edits reached the table: the chart, the info page and the list's row follow.
  void ShownTableChanged();
  // Runs a copy of tables (paste, paste link, update); a close asked for meanwhile is done after.
  void RunTransfer(const std::function<void()>& transfer);
  // True while the tab pages are shown and show the one selected table.
  bool PagesShowSelectedTable();

  CPelorinApp& app_;
  QSplitter* splitter_;
  CServersBar* servers_;
  CContainerView* container_;
  QToolBar* toolbar_ = nullptr;
  QHash<int, QAction*> commands_;
  bool updatePending_ = false;
  bool transferRunning_ = false;
  bool closeAfterTransfer_ = false;
  std::unique_ptr<QtTransferHost> transfer_;
};
