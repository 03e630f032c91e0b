/*
 * Shows the core's tables pane in a table view. TablesModel reads each cell's text from the pane
 * only when the view asks for it, and it is reset only when the core replaces the rows. On every
 * scroll, resize and reset, the view tells the pane which rows are visible as a cache hint.
 * Selection runs both ways: the user's changes go to the pane as a sorted list of rows, and
 * ApplySelection writes the pane's selection back, with applying_ set so that the write is not
 * sent back again. The view also hosts the context menu and a single modeless Find dialog.
 */
#include "explorer/ui/TablesView.h"

#include "explorer/core/PelorinApp.h"
#include "explorer/core/TablesPane.h"

#include <QContextMenuEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {
// One alignment per column of the pane, used for both the cells and the headers.
constexpr Qt::Alignment kAlignment[TablesPane::ColumnCount] = {Qt::AlignLeft,    Qt::AlignRight,   Qt::AlignHCenter,
                                                               Qt::AlignHCenter, Qt::AlignHCenter, Qt::AlignHCenter,
                                                               Qt::AlignLeft};
}  // namespace

TablesModel::TablesModel(TablesPane& pane, QObject* parent) : QAbstractTableModel(parent), pane_(pane) {}

// A flat table: no index has children.
int TablesModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : pane_.Count(); }

int TablesModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : TablesPane::ColumnCount; }

QVariant TablesModel::data(const QModelIndex& index, int role) const {
  if (role == Qt::DisplayRole) return QString::fromStdString(pane_.CellText(index.row(), index.column()));
  // Every cell is also centered vertically, whatever its column's horizontal alignment.
  if (role == Qt::TextAlignmentRole) return QVariant::fromValue(kAlignment[index.column()] | Qt::AlignVCenter);
  return {};
}

QVariant TablesModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // Sections past the pane's columns get no header text.
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < TablesPane::ColumnCount)
    return QString::fromUtf8(TablesPane::kHeaders[section]);
  if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole && section < TablesPane::ColumnCount)
    return QVariant::fromValue(kAlignment[section] | Qt::AlignVCenter);
  return {};
}

// An empty reset makes the view read the row count and the cells from the pane again.
void TablesModel::Reset() {
  beginResetModel();
  endResetModel();
}

CTablesView::CTablesView(CPelorinApp& app, QWidget* parent)
    : QTableView(parent), app_(app), pane_(app.Tables()), model_(new TablesModel(app.Tables(), this)) {
  setObjectName("tables");
  setModel(model_);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setShowGrid(false);
  setWordWrap(false);
  setSortingEnabled(false);
  verticalHeader()->hide();
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // Rows have a fixed height taken from the font, so the view never measures them one by one.
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
  horizontalHeader()->setSectionsClickable(false);
  horizontalHeader()->setHighlightSections(false);
  horizontalHeader()->setStretchLastSection(true);
  horizontalHeader()->setResizeContentsPrecision(0);  // measure the visible rows only
  horizontalHeader()->resizeSections(QHeaderView::ResizeToContents);
  connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &CTablesView::SendSelection);
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &CTablesView::SendCacheHint);
}

void CTablesView::RowsReset() {
  // A model reset clears the view's selection; applying_ stops that change from reaching the core
  // as a user selection.
  applying_ = true;
  model_->Reset();
  applying_ = false;
  SendCacheHint();
  // Columns are sized only when there are rows, so an empty list keeps the widths it had.
  if (pane_.Count() > 0) SizeColumns();
}

void CTablesView::SizeColumns() {
  // Each column fits its contents and keeps room for its header.
  for (int column = 0; column < TablesPane::ColumnCount; ++column)
    setColumnWidth(column, std::max(sizeHintForColumn(column), horizontalHeader()->sectionSizeHint(column)));
}

void CTablesView::SendCacheHint() {
  if (pane_.Count() == 0) return;
  // rowAt gives -1 where no row is. With 5 rows in a tall viewport, rowAt at the bottom edge is
  // -1, so to becomes 4, the last row.
  const int from = std::max(0, rowAt(0));
  int to = rowAt(viewport()->height() - 1);
  if (to < 0) to = pane_.Count() - 1;
  pane_.CacheHint(from, to);
}

void CTablesView::resizeEvent(QResizeEvent* event) {
  QTableView::resizeEvent(event);
  SendCacheHint();
}

void CTablesView::SendSelection() {
  if (applying_) return;
  std::vector<int> rows;
  // Selection ranges can overlap: ranges 2..3 and 3..5 give 2,3,3,4,5, and sorting and removing
  // duplicates leaves 2,3,4,5.
  for (const QItemSelectionRange& range : selectionModel()->selection())
    for (int row = range.top(); row <= range.bottom(); ++row) rows.push_back(row);
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  pane_.SetUserSelection(rows);
}

void CTablesView::ApplySelection() {
  // The core's selection as ranges of consecutive rows.
  QItemSelection selection;
  const std::vector<int> rows = pane_.SelectedItems();
  // Groups consecutive rows into one range each: rows 1,2,3,7 give the ranges 1..3 and 7..7, each
  // spanning every column.
  for (size_t i = 0; i < rows.size();) {
    size_t j = i;
    while (j + 1 < rows.size() && rows[j + 1] == rows[j] + 1) ++j;
    selection.select(model_->index(rows[i], 0), model_->index(rows[j], TablesPane::ColumnCount - 1));
    i = j + 1;
  }
  applying_ = true;
  selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
  // Moves the current index to the core's focused row without changing the selection that was just
  // applied.
  if (pane_.FocusedRow() >= 0)
    selectionModel()->setCurrentIndex(model_->index(pane_.FocusedRow(), 0), QItemSelectionModel::NoUpdate);
  applying_ = false;
}

void CTablesView::ScrollToRow(int row) { scrollTo(model_->index(row, 0)); }

void CTablesView::contextMenuEvent(QContextMenuEvent* event) {
  // With no menu set, a context-menu request does nothing.
  if (!menu_) return;
  QPoint at = event->pos();
  // A menu opened from the keyboard appears at the current cell, 5 pixels inside its top-left
  // corner, instead of at the mouse position.
  if (event->reason() == QContextMenuEvent::Keyboard) {
    const QRect label = visualRect(currentIndex());
    at = viewport()->mapTo(this, label.topLeft() + QPoint(5, 5));
  }
  menu_->exec(mapToGlobal(at));
}

void CTablesView::OnFind() {
  // findDialog_ is a QPointer, so it becomes null once the dialog is closed and deleted, and a new
  // dialog is built on the next call.
  if (findDialog_) {
    findDialog_->raise();
    findDialog_->activateWindow();
    return;
  }
  auto* dialog = new QDialog(this);
  dialog->setObjectName("find");
  dialog->setWindowTitle(tr("Find"));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  auto* layout = new QVBoxLayout(dialog);
  auto* label = new QLabel(tr("Fi&nd what:"), dialog);
  layout->addWidget(label);
  auto* text = new QLineEdit(QString::fromStdString(pane_.LastFindText()), dialog);
  label->setBuddy(text);  // the label shows its mnemonic, and Alt+N reaches the text
  layout->addWidget(text);
  auto* buttons = new QDialogButtonBox(dialog);
  QPushButton* next = buttons->addButton(tr("&Find Next"), QDialogButtonBox::AcceptRole);
  buttons->addButton(QDialogButtonBox::Cancel);
  next->setDefault(true);
  layout->addWidget(buttons);
  connect(next, &QPushButton::clicked, this, [this, text] {
    // Empty text is ignored. The dialog stays open, so Find Next can be pressed again and again.
    if (!text->text().isEmpty()) pane_.FindText(text->text().toStdString());
  });
  connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::close);
  findDialog_ = dialog;
  dialog->show();
}

void CTablesView::OnFindNext() {
  // Without an earlier search to repeat, the Find dialog opens instead.
  if (pane_.CanFindNext())
    pane_.FindText(pane_.LastFindText());
  else
    OnFind();
}
