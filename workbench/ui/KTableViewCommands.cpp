// The table view's copy, print and context menu.

#include "workbench/ui/KTableView.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>

#include <algorithm>

// Builds the copied text from the selection rectangle: each cell's display text, with a tab
// between cells and a line feed after every row, the last one included. A selection of rows 2–3
// and columns 1–2 holding a, b, c, d gives "a\tb\nc\td\n".
QString KTableView::SelectionText() const {
  int top, left, bottom, right;
  GetSelection(top, left, bottom, right);
  // A negative top means nothing is selected, so the active cell becomes a one-cell range.
  if (top < 0) {
    GetActiveCell(top, left);
    bottom = top;
    right = left;
  }
  // The header cells (row 0, column 0) hold row numbers and nothing of the series.
  top = std::max(top, 1);
  left = std::max(left, 1);
  // The range is clamped to the grid's last row and column. When only header cells were selected,
  // top can end up past bottom, and the text stays empty.
  bottom = std::min(bottom, GetMaxRow());
  right = std::min(right, GetMaxCol());
  QString text;
  for (int row = top; row <= bottom; ++row) {
    for (int col = left; col <= right; ++col) {
      if (col > left) text += '\t';
      text += GetDisplayText(row, col);
    }
    text += '\n';
  }
  return text;
}

void KTableView::OnEditCopy() {
  const QString text = SelectionText();
  // An empty text leaves the clipboard as it was, rather than clearing it.
  if (!text.isEmpty()) QGuiApplication::clipboard()->setText(text);
}

void KTableView::OnFilePrint() {
  QPrinter printer(QPrinter::HighResolution);
  QPrintDialog dialog(&printer, this);
  // Printing happens only when the dialog is accepted. Cancelling prints nothing.
  if (dialog.exec() == QDialog::Accepted) Print(printer);
}

void KTableView::ShowContextMenu(const QPoint& globalPos) {
  struct Entry {
    int id;
    const char* text;
    QKeySequence keys;
  };
  // Entries with a null text become separators. An id of 0 is never sent as a command.
  const Entry entries[] = {
      {ID_EDIT_UNDO, "&Undo", QKeySequence::Undo},
      {ID_EDIT_REDO, "&Redo", QKeySequence(Qt::CTRL | Qt::Key_Y)},
      {0, nullptr, {}},
      {ID_EDIT_COPY, "&Copy", QKeySequence::Copy},
      {ID_EDIT_PASTE, "&Paste", QKeySequence::Paste},
      {ID_EDIT_SELECT_ALL, "Select &All", QKeySequence::SelectAll},
      {0, nullptr, {}},
      {ID_FORMAT_NEW_OBSERVATION, "&New Observation", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Insert)},
      {ID_FORMAT_DELETE_OBSERVATION, "&Delete Observation", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Delete)},
  };
  auto* menu = new QMenu(this);
  menu->setObjectName("tableContextMenu");
  // The menu is parented to the view and deletes itself once it closes, so each call builds a
  // fresh menu.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  for (const Entry& entry : entries) {
    if (!entry.text) {
      menu->addSeparator();
      continue;
    }
    QAction* action = menu->addAction(tr(entry.text));
    // The keys are the main window's; the menu only names them.
    action->setShortcut(entry.keys);
    action->setShortcutVisibleInContextMenu(true);
    // Each entry's enabled state is read once, when the menu is built. It does not follow later
    // changes while the menu is open.
    action->setEnabled(OnUpdateCommand(entry.id).enabled);
    const int id = entry.id;
    // Queued: the command may open a dialog or rebuild the grid after the menu has gone.
    connect(
        action, &QAction::triggered, this, [this, id] { OnCommand(id); }, Qt::QueuedConnection);
  }
  // The popup call does not block, and the method returns while the menu is still showing.
  menu->popup(globalPos);
}

void KTableView::InstallContextMenu() {
  auto* grid = qobject_cast<QAbstractScrollArea*>(GetTableWindow());
  // When the table window is not a scroll area, no context menu is installed.
  if (!grid) return;
  grid->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(grid, &QWidget::customContextMenuRequested, this,
          [this, grid](const QPoint& pos) { ShowContextMenu(grid->viewport()->mapToGlobal(pos)); });
}
