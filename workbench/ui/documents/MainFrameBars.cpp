/*
 * Builds the main window's toolbars and status bar from the shared command actions. Each toolbar
 * is named after its resource number and may dock on any side and float. It holds the actions
 * KestrixAction returns for its ids, each given the icon named in the command table. Seven bars go
 * on the top row, then a toolbar break, then the Standard bar; the returned list keeps that order.
 */
#include "workbench/ui/documents/MainFrameBars.h"

#include "libs/kshell/VQtCommands.h"
#include "libs/qtkit/KeyLockIndicators.h"
#include "workbench/core/tree/ModelTreeMenus.h"
#include "workbench/shell/KestrixCommandTable.h"
#include "workbench/shell/KestrixCommands.h"
#include "workbench/ui/icons/WorkbenchIcons.h"

#include <QAction>
#include <QMainWindow>
#include <QStatusBar>
#include <QToolBar>

#include <initializer_list>

namespace {

// A toolbar of the commands' shared actions, each with its icon.
QToolBar* AddToolBar(QMainWindow& frame, VQtCommands& commands, int resource, const char* title,
                     std::initializer_list<int> buttons) {
  auto* bar = new QToolBar(QString::fromLatin1(title), &frame);
  // For example, resource 163 gives "ToolBar163"; the tests check the bars' order by these names.
  bar->setObjectName(QStringLiteral("ToolBar%1").arg(resource));
  bar->setAllowedAreas(Qt::AllToolBarAreas);
  bar->setMovable(true);  // with its gripper
  bar->setFloatable(true);
  for (int id : buttons) {
    QAction* action = KestrixAction(commands, id);
    // The icon goes on the shared action, so a command placed on two bars, such as ID_FILE_NEW on
    // File and Standard, shows one icon on both. Every id listed needs an entry in the command
    // table.
    action->setIcon(WorkbenchIcon(FindKestrixCommand(id)->icon));
    bar->addAction(action);
  }
  frame.addToolBar(Qt::TopToolBarArea, bar);
  return bar;
}

}  // namespace

QList<QToolBar*> AddMainFrameBars(QMainWindow& frame, VQtCommands& commands) {
  QList<QToolBar*> bars;
  bars << AddToolBar(frame, commands, 163, "File",
                     {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, ID_FILE_PRINT, ID_FILE_SEND_MAIL})
       << AddToolBar(frame, commands, 159, "Edit",
                     {ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, ID_EDIT_UNDO, ID_EDIT_FIND})
       << AddToolBar(
              frame, commands, 166, "Zoom",
              {ID_ZOOM_IN, ID_ZOOM_OUT, ID_FORMAT_NEW_OBSERVATION, ID_FORMAT_DELETE_OBSERVATION, ID_FORMAT_SCROLL_HEAD})
       << AddToolBar(frame, commands, 164, "Model",
                     {ID_MODEL_NEW_SERIES, ID_MODEL_DELETE_SERIES, ID_MODEL_CALCULATE, ID_MODEL_UPDATE, ID_VIEW_CHART,
                      ID_VIEW_TABLE, ID_VIEW_DESCRIPTION})
       << AddToolBar(frame, commands, 165, "Window", {ID_VIEW_MODEL_TREE, ID_WINDOW_CASCADE, ID_WINDOW_TILE_HORZ})
       << AddToolBar(frame, commands, 167, "Help", {ID_HELP, ID_APP_ABOUT})
       << AddToolBar(frame, commands, 169, "Tree", {tree_commands::kExpand, tree_commands::kCollapse});
  // The break starts a new toolbar row, so the Standard bar sits below the other seven.
  frame.addToolBarBreak();
  bars << AddToolBar(
      frame, commands, 128, "Standard",
      {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, ID_FILE_PRINT, ID_APP_ABOUT});
  QStatusBar* status = frame.statusBar();
  status->showMessage(QStringLiteral("Ready"));
  // Created with the status bar as its parent; no pointer to it is kept here.
  new KeyLockIndicators(status);
  return bars;
}
