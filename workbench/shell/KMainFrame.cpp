#include "workbench/shell/KMainFrame.h"

#include "libs/kshell/VDocShell.h"
#include "libs/kshell/VQtCommands.h"
#include "workbench/shell/KestrixCommands.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>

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

void KMainFrame::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  // The MDI area names a maximised child in the title; the shell's name alone stays.
  if (event->type() == QEvent::WindowTitleChange && !title_.isNull() && windowTitle() != title_) setWindowTitle(title_);
}

void KMainFrame::closeEvent(QCloseEvent* event) {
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

QMenu* KMainFrame::FileMenu(bool forModel, bool withDocument) {
  VQtCommands& c = commands_;
  QMenu* file = NewMenu("&File");
  file->addAction(c.Action(ID_FILE_NEW, "&New", QKeySequence::New));
  file->addAction(c.Action(ID_FILE_OPEN, "&Open...", QKeySequence::Open));
  if (withDocument) {
    file->addAction(c.Action(ID_FILE_CLOSE, "&Close"));
    file->addAction(c.Action(ID_FILE_SAVE, "&Save", QKeySequence::Save));
    file->addAction(c.Action(ID_FILE_SAVE_AS, "Save &As..."));
    file->addSeparator();
    file->addAction(c.Action(ID_FILE_PRINT, "&Print...", QKeySequence::Print));
    if (forModel) {
      file->addAction(c.Action(ID_FILE_IMPORT, "&Import..."));
      QMenu* exportMenu = file->addMenu("&Export");
      exportMenu->addAction(c.Action(ID_FILE_EXPORT_TEXT, "&Text"));
      exportMenu->addAction(c.Action(ID_FILE_EXPORT_CSV, "&CSV"));
      exportMenu->addAction(c.Action(ID_FILE_EXPORT_HTML, "&HTML"));
      exportMenu->addAction(c.Action(ID_FILE_EXPORT_BITMAP, "&Bitmap"));
    } else {
      file->addAction(c.Alias(ID_FILE_IMPORT, "&Financial..."));
      file->addMenu("&Import")->addAction(c.Action(ID_FILE_IMPORT_CSV, "CSV File"));
      file->addMenu("E&xport")->addAction(c.Action(ID_FILE_EXPORT_CSV, "CSV File"));
    }
  }
  file->addSeparator();
  file->addAction(c.Action(ID_FILE_PRINT_SETUP, "P&rint Setup..."));
  AddRecentFiles(file);
  file->addSeparator();
  file->addAction(c.Action(ID_APP_EXIT, "E&xit"));
  return file;
}

void KMainFrame::AddRecentFiles(QMenu* file) {
  file->addSeparator();
  for (int i = 0; i < 4; ++i) file->addAction(commands_.Action(ID_FILE_MRU_FILE1 + i, "Recent File"));
  connect(file, &QMenu::aboutToShow, this, [this, file] { ShowRecentFiles(file); });
}

void KMainFrame::ShowRecentFiles(QMenu*) {
  const auto& files = commands_.Shell().RecentFiles().Files();
  for (int i = 0; i < 4; ++i) {
    QAction* action = commands_.Find(ID_FILE_MRU_FILE1 + i);
    const bool present = i < static_cast<int>(files.size());
    action->setVisible(present);
    if (present)
      action->setText(QString("&%1 %2").arg(i + 1).arg(QFileInfo(QString::fromStdString(files[i])).fileName()));
  }
}

void KMainFrame::ListWindows(QMenu* window) {
  qDeleteAll(windowEntries_);
  windowEntries_.clear();
  const QList<QMdiSubWindow*> children = mdiArea_->subWindowList();
  if (!children.isEmpty()) windowEntries_ << window->addSeparator();
  int number = 0;
  QMdiSubWindow* active = activeChild_ ? activeChild_() : mdiArea_->currentSubWindow();
  for (QMdiSubWindow* child : children) {
    QAction* entry = window->addAction(QString("&%1 %2").arg(++number).arg(child->windowTitle()));
    entry->setCheckable(true);
    entry->setChecked(child == active);
    connect(entry, &QAction::triggered, mdiArea_, [this, child = QPointer<QMdiSubWindow>(child)] {
      if (child) mdiArea_->setActiveSubWindow(child);
    });
    windowEntries_ << entry;
  }
}

void KMainFrame::BuildMenus() {
  VQtCommands& c = commands_;
  // A command has one action in every menu that shows it, named where it first appears.
  QMenu* modelFile = FileMenu(true, true);
  QMenu* seriesFile = FileMenu(false, true);
  QMenu* plainFile = FileMenu(false, false);

  QMenu* edit = NewMenu("&Edit");
  edit->addAction(c.Action(ID_EDIT_UNDO, "&Undo", QKeySequence::Undo));
  edit->addAction(c.Action(ID_EDIT_REDO, "&Redo", QKeySequence::Redo));
  edit->addSeparator();
  edit->addAction(c.Action(ID_EDIT_CUT, "Cu&t", QKeySequence::Cut));
  edit->addAction(c.Action(ID_EDIT_COPY, "&Copy", QKeySequence::Copy));
  edit->addAction(c.Action(ID_EDIT_PASTE, "&Paste", QKeySequence::Paste));
  edit->addSeparator();
  edit->addAction(c.Action(ID_EDIT_FIND, "&Find...", QKeySequence::Find));
  edit->addAction(c.Action(ID_EDIT_REPLACE, "R&eplace...", QKeySequence(Qt::CTRL | Qt::Key_H)));

  edit->addAction(c.Action(ID_EDIT_SELECT_ALL, "Select A&ll", QKeySequence::SelectAll));

  // The table's commands; the chart's zoom shares its entries.
  QMenu* format = NewMenu("F&ormat");
  format->addAction(
      c.Action(ID_FORMAT_NEW_OBSERVATION, "&New Observation", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Insert)));
  format->addAction(c.Action(ID_FORMAT_DELETE_OBSERVATION, "&Delete Observation",
                             QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Delete)));
  format->addSeparator();
  format->addAction(
      c.Action(ID_FORMAT_SCROLL_HEAD, "&Fix Title", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T), true));
  format->addAction(c.Action(ID_FORMAT_COLUMN_HEADERS, "&Column Headers", {}, true));
  format->addAction(c.Action(ID_FORMAT_ROW_NUMBERS, "&Row Numbers", {}, true));
  format->addSeparator();
  format->addAction(c.Action(ID_ZOOM_IN, "Zoom &In", QKeySequence::ZoomIn));
  format->addAction(c.Action(ID_ZOOM_OUT, "Zoom &Out", QKeySequence::ZoomOut));
  format->addSeparator();
  format->addAction(c.Action(ID_FILE_PAGE_SETUP, "Page Set&up..."));

  QMenu* series = NewMenu("&Series");
  series->addAction(c.Action(ID_SERIES_NAME, "&Name..."));

  QMenu* model = NewMenu("&Model");
  model->addAction(c.Action(ID_MODEL_NAME, "&Name..."));
  model->addSeparator();
  model->addAction(c.Action(ID_MODEL_NEW_SERIES, "New &Series"));
  model->addAction(c.Action(ID_MODEL_DELETE_SERIES, "&Delete Series"));
  model->addSeparator();
  model->addAction(c.Action(ID_MODEL_CALCULATE, "&Calculate"));
  model->addAction(c.Action(ID_MODEL_UPDATE, "&Update"));
  model->addAction(c.Action(ID_MODEL_TUNE, "&Tune"));

  QMenu* view = NewMenu("&View");
  view->addAction(c.Action(ID_VIEW_MODEL_TREE, "Model &Tree", {}, true));
  view->addAction(c.Action(ID_VIEW_MAIN_MODEL, "&Main Model"));
  view->addSeparator();
  view->addAction(c.Action(ID_VIEW_SUMMARY, "&Summary"));
  view->addAction(c.Action(ID_VIEW_CHART, "&Chart"));
  view->addAction(c.Action(ID_VIEW_TABLE, "T&able"));
  view->addAction(c.Action(ID_VIEW_DESCRIPTION, "&Description"));
  view->addSeparator();
  view->addAction(c.Action(ID_VIEW_CHART_TITLE, "Chart T&itle", {}, true));
  view->addAction(c.Action(ID_VIEW_CHART_LEGEND, "Chart &Legend", {}, true));

  QMenu* window = NewMenu("&Window");
  window->addAction(c.Action(ID_WINDOW_CASCADE, "&Cascade"));
  window->addAction(c.Action(ID_WINDOW_TILE_HORZ, "&Tile"));
  window->addAction(c.Action(ID_WINDOW_ARRANGE, "&Arrange Icons"));
  window->addSeparator();
  window->addAction(c.Action(ID_NEXT_PANE, "Ne&xt Pane", QKeySequence(Qt::Key_F6)));
  window->addAction(c.Action(ID_PREV_PANE, "Pre&vious Pane", QKeySequence(Qt::SHIFT | Qt::Key_F6)));
  connect(window, &QMenu::aboutToShow, this, [this, window] { ListWindows(window); });

  QMenu* help = NewMenu("&Help");
  help->addAction(c.Action(ID_HELP, "&Help", QKeySequence::HelpContents));
  help->addAction(c.Action(ID_HELP_INDEX, "Help &Index"));
  help->addAction(c.Action(ID_HELP_FINDER, "&Search Help"));
  help->addAction(c.Action(ID_HELP_USING, "&Using Help"));
  help->addSeparator();
  help->addAction(c.Action(ID_TIP_OF_THE_DAY, "&Tip of the Day..."));
  help->addAction(c.Action(ID_APP_ABOUT, "&About Kestrix..."));

  // The second keys of the accelerator table.
  const std::pair<int, QList<QKeySequence>> moreKeys[] = {
      {ID_EDIT_UNDO, {QKeySequence::Undo, QKeySequence(Qt::ALT | Qt::Key_Backspace)}},
      {ID_EDIT_REDO, {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)}},
      {ID_EDIT_CUT, {QKeySequence::Cut, QKeySequence(Qt::SHIFT | Qt::Key_Delete)}},
      {ID_EDIT_COPY, {QKeySequence::Copy, QKeySequence(Qt::CTRL | Qt::Key_Insert)}},
      {ID_EDIT_PASTE, {QKeySequence::Paste, QKeySequence(Qt::SHIFT | Qt::Key_Insert)}},
  };
  for (const auto& [id, keys] : moreKeys) c.Find(id)->setShortcuts(keys);

  menus_[IDR_MAINFRAME] = {plainFile, view, help};
  menus_[IDR_MODELTREE] = {modelFile, edit, format, series, model, view, window, help};
  menus_[IDR_MODEL] = menus_[IDR_MODELTREE];
  for (int id : {IDR_TABLE, IDR_HISTORY, IDR_CHART, IDR_DESCRIPTION})
    menus_[id] = {seriesFile, edit, format, series, model, view, window, help};

  // The window commands act on the MDI area whatever document is active.
  VCmdTarget& shell = *this;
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
  shell.OnCommand(ID_APP_EXIT, [this] { close(); });
}
