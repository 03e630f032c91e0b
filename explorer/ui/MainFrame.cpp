/*
 * Builds the main window: a splitter holding the servers bar and the container view, the commands
 * with their menus, toolbar and keys, and the links to the application object. Each command is a
 * QAction kept in commands_ by id. BuildCommands must run first, and BuildMenus must run before
 * BuildToolbar. Enabled states come from UpdateCommands, which is called directly before menus
 * open and before keys reach shortcuts, and otherwise deferred through ScheduleCommandUpdate.
 * Table copies run inside RunTransfer, and closeEvent checks it so that a close waits for the copy
 * to stop.
 */
#include "explorer/ui/MainFrame.h"

#include "explorer/core/PelorinApp.h"
#include "explorer/core/ServerIcon.h"
#include "explorer/core/TablesPane.h"
#include "explorer/ui/CommandIds.h"
#include "explorer/ui/ContainerView.h"
#include "explorer/ui/DatabasesView.h"
#include "explorer/ui/ResourceIcons.h"
#include "explorer/ui/ServersBar.h"
#include "explorer/ui/TabView.h"
#include "explorer/ui/TablesView.h"
#include "explorer/views/ui/DataView.h"
#include "explorer/views/ui/GraphView.h"
#include "libs/qtkit/KeyLockIndicators.h"

#include "explorer/transfer/QtTransferHost.h"

#include "common/ModulePath.h"
#include "platform/registry/Profile.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileInfo>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QShortcut>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

namespace {
// Profile section and value that hold the saveState() layout of the toolbar as base64 text.
constexpr char kBarState[] = "Bar State";
constexpr char kLayoutValue[] = "Layout";

// The window's commands: the menu text, the keys in the portable form (the first is the one the
// menu shows, "; " between two), the prompt as the string table gives it (the status-bar text, a
// line feed, the tool tip) and the toolbar icon.
struct CommandEntry {
  int id;
  const char* text;
  const char* keys;
  const char* prompt;
  const char* icon;
};

// Each entry becomes one QAction in BuildCommands. An empty keys string gives no shortcut, and a
// null icon gives the action no icon.
const CommandEntry kCommands[] = {
    {ID_DATABASE_NEW, "&New", "Ctrl+N", "Create new empty database\nNew database", "database-new"},
    {ID_DATABASE_OPEN, "&Open...", "Ctrl+O", "Open database\nOpen database", "database-open-file"},
    {ID_DATABASE_UPDATE, "Update", "Ctrl+U", "Update database tables from links\nUpdate database", "database-update"},
    {ID_DATABASE_CLOSE, "&Close", "", "Close current database\nClose database", "database-close"},
    {ID_DATABASE_DELETE, "&Delete", "Ctrl+D", "Completely delete current database from data storage\nDelete database",
     "database-delete"},
    {ID_APP_EXIT, "E&xit", "", "Quit the application\nExit", "exit"},
    {ID_FILE_PRINT, "&Print...", "Ctrl+P", "Print the active document\nPrint", nullptr},
    {ID_EDIT_UNDO, "&Undo", "Ctrl+Z; Alt+Backspace", "Undo the last action\nUndo", nullptr},
    {ID_EDIT_CUT, "Cu&t", "Ctrl+X; Shift+Del", "Cut the selection\nCut", "cut"},
    {ID_EDIT_COPY, "&Copy", "Ctrl+C; Ctrl+Ins", "Copy the selection\nCopy", "copy"},
    {ID_EDIT_PASTE, "&Paste", "Ctrl+V; Shift+Ins", "Insert Clipboard contents\nPaste", "paste"},
    {ID_EDIT_PASTE_LINK, "&Link", "Ctrl+L", "Paste selection and link it to source\nPaste Link", "link"},
    {ID_EDIT_UNLINK, "&Unlink", "", "Break table update link\nUnlink", "unlink"},
    {ID_EDIT_PASTE_SELECT, "Paste &Select", "",
     "Select symbols in current database from clipboard list\nSelect from Clipboard ", "paste-select"},
    {ID_EDIT_SELECT_ALL, "Select &All", "Ctrl+A", "Select all tables\nSelect All", "select-all"},
    {ID_INSERT_TABLE, "&Table", "", "Create new table\nCreate table", "table-insert"},
    {ID_INSERT_COLUMN, "&Column", "", "Insert new column into a table\nInsert column", "column-insert"},
    {ID_INSERT_RECORD, "&Record", "", "Insert new record into a table\nInsert record", "record-insert"},
    {ID_DELETE_TABLE, "&Table", "", "Delete current table\nDelete table", "table-delete"},
    {ID_DELETE_COLUMN, "&Column", "", "Delete column\nDelete column", "column-delete"},
    {ID_DELETE_RECORD, "&Record", "", "Delete current record\nDelete record", "record-delete"},
    {ID_EDIT_FIND, "&Find", "Ctrl+F", "Find the specified text\nFind", "find"},
    {ID_EDIT_FIND_NEXT, "Find &Next", "F3", "Repeat the last search\nFind Next", "find-next"},
    {ID_VIEW_TABLE, "&Table", "", "View the values of the selected table in a separate window\nView table",
     "view-table"},
    {ID_VIEW_ZOOM_IN, "Zoom &In", "", "Increase the view scale\nZoom in", "zoom-in"},
    {ID_VIEW_ZOOM_OUT, "Zoom &Out", "", "Decrease the view scale\nZoom out", "zoom-out"},
    {ID_HELP, "Contents", "", "List Help topics\nHelp Topics", "help"},
    {ID_APP_ABOUT, "&About...", "", "Display program information, version number and copyright\nAbout", "about"},
};
}  // namespace

// The order of steps matters here. Commands exist before the menus, toolbar and keys look them up,
// and AttachPanes runs last so that the application's calls back reach a finished frame.
CMainFrame::CMainFrame(CPelorinApp& app) : app_(app) {
  setObjectName("mainFrame");
  setWindowTitle(kPelorinTitle);
  setWindowIcon(ResourceIcon(128));

  splitter_ = new QSplitter(Qt::Horizontal, this);
  servers_ = new CServersBar(splitter_);
  container_ = new CContainerView(app, splitter_);
  splitter_->addWidget(servers_);
  splitter_->addWidget(container_);
  // Only the container grows with the window, while the servers bar keeps its width.
  splitter_->setStretchFactor(1, 1);
  splitter_->setSizes({140, 860});  // about one seventh for the servers bar
  setCentralWidget(splitter_);

  BuildCommands();
  BuildMenus();
  BuildToolbar();
  BindKeys();
  statusBar()->showMessage(tr("Ready"));
  new KeyLockIndicators(statusBar());

  connect(servers_, &CServersBar::serverClicked, this,
          [this](const QString& name) { app_.ServerClicked(name.toStdString()); });
  // A choice the user makes in the databases tree reaches the application as a row index, or -1
  // for none.
  connect(container_->Databases()->Tree(), &CDatabasesTree::caretChosen, this,
          [this](int row) { app_.DatabaseClicked(row); });

  // Command states follow every change of state, once the change is done.
  connect(container_->Tables()->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &CMainFrame::ScheduleCommandUpdate);
  connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, &CMainFrame::ScheduleCommandUpdate);
  connect(qApp, &QApplication::focusChanged, this, &CMainFrame::ScheduleCommandUpdate);
  // This runs after the toolbar exists, because restoreState matches toolbars by their object
  // name.
  LoadBarState();
  app_.AttachPanes(this);
}

CMainFrame::~CMainFrame() {
  disconnect(qApp, nullptr, this, nullptr);  // the focus leaves the panes while they go
  // Detaches the frame so the application stops calling back into a window that is being
  // destroyed.
  app_.AttachPanes(nullptr);
}

void CMainFrame::BuildCommands() {
  TablesPane& tables = app_.Tables();
  // Connects a handler to an action that must already be in commands_, so it is used only after
  // the loop has created every entry.
  auto on = [this](int id, auto handler) { connect(commands_[id], &QAction::triggered, this, handler); };

  for (const CommandEntry& command : kCommands) {
    auto* action = new QAction(tr(command.text), this);
    action->setObjectName(QString("cmd%1").arg(command.id));
    if (*command.keys)
      action->setShortcuts(QKeySequence::listFromString(QString::fromLatin1(command.keys), QKeySequence::PortableText));
    // For example, "Undo the last action\nUndo" gives the status tip "Undo the last action" and
    // the tool tip "Undo". A prompt without a line feed uses its one line for both.
    const QStringList lines = tr(command.prompt).split('\n');
    action->setStatusTip(lines.value(0));
    action->setToolTip(lines.value(1, lines.value(0)));
    if (command.icon) action->setIcon(ExplorerIcon(command.icon));
    // Every command starts disabled until UpdateCommands sets its state.
    action->setEnabled(false);
    commands_.insert(command.id, action);
  }
  addAction(commands_[ID_FILE_PRINT]);  // a key of the window's, in no menu
  // The checked state is later read back from app_.TableViewShown() in ToggleTableView.
  commands_[ID_VIEW_TABLE]->setCheckable(true);
  commands_[ID_VIEW_TABLE]->setChecked(true);

  on(ID_DATABASE_NEW, [this] { app_.OnDatabaseNew(); });
  on(ID_DATABASE_OPEN, [this] { app_.OnDatabaseOpen(); });
  // Update copies tables, so like Paste and Paste Link it runs inside RunTransfer.
  on(ID_DATABASE_UPDATE, [this] { RunTransfer([this] { app_.OnDatabaseUpdate(); }); });
  on(ID_DATABASE_CLOSE, [this] { app_.OnDatabaseClose(); });
  on(ID_DATABASE_DELETE, [this] { app_.OnDatabaseDelete(); });
  // Exit goes through close(), so the check for a running copy and the saving of the bar state in
  // closeEvent both apply.
  on(ID_APP_EXIT, [this] { close(); });
  on(ID_INSERT_TABLE, [&tables] { tables.OnInsertTable(); });
  on(ID_DELETE_TABLE, [&tables] { tables.OnDeleteTable(); });
  on(ID_EDIT_UNLINK, [&tables] { tables.OnUnlink(); });
  on(ID_EDIT_SELECT_ALL, [this, &tables] {
    if (DataPageFocused())
      container_->Tabs()->DataPage()->SelectAll();
    else
      tables.OnSelectAll();
  });
  on(ID_EDIT_PASTE_SELECT, [&tables] { tables.OnPasteSelect(); });
  on(ID_EDIT_FIND, [this] { container_->Tables()->OnFind(); });
  on(ID_EDIT_FIND_NEXT, [this] { container_->Tables()->OnFindNext(); });
  on(ID_VIEW_TABLE, [this] { ToggleTableView(); });
  on(ID_HELP, [this] { HelpContents(); });
  on(ID_APP_ABOUT, [this] { About(); });

  // Copy, Cut and Paste act on the data page's grid while it has the focus, else on the tables;
  // print and copy act on the chart while the chart page has it.
  transfer_ = std::make_unique<QtTransferHost>(app_, this);
  CDataView* data = container_->Tabs()->DataPage();
  CGraphView* graph = container_->Tabs()->GraphPage();
  on(ID_FILE_PRINT, [this, graph] {
    if (ChartPageFocused()) graph->OnFilePrint();
  });
  on(ID_EDIT_CUT, [this, data] {
    if (DataPageFocused()) data->Cut();
  });
  on(ID_EDIT_COPY, [this, data, graph] {
    if (ChartPageFocused())
      graph->OnEditCopy();
    else if (DataPageFocused())
      data->Copy();
    else
      CopyTables(*transfer_, app_.Tables().CollectSelectedNames().c_str());
  });
  on(ID_EDIT_PASTE, [this, data] {
    if (DataPageFocused())
      data->Paste();
    else
      RunTransfer([this] { PasteTables(*transfer_); });
  });
  on(ID_EDIT_PASTE_LINK, [this] { RunTransfer([this] { PasteLinkTables(*transfer_); }); });
  // The page commands act only on the selected table while the pages show it: a key pressed
  // while they are hidden must not change a table the user cannot see.
  auto onShown = [this, &on](int id, auto handler) {
    on(id, [this, handler] {
      if (PagesShowSelectedTable()) handler();
    });
  };
  // onGrid wraps onShown, so a grid command needs both the selected table on the pages and the
  // Data page current with the focus inside the tab view.
  auto onGrid = [this, &onShown](int id, auto handler) {
    onShown(id, [this, handler] {
      if (DataPageActive()) handler();
    });
  };
  onGrid(ID_INSERT_COLUMN, [data] { data->InsertColumn(); });
  onGrid(ID_DELETE_COLUMN, [data] { data->DeleteColumn(); });
  onGrid(ID_INSERT_RECORD, [data] { data->InsertRecord(); });
  onGrid(ID_DELETE_RECORD, [data] { data->DeleteRecord(); });
  // An edit in the grid updates the tabs, the tables list and the command states through
  // ShownTableChanged.
  connect(data, &CDataView::tableChanged, this, &CMainFrame::ShownTableChanged);
  onShown(ID_VIEW_ZOOM_IN, [graph] { graph->ZoomIn(); });
  onShown(ID_VIEW_ZOOM_OUT, [graph] { graph->ZoomOut(); });
}

namespace {

// Sees every key before the shortcuts do: the command states are made current first (a key must
// not reach a command that the state of the moment disables), and the item views leave the Edit
// keys and Delete to the commands; otherwise they copy or paste their current cell's text
// themselves. An open cell editor keeps its keys.
class CommandKeys : public QObject {
 public:
  CommandKeys(CMainFrame* frame, QList<QWidget*> views) : QObject(frame), frame_(frame), views_(std::move(views)) {}
  bool eventFilter(QObject* receiver, QEvent* event) override {
    // ShortcutOverride arrives before shortcuts are matched, so the states set below are the ones
    // the key meets.
    if (event->type() != QEvent::ShortcutOverride) return false;
    auto* widget = qobject_cast<QWidget*>(receiver);
    // Keys in other windows, such as dialogs, are left alone.
    if (!widget || widget->window() != frame_) return false;
    frame_->UpdateCommands();
    auto* key = static_cast<QKeyEvent*>(event);
    const bool commandKey = key->matches(QKeySequence::Copy) || key->matches(QKeySequence::Cut) ||
                            key->matches(QKeySequence::Paste) || key->matches(QKeySequence::Delete);
    if (commandKey && views_.contains(widget)) {
      // Returning true keeps the view from accepting the override and using the key itself.
      key->ignore();  // the window's shortcuts take it
      return true;
    }
    return false;
  }

 private:
  CMainFrame* frame_;
  QList<QWidget*> views_;
};

}  // namespace

void CMainFrame::BindKeys() {
  // Installed for the whole application so a key is seen whichever child has the focus. The filter
  // is parented to the frame and is destroyed with it.
  qApp->installEventFilter(new CommandKeys(this, {container_->Tables(), container_->Tabs()->DataPage()->Grid()}));

  // Delete deletes what the focused pane shows: the database of the tree, the tables of the list
  // (both ask first) or the record of the grid. One key for one command wherever the focus is.
  // The Delete key alone: the platform's Delete bindings hold Ctrl+D under X11, which is File >
  // Delete's own key and must not become ambiguous in a pane.
  const std::pair<QWidget*, int> deletes[] = {
      {container_->Databases()->Tree(), ID_DATABASE_DELETE},
      {container_->Tables(), ID_DELETE_TABLE},
      {container_->Tabs()->DataPage()->Grid(), ID_DELETE_RECORD},
  };
  for (const auto& [pane, id] : deletes) {
    // WidgetWithChildrenShortcut confines each Delete to its own pane and the pane's children, so
    // the three shortcuts never compete for one key press.
    auto* key = new QShortcut(QKeySequence(Qt::Key_Delete), pane, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(key, &QShortcut::activated, commands_[id], &QAction::trigger);
  }
  // F6 and Shift+F6 move the focus to the next or the previous pane.
  for (const auto& [id, key, step] : {std::tuple(ID_NEXT_PANE, "F6", 1), std::tuple(ID_PREV_PANE, "Shift+F6", -1)}) {
    auto* action = new QAction(this);
    action->setObjectName(QString("cmd%1").arg(id));
    action->setShortcut(QKeySequence(key));
    connect(action, &QAction::triggered, this, [this, step = step] { FocusPane(step); });
    addAction(action);
    // UpdateCommands never lists these two ids, so they stay enabled.
    commands_.insert(id, action);
  }
}

void CMainFrame::FocusPane(int step) {
  QList<QWidget*> panes = {servers_->List(), container_->Databases()->Tree(), container_->Tables(),
                           container_->Tabs()->currentWidget()};
  // Hidden panes drop out of the cycle, and so does the tab view when it has no current page.
  panes.removeIf([](QWidget* pane) { return !pane || !pane->isVisible(); });
  if (panes.isEmpty()) return;
  int current = -1;
  for (int i = 0; i < panes.size(); ++i)
    if (QApplication::focusWidget() &&
        (panes[i] == QApplication::focusWidget() || panes[i]->isAncestorOf(QApplication::focusWidget())))
      current = i;
  // With four panes and the focus in the tables list (index 2), F6 gives (2+1+4)%4 = 3 and
  // Shift+F6 gives (2-1+4)%4 = 1. Adding the size keeps index 0 minus 1 from going negative. With
  // the focus outside every pane, both keys choose the first pane.
  QWidget* target = panes[(current < 0 ? 0 : current + step + panes.size()) % panes.size()];
  CTabView::FocusTarget(target)->setFocus(Qt::ShortcutFocusReason);
}

bool CMainFrame::PagesShowSelectedTable() {
  // True only when the table view is shown, a server, database and table are all selected, and the
  // data page's sheet shows that exact table.
  if (!app_.TableViewShown()) return false;
  const char* server = app_.GetSelectedServer();
  const char* database = app_.GetSelectedDatabase();
  const char* table = app_.GetSelectedTable();
  if (!server || !database || !table) return false;
  return container_->Tabs()->DataPage()->Sheet().Shown() == ViewTable{server, database, table};
}

bool CMainFrame::DataPageFocused() const {
  const QWidget* focus = QApplication::focusWidget();
  return focus && container_->Tabs()->DataPage()->isAncestorOf(focus);
}

bool CMainFrame::DataPageActive() const {
  const CTabView* tabs = container_->Tabs();
  const QWidget* focus = QApplication::focusWidget();
  // Stricter than DataPageFocused: the tab view must be visible with its Data page current, and
  // the focus may be anywhere inside the tab view.
  return tabs->isVisible() && tabs->currentIndex() == CTabView::Data && focus && tabs->isAncestorOf(focus);
}

void CMainFrame::ShownTableChanged() {
  container_->Tabs()->TableChanged();
  // The tables pane forgets its rows and the list repaints, so the list reflects the edited table.
  app_.Tables().ForgetRows();
  container_->Tables()->viewport()->update();
  ScheduleCommandUpdate();
}

bool CMainFrame::ChartPageFocused() const {
  const QWidget* focus = QApplication::focusWidget();
  return focus && container_->Tabs()->GraphPage()->isAncestorOf(focus);
}

void CMainFrame::BuildMenus() {
  // An id of 0 adds a separator instead of an action.
  auto add = [this](QMenu* menu, std::initializer_list<int> ids) {
    for (int id : ids)
      if (id)
        menu->addAction(commands_[id]);
      else
        menu->addSeparator();
  };
  QMenu* file = menuBar()->addMenu(tr("&File"));
  add(file,
      {ID_DATABASE_NEW, ID_DATABASE_OPEN, ID_DATABASE_UPDATE, ID_DATABASE_CLOSE, ID_DATABASE_DELETE, 0, ID_APP_EXIT});
  QMenu* edit = menuBar()->addMenu(tr("&Edit"));
  add(edit, {ID_EDIT_UNDO, 0, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, 0, ID_EDIT_PASTE_LINK, ID_EDIT_UNLINK, 0,
             ID_EDIT_PASTE_SELECT, ID_EDIT_SELECT_ALL, 0});
  add(edit->addMenu(tr("Insert")), {ID_INSERT_TABLE, ID_INSERT_COLUMN, ID_INSERT_RECORD});
  add(edit->addMenu(tr("Delete")), {ID_DELETE_TABLE, ID_DELETE_COLUMN, ID_DELETE_RECORD});
  edit->addSeparator();
  add(edit, {ID_EDIT_FIND, ID_EDIT_FIND_NEXT});
  QMenu* view = menuBar()->addMenu(tr("&View"));
  add(view, {ID_VIEW_TABLE, 0, ID_VIEW_ZOOM_IN, ID_VIEW_ZOOM_OUT, 0});
  QMenu* help = menuBar()->addMenu(tr("&Help"));
  add(help, {ID_HELP, 0, ID_APP_ABOUT});
  // Each menu brings the states up to date just before it opens, without waiting for a deferred
  // update.
  for (QMenu* menu : {file, edit, view, help}) connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommands);

  auto* dbs = new QMenu(tr("DBs"), this);
  add(dbs, {ID_DATABASE_UPDATE, ID_DATABASE_CLOSE, ID_DATABASE_DELETE});
  container_->Databases()->Tree()->SetContextMenu(dbs);
  auto* tables = new QMenu(tr("Tables"), this);
  add(tables, {ID_EDIT_COPY, ID_EDIT_PASTE});
  // The menu's delete entry reads "&Delete": the command's own text names the Edit > Delete item.
  QAction* deleteTable = commands_[ID_DELETE_TABLE];
  QAction* deleteEntry = tables->addAction(tr("&Delete"), deleteTable, &QAction::trigger);
  deleteEntry->setObjectName("tablesMenuDelete");
  // The entry is a separate action, so it copies the command's enabled state by hand whenever the
  // command changes.
  connect(deleteTable, &QAction::changed, deleteEntry,
          [deleteTable, deleteEntry] { deleteEntry->setEnabled(deleteTable->isEnabled()); });
  add(tables, {ID_EDIT_PASTE_SELECT, ID_EDIT_SELECT_ALL, ID_EDIT_PASTE_LINK, ID_EDIT_UNLINK, ID_DATABASE_UPDATE});
  container_->Tables()->SetContextMenu(tables);
  for (QMenu* menu : {dbs, tables}) connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommands);
}

void CMainFrame::BuildToolbar() {
  toolbar_ = addToolBar(tr("Toolbar"));
  toolbar_->setObjectName("toolbar");
  toolbar_->setIconSize(QSize(24, 24));
  const int buttons[] = {ID_DATABASE_NEW,
                         ID_DATABASE_OPEN,
                         ID_DATABASE_UPDATE,
                         ID_DATABASE_CLOSE,
                         ID_DATABASE_DELETE,
                         ID_APP_EXIT,
                         0,
                         ID_EDIT_CUT,
                         ID_EDIT_COPY,
                         ID_EDIT_PASTE,
                         ID_EDIT_PASTE_SELECT,
                         ID_EDIT_SELECT_ALL,
                         0,
                         ID_EDIT_FIND,
                         ID_EDIT_FIND_NEXT,
                         0,
                         ID_EDIT_PASTE_LINK,
                         ID_EDIT_UNLINK,
                         0,
                         ID_INSERT_TABLE,
                         ID_DELETE_TABLE,
                         0,
                         ID_INSERT_COLUMN,
                         ID_DELETE_COLUMN,
                         0,
                         ID_INSERT_RECORD,
                         ID_DELETE_RECORD,
                         0,
                         ID_VIEW_TABLE,
                         ID_VIEW_ZOOM_IN,
                         ID_VIEW_ZOOM_OUT,
                         0,
                         ID_HELP,
                         ID_APP_ABOUT};
  toolbar_->setToolButtonStyle(Qt::ToolButtonIconOnly);
  for (int id : buttons)
    if (id)
      toolbar_->addAction(commands_[id]);
    else
      toolbar_->addSeparator();

  // View > Toolbar and View > Status Bar, at the end of the View menu.
  QMenu* view = menuBar()->actions().at(2)->menu();
  // The toolbar's own toggle action follows its visibility, including a visibility restored by
  // LoadBarState.
  QAction* showToolbar = toolbar_->toggleViewAction();
  showToolbar->setText(tr("&Toolbar"));
  showToolbar->setObjectName(QString("cmd%1").arg(ID_VIEW_TOOLBAR));
  commands_.insert(ID_VIEW_TOOLBAR, showToolbar);
  auto* showStatus = new QAction(tr("&Status Bar"), this);
  showStatus->setObjectName(QString("cmd%1").arg(ID_VIEW_STATUS_BAR));
  showStatus->setCheckable(true);
  showStatus->setChecked(true);
  connect(showStatus, &QAction::toggled, statusBar(), &QStatusBar::setVisible);
  commands_.insert(ID_VIEW_STATUS_BAR, showStatus);
  view->addAction(showToolbar);
  view->addAction(showStatus);
}

void CMainFrame::UpdateCommands() {
  TablesPane& tables = app_.Tables();
  const bool canInsert = tables.CanInsertTable();
  CDataView* data = container_->Tabs()->DataPage();
  const CGraphView* graph = container_->Tabs()->GraphPage();
  const bool onData = DataPageFocused();
  const bool onChart = ChartPageFocused();
  const bool canPasteTables = CanPasteTables(*transfer_);
  const bool pages = PagesShowSelectedTable();
  const bool grid = pages && DataPageActive();
  // All states are recomputed each time, and every id listed here must already have an action in
  // commands_.
  const std::pair<int, bool> states[] = {
      {ID_DATABASE_NEW, app_.CanDatabaseNew()},
      {ID_DATABASE_OPEN, true},
      {ID_DATABASE_UPDATE, app_.CanDatabaseUpdate()},
      {ID_DATABASE_CLOSE, app_.CanDatabaseClose()},
      {ID_DATABASE_DELETE, app_.CanDatabaseClose()},
      {ID_APP_EXIT, true},
      {ID_INSERT_TABLE, canInsert},
      {ID_DELETE_TABLE, canInsert && tables.SelectedCount() > 0},
      {ID_EDIT_UNLINK, tables.CanUnlink()},
      {ID_EDIT_PASTE_SELECT, tables.CanPasteSelect()},
      {ID_EDIT_SELECT_ALL, true},
      {ID_EDIT_FIND, tables.CanFind()},
      {ID_EDIT_FIND_NEXT, tables.CanFindNext()},
      {ID_VIEW_TABLE, true},
      {ID_HELP, true},
      {ID_APP_ABOUT, true},
      {ID_EDIT_CUT, onData && data->CanPaste()},
      {ID_FILE_PRINT, onChart},
      {ID_EDIT_COPY, onChart || (onData ? data->CanCopy() : tables.SelectedCount() > 0)},
      {ID_EDIT_PASTE, onData ? data->CanPaste() : canPasteTables},
      {ID_EDIT_PASTE_LINK, canPasteTables},
      {ID_INSERT_COLUMN, grid && data->Sheet().CanCreateColumns()},
      {ID_DELETE_COLUMN, grid && data->Sheet().CanCreateColumns()},
      {ID_INSERT_RECORD, grid && data->Sheet().CanCreateRecords()},
      {ID_DELETE_RECORD, grid && data->Sheet().CanCreateRecords() && !data->Sheet().IsEmpty()},
      {ID_VIEW_ZOOM_IN, pages && graph->Data().Total() > 0 && graph->Data().CanZoomIn()},
      {ID_VIEW_ZOOM_OUT, pages && graph->Data().CanZoomOut()},
  };
  for (const auto& [id, enabled] : states) commands_[id]->setEnabled(enabled);
}

void CMainFrame::ScheduleCommandUpdate() {
  // Merges bursts into one update. For example, a focus change and a selection change in the same
  // event queue only one UpdateCommands, which runs once control returns to the event loop.
  if (updatePending_) return;
  updatePending_ = true;
  QTimer::singleShot(0, this, [this] {
    updatePending_ = false;
    UpdateCommands();
  });
}

void CMainFrame::ServersChanged() {
  ScheduleCommandUpdate();
  // The bar is rebuilt from app_.Servers(), and an empty name marks no server when none is
  // selected.
  servers_->Clear();
  for (const std::string& name : app_.Servers())
    servers_->AddServer(QString::fromStdString(name), ResourceIcon(ServerIcon(name.c_str())));
  const char* server = app_.GetSelectedServer();
  servers_->MarkServer(server ? QString::fromUtf8(server) : QString());
  servers_->repaint();
}

void CMainFrame::DatabasesChanged() {
  ScheduleCommandUpdate();
  CDatabasesTree* tree = container_->Databases()->Tree();
  // Items are set before the caret because SetItems leaves no current item. SetCaret then picks
  // the row without reporting it back to the application.
  tree->SetItems(app_.Tree().Items());
  tree->SetCaret(app_.Tree().Caret());
}

void CMainFrame::DatabaseCaretChanged() {
  ScheduleCommandUpdate();
  container_->Databases()->Tree()->SetCaret(app_.Tree().Caret());
}

void CMainFrame::TablesReset() {
  ScheduleCommandUpdate();
  container_->Tables()->RowsReset();
}

void CMainFrame::TableSelectionChanged() {
  ScheduleCommandUpdate();
  container_->Tables()->ApplySelection();
}

void CMainFrame::ScrollToTable(int row) { container_->Tables()->ScrollToRow(row); }

void CMainFrame::RefreshPages(bool force) { container_->Tabs()->RefreshPages(force); }

void CMainFrame::CaptionChanged(const std::string& text, int icon) {
  ScheduleCommandUpdate();
  container_->SetCaption(QString::fromStdString(text), ResourceIcon(icon));
  // The caption follows every change of server: the bar marks the selected one.
  const char* server = app_.GetSelectedServer();
  servers_->MarkServer(server ? QString::fromUtf8(server) : QString());
}

void CMainFrame::ToggleTableView() {
  // Shown again before the pages refresh; hidden after they were told.
  const bool show = !app_.TableViewShown();
  if (show) container_->Tabs()->show();
  app_.ToggleTableView();
  if (!show) container_->Tabs()->hide();
  // The checked state is read back from the application rather than taken from show.
  commands_[ID_VIEW_TABLE]->setChecked(app_.TableViewShown());
  ScheduleCommandUpdate();
}

void CMainFrame::HelpContents() {
  const QString file = QString::fromUtf8(GetModuleFolder()) + "Pelorin.chm";
  // A missing file and a failed open both end in the same message.
  if (!QFileInfo::exists(file) || !QDesktopServices::openUrl(QUrl::fromLocalFile(file)))
    QMessageBox::information(this, kPelorinTitle, tr("The help file %1 cannot be opened.").arg(file));
}

void CMainFrame::About() {
  QMessageBox::about(this, tr("About Pelorin"),
                     tr("<b>Pelorin</b> version %1<br>Quote-database explorer of the Tessel suite.<br>"
                        "Norvale Tessel Server 1.0")
                         .arg(QApplication::applicationVersion()));
}

void CMainFrame::RunTransfer(const std::function<void()>& transfer) {
  // A transfer asked for while one is running is dropped, not queued.
  if (transferRunning_) return;
  transferRunning_ = true;
  transfer();
  transferRunning_ = false;
  if (closeAfterTransfer_) {
    closeAfterTransfer_ = false;
    // A close that was confirmed during the copy happens now. It is queued so that the current
    // handler returns first.
    QTimer::singleShot(0, this, &QWidget::close);
  }
}

void CMainFrame::closeEvent(QCloseEvent* event) {
  if (transferRunning_) {
    // The window stays until the copy has stopped at a whole table; No lets the copy go on.
    event->ignore();
    // After the user has answered Yes once, further close attempts return without asking again.
    if (!closeAfterTransfer_ &&
        QMessageBox::question(this, kPelorinTitle,
                              tr("Tables are being copied. Do you wish to cancel the copy and quit?")) ==
            QMessageBox::Yes) {
      closeAfterTransfer_ = true;
      // The window then closes from RunTransfer once the copy stops.
      app_.CancelProgress();
    }
    return;
  }
  // The layout is saved only when the close goes ahead.
  SaveBarState();
  QMainWindow::closeEvent(event);
}

void CMainFrame::SaveBarState() { WriteProfileString(kBarState, kLayoutValue, saveState().toBase64().constData()); }

void CMainFrame::LoadBarState() {
  const std::string saved = GetProfileString(kBarState, kLayoutValue, "");
  // An empty profile value leaves the default layout.
  if (!saved.empty()) restoreState(QByteArray::fromBase64(QByteArray::fromStdString(saved)));
}
