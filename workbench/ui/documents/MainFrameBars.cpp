#include "workbench/ui/documents/MainFrameBars.h"

#include "libs/kshell/VDocShell.h"
#include "libs/kshell/VQtCommands.h"
#include "libs/qtkit/KeyLockIndicators.h"
#include "workbench/core/tree/ModelTreeMenus.h"
#include "workbench/shell/KestrixCommands.h"
#include "workbench/ui/icons/WorkbenchIcons.h"

#include <QAction>
#include <QMainWindow>
#include <QStatusBar>
#include <QToolBar>

#include <initializer_list>

namespace {

// A toolbar button: its command, icon, menu text (for a command no menu names), and its prompt as the
// string table gives it: the status-bar text, a line feed, the tool tip.
struct Button {
  int command;
  const char* icon;
  const char* text;
  const char* prompt;
};

const Button kNew{ID_FILE_NEW, "file-new", "&New", "Create a new model\nNew"};
const Button kOpen{ID_FILE_OPEN, "file-open", "&Open...", "Open an existing model\nOpen"};
const Button kSave{ID_FILE_SAVE, "file-save", "&Save", "Save the active model\nSave"};
const Button kPrint{ID_FILE_PRINT, "file-print", "&Print...", "Print the active view\nPrint"};
const Button kMail{ID_FILE_SEND_MAIL, "mail-send", "Sen&d...",
                   "Send the active model through electronic mail\nSend Mail"};
const Button kCut{ID_EDIT_CUT, "cut", "Cu&t", "Cut the selection and put it on the Clipboard\nCut"};
const Button kCopy{ID_EDIT_COPY, "copy", "&Copy", "Copy the selection and put it on the Clipboard\nCopy"};
const Button kPaste{ID_EDIT_PASTE, "paste", "&Paste", "Insert Clipboard contents\nPaste"};
const Button kUndo{ID_EDIT_UNDO, "edit-undo", "&Undo", "Undo the last action\nUndo"};
const Button kFind{ID_EDIT_FIND, "find", "&Find...", "Find the specified text\nFind"};
const Button kZoomInButton{ID_ZOOM_IN, "zoom-in", "Zoom &In", "Enlarge the view\nZoom In"};
const Button kZoomOutButton{ID_ZOOM_OUT, "zoom-out", "Zoom &Out", "Reduce the view\nZoom Out"};
const Button kNewObservation{ID_FORMAT_NEW_OBSERVATION, "observation-new", "&New Observation",
                             "Add an observation after the last one\nNew Observation"};
const Button kDeleteObservation{ID_FORMAT_DELETE_OBSERVATION, "observation-delete", "&Delete Observation",
                                "Delete the observation of the active row\nDelete Observation"};
const Button kScrollHead{ID_FORMAT_SCROLL_HEAD, "scroll-head", "&Fix Title",
                         "Keep the title and header rows in view while scrolling\nFix Title"};
const Button kNewSeries{ID_MODEL_NEW_SERIES, "series-new", "New &Series", "Add a new series to the model\nNew series"};
const Button kDeleteSeries{ID_MODEL_DELETE_SERIES, "series-delete", "&Delete Series",
                           "Delete the selected series from the model\nDelete series"};
const Button kCalculate{ID_MODEL_CALCULATE, "model-calculate", "&Calculate",
                        "Search for the best model of every series\nCalculate"};
const Button kUpdate{ID_MODEL_UPDATE, "model-update", "&Update", "Update the forecasts of the model\nUpdate"};
const Button kChart{ID_VIEW_CHART, "view-chart", "&Chart", "Show the chart of the selected model\nChart"};
const Button kTable{ID_VIEW_TABLE, "view-table", "T&able", "Show the table of the selected model\nTable"};
const Button kDescription{ID_VIEW_DESCRIPTION, "view-description", "&Description",
                          "Show the description of the selected model\nDescription"};
const Button kModelTree{ID_VIEW_MODEL_TREE, "model-tree", "Model &Tree", "Show or hide the model tree\nModel Tree"};
const Button kCascade{ID_WINDOW_CASCADE, "window-cascade", "&Cascade", "Arrange windows so they overlap\nCascade"};
const Button kTile{ID_WINDOW_TILE_HORZ, "window-tile", "&Tile", "Arrange windows as non-overlapping tiles\nTile"};
const Button kHelp{ID_HELP, "help", "&Help", "Open the help of the program\nHelp"};
const Button kAbout{ID_APP_ABOUT, "about", "&About Kestrix...",
                    "Display program information, version number and copyright\nAbout"};
const Button kExpand{tree_commands::kExpand, "tree-expand", "&Expand",
                     "Expand the selected item and every item below it\nExpand"};
const Button kCollapse{tree_commands::kCollapse, "tree-collapse", "C&ollapse",
                       "Collapse the selected item and every item below it\nCollapse"};

QToolBar* AddToolBar(QMainWindow& frame, VQtCommands& commands, int resource, const char* title,
                     std::initializer_list<const Button*> buttons) {
  auto* bar = new QToolBar(QString::fromLatin1(title), &frame);
  bar->setObjectName(QStringLiteral("ToolBar%1").arg(resource));
  bar->setAllowedAreas(Qt::AllToolBarAreas);
  bar->setMovable(true);  // with its gripper
  bar->setFloatable(true);
  for (const Button* button : buttons) {
    QAction* action = commands.Action(button->command, QString::fromUtf8(button->text));
    const QString prompt = QString::fromUtf8(button->prompt);
    action->setIcon(WorkbenchIcon(button->icon));
    action->setStatusTip(prompt.section('\n', 0, 0));
    action->setToolTip(prompt.section('\n', 1, 1));
    bar->addAction(action);
  }
  frame.addToolBar(Qt::TopToolBarArea, bar);
  return bar;
}

}  // namespace

QList<QToolBar*> AddMainFrameBars(QMainWindow& frame, VQtCommands& commands) {
  QList<QToolBar*> bars;
  bars << AddToolBar(frame, commands, 163, "File", {&kNew, &kOpen, &kSave, &kPrint, &kMail})
       << AddToolBar(frame, commands, 159, "Edit", {&kCut, &kCopy, &kPaste, &kUndo, &kFind})
       << AddToolBar(frame, commands, 166, "Zoom",
                     {&kZoomInButton, &kZoomOutButton, &kNewObservation, &kDeleteObservation, &kScrollHead})
       << AddToolBar(frame, commands, 164, "Model",
                     {&kNewSeries, &kDeleteSeries, &kCalculate, &kUpdate, &kChart, &kTable, &kDescription})
       << AddToolBar(frame, commands, 165, "Window", {&kModelTree, &kCascade, &kTile})
       << AddToolBar(frame, commands, 167, "Help", {&kHelp, &kAbout})
       << AddToolBar(frame, commands, 169, "Tree", {&kExpand, &kCollapse});
  frame.addToolBarBreak();
  bars << AddToolBar(frame, commands, 128, "Standard",
                     {&kNew, &kOpen, &kSave, &kCut, &kCopy, &kPaste, &kPrint, &kAbout});
  QStatusBar* status = frame.statusBar();
  status->showMessage(QStringLiteral("Ready"));
  new KeyLockIndicators(status);
  return bars;
}
