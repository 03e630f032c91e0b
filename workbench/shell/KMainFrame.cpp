/*
 * Builds the workbench's main window around an MDI area and makes its menus from the shared
 * command actions, so one QAction serves every menu that lists its id. BuildMenus makes three File
 * variants and one menu of each other kind, then stores lists of these same menu objects per menu
 * resource id, so one menu appears in several sets. Opening a top-level menu first updates the
 * commands' state; opening a File menu also fills its recent-file slots, and opening the Window
 * menu relists the MDI children. The window commands are registered on the frame itself, and
 * closing and the title pass through the close query and title_.
 */
#include "workbench/shell/KMainFrame.h"

#include "libs/kshell/VDocShell.h"
#include "libs/kshell/VQtCommands.h"
#include "workbench/shell/KestrixCommandTable.h"
#include "workbench/shell/KestrixCommands.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>

// mdiArea_ is created and parented before BuildMenus runs, because the window commands and the
// Window list it sets up use the area.
KMainFrame::KMainFrame(VQtCommands& commands) : commands_(commands), mdiArea_(new QMdiArea(this)) {
  setObjectName("KMainFrame");
  mdiArea_->setObjectName("MdiClient");
  setCentralWidget(mdiArea_);
  setDockOptions(AnimatedDocks | AllowNestedDocks);
  BuildMenus();
}

KMainFrame::~KMainFrame() = default;

QList<QMenu*> KMainFrame::Menus(int menuId) const {
  auto found = menus_.find(menuId);
  // find does not insert, so asking for an id that was never stored gives an empty list and adds
  // no key to menus_.
  return found == menus_.end() ? QList<QMenu*>{} : found->second;
}

QMenu* KMainFrame::FindMenu(int menuId, const QString& title) const {
  for (QMenu* menu : Menus(menuId))
    if (menu->title().remove('&') == title) return menu;
  return nullptr;
}

void KMainFrame::SetTitle(const QString& title) {
  title_ = title;
  setWindowTitle(title);
}

// A null title_ (SetTitle not yet called) lets every title change stand. The inequality test ends
// the loop: the setWindowTitle here raises one more change event, and that event finds the titles
// equal.
void KMainFrame::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  // The MDI area names a maximised child in the title; the shell's name alone stays.
  if (event->type() == QEvent::WindowTitleChange && !title_.isNull() && windowTitle() != title_) setWindowTitle(title_);
}

void KMainFrame::closeEvent(QCloseEvent* event) {
  // Without a query the window closes as usual; a false answer ignores the event, so close()
  // returns false and the window stays.
  if (closeQuery_ && !closeQuery_()) {
    event->ignore();
    return;
  }
  QMainWindow::closeEvent(event);
}

QMenu* KMainFrame::NewMenu(const QString& title) {
  auto* menu = new QMenu(title, this);
  // Entries show the state of their commands when the menu opens.
  connect(menu, &QMenu::aboutToShow, this, [this] { commands_.Update(); });
  return menu;
}

void KMainFrame::AddEntries(QMenu* menu, std::initializer_list<int> ids) {
  // KestrixAction returns the existing action when the id already has one, so menus that list the
  // same id share that action and its enabled and checked state.
  for (int id : ids)
    if (id)
      menu->addAction(KestrixAction(commands_, id));
    else
      menu->addSeparator();
}

// forModel chooses the model's Import entry and four-form Export submenu over the series'
// Financial import and CSV submenus; withDocument adds the document commands. FileMenu(false,
// false) gives New, Open, a separator, Print Setup, the recent files, a separator and Exit.
QMenu* KMainFrame::FileMenu(bool forModel, bool withDocument) {
  QMenu* file = NewMenu("&File");
  AddEntries(file, {ID_FILE_NEW, ID_FILE_OPEN});
  if (withDocument) {
    AddEntries(file, {ID_FILE_CLOSE, ID_FILE_SAVE, ID_FILE_SAVE_AS, 0, ID_FILE_PRINT});
    if (forModel) {
      AddEntries(file, {ID_FILE_IMPORT});
      AddEntries(file->addMenu("&Export"),
                 {ID_FILE_EXPORT_TEXT, ID_FILE_EXPORT_CSV, ID_FILE_EXPORT_HTML, ID_FILE_EXPORT_BITMAP});
    } else {
      file->addAction(commands_.Alias(ID_FILE_IMPORT, "&Financial..."));
      AddEntries(file->addMenu("&Import"), {ID_FILE_IMPORT_CSV});
      AddEntries(file->addMenu("E&xport"), {ID_FILE_EXPORT_CSV});
    }
  }
  AddEntries(file, {0, ID_FILE_PRINT_SETUP});
  AddRecentFiles(file);
  AddEntries(file, {0, ID_APP_EXIT});
  return file;
}

void KMainFrame::AddRecentFiles(QMenu* file) {
  file->addSeparator();
  // There are four fixed slots, ID_FILE_MRU_FILE1 to ID_FILE_MRU_FILE1 + 3; their text is set only
  // when the menu opens.
  for (int i = 0; i < 4; ++i) file->addAction(commands_.Action(ID_FILE_MRU_FILE1 + i, "Recent File"));
  connect(file, &QMenu::aboutToShow, this, [this, file] { ShowRecentFiles(file); });
}

void KMainFrame::ShowRecentFiles(QMenu*) {
  const auto& files = commands_.Shell().RecentFiles().Files();
  // Slots past the shell's list are hidden, and files past the fourth are not shown. With two
  // files, "/models/sales.dat" becomes "&1 sales.dat", the second file becomes "&2 …", and slots 3
  // and 4 are hidden.
  for (int i = 0; i < 4; ++i) {
    // The slots exist by now, because this runs only from the aboutToShow connection that
    // AddRecentFiles makes after adding them.
    QAction* action = commands_.Find(ID_FILE_MRU_FILE1 + i);
    const bool present = i < static_cast<int>(files.size());
    action->setVisible(present);
    if (present)
      action->setText(QString("&%1 %2").arg(i + 1).arg(QFileInfo(QString::fromStdString(files[i])).fileName()));
  }
}

void KMainFrame::ListWindows(QMenu* window) {
  // Deleting the previous entries also removes them from the menu, so each opening lists every
  // child once instead of adding to the earlier list.
  qDeleteAll(windowEntries_);
  windowEntries_.clear();
  const QList<QMdiSubWindow*> children = mdiArea_->subWindowList();
  if (!children.isEmpty()) windowEntries_ << window->addSeparator();
  int number = 0;
  // The shell's answer takes precedence over the MDI area's current child, so while the docked
  // tree is active no entry is checked.
  QMdiSubWindow* active = activeChild_ ? activeChild_() : mdiArea_->currentSubWindow();
  for (QMdiSubWindow* child : children) {
    QAction* entry = window->addAction(QString("&%1 %2").arg(++number).arg(child->windowTitle()));
    entry->setCheckable(true);
    entry->setChecked(child == active);
    // QPointer becomes null when a child is closed after the list was built, and the entry then
    // does nothing.
    connect(entry, &QAction::triggered, mdiArea_, [this, child = QPointer<QMdiSubWindow>(child)] {
      if (child) mdiArea_->setActiveSubWindow(child);
    });
    windowEntries_ << entry;
  }
}

void KMainFrame::BuildMenus() {
  QMenu* modelFile = FileMenu(true, true);
  QMenu* seriesFile = FileMenu(false, true);
  QMenu* plainFile = FileMenu(false, false);
  QMenu* edit = NewMenu("&Edit");
  AddEntries(edit, {ID_EDIT_UNDO, ID_EDIT_REDO, 0, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, 0, ID_EDIT_FIND,
                    ID_EDIT_REPLACE, ID_EDIT_SELECT_ALL});
  QMenu* format = NewMenu("F&ormat");
  AddEntries(format,
             {ID_FORMAT_NEW_OBSERVATION, ID_FORMAT_DELETE_OBSERVATION, 0, ID_FORMAT_SCROLL_HEAD,
              ID_FORMAT_COLUMN_HEADERS, ID_FORMAT_ROW_NUMBERS, 0, ID_ZOOM_IN, ID_ZOOM_OUT, 0, ID_FILE_PAGE_SETUP});
  QMenu* series = NewMenu("&Series");
  AddEntries(series, {ID_SERIES_NAME});
  QMenu* model = NewMenu("&Model");
  AddEntries(model, {ID_MODEL_NAME, 0, ID_MODEL_NEW_SERIES, ID_MODEL_DELETE_SERIES, 0, ID_MODEL_CALCULATE,
                     ID_MODEL_UPDATE, ID_MODEL_TUNE});
  QMenu* view = NewMenu("&View");
  AddEntries(view, {ID_VIEW_MODEL_TREE, ID_VIEW_MAIN_MODEL, 0, ID_VIEW_SUMMARY, ID_VIEW_CHART, ID_VIEW_TABLE,
                    ID_VIEW_DESCRIPTION, 0, ID_VIEW_CHART_TITLE, ID_VIEW_CHART_LEGEND});
  QMenu* window = NewMenu("&Window");
  AddEntries(window, {ID_WINDOW_CASCADE, ID_WINDOW_TILE_HORZ, ID_WINDOW_ARRANGE, 0, ID_NEXT_PANE, ID_PREV_PANE});
  connect(window, &QMenu::aboutToShow, this, [this, window] { ListWindows(window); });
  QMenu* help = NewMenu("&Help");
  AddEntries(help, {ID_HELP, ID_HELP_INDEX, ID_HELP_FINDER, ID_HELP_USING, 0, ID_TIP_OF_THE_DAY, ID_APP_ABOUT});

  menus_[IDR_MAINFRAME] = {plainFile, view, help};
  menus_[IDR_MODELTREE] = {modelFile, edit, format, series, model, view, window, help};
  // The model set is a copy of the tree's list and holds the same menu objects.
  menus_[IDR_MODEL] = menus_[IDR_MODELTREE];
  for (int id : {IDR_TABLE, IDR_HISTORY, IDR_CHART, IDR_DESCRIPTION})
    menus_[id] = {seriesFile, edit, format, series, model, view, window, help};

  // The window commands act on the MDI area whatever document is active.
  VCmdTarget& shell = *this;
  // Each window command is enabled only while the MDI area holds at least one sub-window; Exit has
  // no update handler.
  const auto hasChildren = [this](VCmdUI& ui) { ui.enabled = !mdiArea_->subWindowList().isEmpty(); };
  shell.OnCommand(
      ID_WINDOW_CASCADE, [this] { mdiArea_->cascadeSubWindows(); }, hasChildren);
  shell.OnCommand(
      ID_WINDOW_TILE_HORZ, [this] { mdiArea_->tileSubWindows(); }, hasChildren);
  shell.OnCommand(
      ID_WINDOW_ARRANGE, [this] { mdiArea_->tileSubWindows(); }, hasChildren);
  shell.OnCommand(
      ID_NEXT_PANE, [this] { mdiArea_->activateNextSubWindow(); }, hasChildren);
  shell.OnCommand(
      ID_PREV_PANE, [this] { mdiArea_->activatePreviousSubWindow(); }, hasChildren);
  // close() goes through closeEvent, so Exit is subject to the close query.
  shell.OnCommand(ID_APP_EXIT, [this] { close(); });
}
