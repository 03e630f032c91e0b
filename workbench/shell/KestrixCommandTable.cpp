/*
 * Holds the workbench's command table in menu order and turns an entry into a QAction of the
 * shared VQtCommands the first time its id is asked for. Each entry gives the menu text, a
 * standard key and extra keys, the check-mark flag, an icon name, and the status and tool-tip
 * text. KestrixAction asks commands for an existing action first, so every later request for that
 * id, from any menu or toolbar, gets the same action. Ids outside the table make no action.
 */
#include "workbench/shell/KestrixCommandTable.h"

#include "libs/kshell/VQtCommands.h"
#include "workbench/core/tree/ModelTreeMenus.h"
#include "workbench/shell/KestrixCommands.h"

#include <QAction>

namespace {

using K = QKeySequence;

// In menu order; the tree's Expand and Collapse and Send Mail sit on toolbars only.
const KestrixCommandEntry kCommands[] = {
    // File
    {ID_FILE_NEW, "&New", K::New, "", false, "file-new", "Create a new model\nNew"},
    {ID_FILE_OPEN, "&Open...", K::Open, "", false, "file-open", "Open an existing model\nOpen"},
    {ID_FILE_CLOSE, "&Close", K::UnknownKey, "", false, nullptr, nullptr},
    {ID_FILE_SAVE, "&Save", K::Save, "", false, "file-save", "Save the active model\nSave"},
    {ID_FILE_SAVE_AS, "Save &As...", K::UnknownKey, "", false, nullptr, nullptr},
    {ID_FILE_PRINT, "&Print...", K::Print, "", false, "file-print", "Print the active view\nPrint"},
    {ID_FILE_IMPORT, "&Import...", K::UnknownKey, "", false, nullptr, nullptr},
    {ID_FILE_EXPORT_TEXT, "&Text", K::UnknownKey, "", false, nullptr, nullptr},
    {ID_FILE_EXPORT_CSV, "&CSV", K::UnknownKey, "", false, nullptr, nullptr},
    {ID_FILE_EXPORT_HTML, "&HTML", K::UnknownKey, "", false, nullptr, nullptr},
    {ID_FILE_EXPORT_BITMAP, "&Bitmap", K::UnknownKey, "", false, nullptr, nullptr},
    {ID_FILE_IMPORT_CSV, "CSV File", K::UnknownKey, "", false, nullptr, nullptr},
    {ID_FILE_PRINT_SETUP, "P&rint Setup...", K::UnknownKey, "", false, nullptr, nullptr},
    {ID_APP_EXIT, "E&xit", K::UnknownKey, "", false, nullptr, nullptr},
    {ID_FILE_SEND_MAIL, "Sen&d...", K::UnknownKey, "", false, "mail-send",
     "Send the active model through electronic mail\nSend Mail"},
    // Edit
    {ID_EDIT_UNDO, "&Undo", K::Undo, "Alt+Backspace", false, "edit-undo", "Undo the last action\nUndo"},
    {ID_EDIT_REDO, "&Redo", K::UnknownKey, "Ctrl+Y; Ctrl+Shift+Z", false, nullptr, nullptr},
    {ID_EDIT_CUT, "Cu&t", K::Cut, "Shift+Del", false, "cut", "Cut the selection and put it on the Clipboard\nCut"},
    {ID_EDIT_COPY, "&Copy", K::Copy, "Ctrl+Ins", false, "copy", "Copy the selection and put it on the Clipboard\nCopy"},
    {ID_EDIT_PASTE, "&Paste", K::Paste, "Shift+Ins", false, "paste", "Insert Clipboard contents\nPaste"},
    {ID_EDIT_FIND, "&Find...", K::Find, "", false, "find", "Find the specified text\nFind"},
    {ID_EDIT_REPLACE, "R&eplace...", K::UnknownKey, "Ctrl+H", false, nullptr, nullptr},
    {ID_EDIT_SELECT_ALL, "Select A&ll", K::SelectAll, "", false, nullptr, nullptr},
    // Format: the table's commands; the chart's zoom shares its entries.
    {ID_FORMAT_NEW_OBSERVATION, "&New Observation", K::UnknownKey, "Ctrl+Shift+Ins", false, "observation-new",
     "Add an observation after the last one\nNew Observation"},
    {ID_FORMAT_DELETE_OBSERVATION, "&Delete Observation", K::UnknownKey, "Ctrl+Shift+Del", false, "observation-delete",
     "Delete the observation of the active row\nDelete Observation"},
    {ID_FORMAT_SCROLL_HEAD, "&Fix Title", K::UnknownKey, "Ctrl+Shift+T", true, "scroll-head",
     "Keep the title and header rows in view while scrolling\nFix Title"},
    {ID_FORMAT_COLUMN_HEADERS, "&Column Headers", K::UnknownKey, "", true, nullptr, nullptr},
    {ID_FORMAT_ROW_NUMBERS, "&Row Numbers", K::UnknownKey, "", true, nullptr, nullptr},
    {ID_ZOOM_IN, "Zoom &In", K::ZoomIn, "", false, "zoom-in", "Enlarge the view\nZoom In"},
    {ID_ZOOM_OUT, "Zoom &Out", K::ZoomOut, "", false, "zoom-out", "Reduce the view\nZoom Out"},
    {ID_FILE_PAGE_SETUP, "Page Set&up...", K::UnknownKey, "", false, nullptr, nullptr},
    // Series and Model
    {ID_SERIES_NAME, "&Name...", K::UnknownKey, "", false, nullptr, nullptr},
    {ID_MODEL_NAME, "&Name...", K::UnknownKey, "", false, nullptr, nullptr},
    {ID_MODEL_NEW_SERIES, "New &Series", K::UnknownKey, "", false, "series-new",
     "Add a new series to the model\nNew series"},
    {ID_MODEL_DELETE_SERIES, "&Delete Series", K::UnknownKey, "", false, "series-delete",
     "Delete the selected series from the model\nDelete series"},
    {ID_MODEL_CALCULATE, "&Calculate", K::UnknownKey, "", false, "model-calculate",
     "Search for the best model of every series\nCalculate"},
    {ID_MODEL_UPDATE, "&Update", K::UnknownKey, "", false, "model-update", "Update the forecasts of the model\nUpdate"},
    {ID_MODEL_TUNE, "&Tune", K::UnknownKey, "", false, nullptr, nullptr},
    // View
    {ID_VIEW_MODEL_TREE, "Model &Tree", K::UnknownKey, "", true, "model-tree",
     "Show or hide the model tree\nModel Tree"},
    {ID_VIEW_MAIN_MODEL, "&Main Model", K::UnknownKey, "", false, nullptr, nullptr},
    {ID_VIEW_SUMMARY, "&Summary", K::UnknownKey, "", false, nullptr, nullptr},
    {ID_VIEW_CHART, "&Chart", K::UnknownKey, "", false, "view-chart", "Show the chart of the selected model\nChart"},
    {ID_VIEW_TABLE, "T&able", K::UnknownKey, "", false, "view-table", "Show the table of the selected model\nTable"},
    {ID_VIEW_DESCRIPTION, "&Description", K::UnknownKey, "", false, "view-description",
     "Show the description of the selected model\nDescription"},
    {ID_VIEW_CHART_TITLE, "Chart T&itle", K::UnknownKey, "", true, nullptr, nullptr},
    {ID_VIEW_CHART_LEGEND, "Chart &Legend", K::UnknownKey, "", true, nullptr, nullptr},
    // Window
    {ID_WINDOW_CASCADE, "&Cascade", K::UnknownKey, "", false, "window-cascade",
     "Arrange windows so they overlap\nCascade"},
    {ID_WINDOW_TILE_HORZ, "&Tile", K::UnknownKey, "", false, "window-tile",
     "Arrange windows as non-overlapping tiles\nTile"},
    {ID_WINDOW_ARRANGE, "&Arrange Icons", K::UnknownKey, "", false, nullptr, nullptr},
    {ID_NEXT_PANE, "Ne&xt Pane", K::UnknownKey, "F6", false, nullptr, nullptr},
    {ID_PREV_PANE, "Pre&vious Pane", K::UnknownKey, "Shift+F6", false, nullptr, nullptr},
    // Help
    {ID_HELP, "&Help", K::HelpContents, "", false, "help", "Open the help of the program\nHelp"},
    {ID_HELP_INDEX, "Help &Index", K::UnknownKey, "", false, nullptr, nullptr},
    {ID_HELP_FINDER, "&Search Help", K::UnknownKey, "", false, nullptr, nullptr},
    {ID_HELP_USING, "&Using Help", K::UnknownKey, "", false, nullptr, nullptr},
    {ID_TIP_OF_THE_DAY, "&Tip of the Day...", K::UnknownKey, "", false, nullptr, nullptr},
    {ID_APP_ABOUT, "&About Kestrix...", K::UnknownKey, "", false, "about",
     "Display program information, version number and copyright\nAbout"},
    // The model tree
    {tree_commands::kExpand, "&Expand", K::UnknownKey, "", false, "tree-expand",
     "Expand the selected item and every item below it\nExpand"},
    {tree_commands::kCollapse, "C&ollapse", K::UnknownKey, "", false, "tree-collapse",
     "Collapse the selected item and every item below it\nCollapse"},
};

// Builds the action's shortcut list with the standard key first, then the extra keys. For
// ID_EDIT_REDO, UnknownKey and "Ctrl+Y; Ctrl+Shift+Z" give two sequences, Ctrl+Y then
// Ctrl+Shift+Z; for ID_EDIT_PASTE the Paste key comes before Shift+Ins.
QList<QKeySequence> KeysOf(const KestrixCommandEntry& entry) {
  QList<QKeySequence> keys;
  // A QKeySequence built from a standard key takes only the platform's first binding for it, so
  // any further platform bindings are not added.
  if (entry.standardKey != K::UnknownKey) keys << QKeySequence(entry.standardKey);
  // Every entry gives a string, empty when there are no extra keys, so its first character
  // decides. The string is read as Latin-1. PortableText parses the English names such as "Ctrl"
  // and "Del" in any platform language, and listFromString splits the string at "; ".
  if (*entry.keys) keys << QKeySequence::listFromString(QString::fromLatin1(entry.keys), QKeySequence::PortableText);
  return keys;
}

}  // namespace

// Scans the table in order and returns the first entry with the id. The pointer points into the
// static table and stays valid for the program's life.
const KestrixCommandEntry* FindKestrixCommand(int id) {
  for (const KestrixCommandEntry& entry : kCommands)
    if (entry.id == id) return &entry;
  return nullptr;
}

QAction* KestrixAction(VQtCommands& commands, int id) {
  // Find comes first, so an action is made only once per id and then shared. Any action commands
  // already holds under this id is returned as it is, without the table's text or keys.
  if (QAction* made = commands.Find(id)) return made;
  const KestrixCommandEntry* entry = FindKestrixCommand(id);
  // An id outside the table returns null before anything is made in commands.
  if (!entry) return nullptr;
  // Menu text and prompt are read as UTF-8; the keys are passed in as KeysOf built them, and the
  // entry's checkable flag is passed on as given.
  QAction* action = commands.Action(id, QString::fromUtf8(entry->text), KeysOf(*entry), entry->checkable);
  // The prompt splits at its line feed: "Save the active model\nSave" gives the status tip "Save
  // the active model" and the tool tip "Save". Entries with a null prompt set neither.
  if (entry->prompt) {
    const QString prompt = QString::fromUtf8(entry->prompt);
    action->setStatusTip(prompt.section('\n', 0, 0));
    action->setToolTip(prompt.section('\n', 1, 1));
  }
  return action;
}
