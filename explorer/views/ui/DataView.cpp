/*
 * Shows a DataSheet in a QTableView. DataGridModel answers the view by asking the sheet for
 * counts, cell text, headings and edit text, and writes cell edits back through EndEdit. CDataView
 * builds the caption and grid and turns the menu and clipboard commands into sheet calls run
 * inside the model's Reset, emitting tableChanged after each. Around every reset it keeps the
 * current cell's column, refits the columns and moves to the sheet's active row. placing_ and
 * userPicked_ tell a cell the user picked from one the program set, and DeleteRecord asks a
 * question before deleting a record the user did not pick.
 */
#include "explorer/views/ui/DataView.h"

#include "libs/qtkit/Clipboard.h"

#include <QEvent>
#include <QFont>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QTableView>
#include <QVBoxLayout>

#include <climits>

// A flat table: the invalid root index holds all rows, and any valid parent has none.
int DataGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : sheet_.RowCount(); }

int DataGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : sheet_.ColumnCount(); }

QVariant DataGridModel::data(const QModelIndex& index, int role) const {
  // The editor opens on the exact value, not the shown rounding, so that closing it stores no loss.
  if (role == Qt::EditRole) return QString::fromStdString(sheet_.EditText(index.row(), index.column()));
  if (role == Qt::DisplayRole) {
    char text[DataSheet::kCellTextSize];  // the cells are ASCII: dates in English, plain numbers
    // The length that CellText returns is used to build the string, so the buffer needs no
    // terminator.
    return QString::fromLatin1(text, sheet_.CellText(index.row(), index.column(), text));
  }
  // Every cell is right-aligned, dates included.
  if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
  return {};
}

QVariant DataGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  // Row headers count from 1, while model rows start at 0.
  if (orientation == Qt::Vertical) return section + 1;
  return QString::fromStdString(sheet_.Heading(section));
}

Qt::ItemFlags DataGridModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  // A cell can be edited only when the sheet is unlocked and has records.
  if (!sheet_.Locked() && !sheet_.IsEmpty() && index.isValid()) flags |= Qt::ItemIsEditable;
  return flags;
}

bool DataGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::EditRole || !index.isValid()) return false;
  const std::string text = value.toString().toStdString();
  if (index.column() == 0) {
    // A new date moves the record to its place: the rows change.
    bool stored = false;
    // EndEdit runs inside Reset, so the view drops its indexes before the rows move; stored
    // carries the result out of the lambda.
    Reset([&] { stored = sheet_.EndEdit(index.row(), 0, text); });
    if (stored) emit edited();
    return stored;
  }
  // A value edit keeps the row order, so only this cell is reported. The dataChanged handler then
  // refits its column.
  if (!sheet_.EndEdit(index.row(), index.column(), text)) return false;
  emit dataChanged(index, index);
  emit edited();
  return true;
}

// Members are built in the order the header declares them: sheet_ receives prompts_, and model_
// receives sheet_, both already built.
CDataView::CDataView(QWidget* parent)
    : QWidget(parent),
      prompts_(this),
      sheet_(prompts_),
      caption_(new QLabel(this)),
      grid_(new QTableView(this)),
      model_(new DataGridModel(sheet_, this)) {
  setObjectName("dataView");
  QFont bold = caption_->font();
  bold.setBold(true);
  caption_->setFont(bold);
  caption_->setObjectName("caption");
  grid_->setObjectName("grid");
  grid_->setModel(model_);
  grid_->setFrameShape(QFrame::NoFrame);
  grid_->setContextMenuPolicy(Qt::CustomContextMenu);
  // Fixed row heights and widths measured on a sample keep a large table as quick as a small one.
  grid_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // Each row is the font height plus 6 pixels.
  grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 6);
  // Fitting columns to their contents measures at most 200 rows.
  grid_->horizontalHeader()->setResizeContentsPrecision(200);
  // Any key pressed on a cell starts editing with that key.
  grid_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                         QAbstractItemView::AnyKeyPressed);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(1, 1, 1, 1);
  layout->setSpacing(1);
  layout->addWidget(caption_);
  layout->addWidget(grid_, 1);
  connect(grid_, &QWidget::customContextMenuRequested, this, &CDataView::OpenMenu);
  // The selection model forgets the current cell on a reset: its column is taken before.
  connect(model_, &QAbstractItemModel::modelAboutToBeReset, this,
          [this] { resetColumn_ = std::max(grid_->currentIndex().column(), 0); });
  // After a reset, the columns are refitted and the active row is shown in the remembered column.
  connect(model_, &QAbstractItemModel::modelReset, this, [this] {
    grid_->resizeColumnsToContents();
    ShowActiveRow(resetColumn_);
  });
  connect(model_, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& from, const QModelIndex& to) {
    for (int column = from.column(); column <= to.column(); ++column) grid_->resizeColumnToContents(column);
  });
  connect(model_, &DataGridModel::edited, this, &CDataView::tableChanged);
  // Any move of the current cell that ShowActiveRow did not make counts as the user's pick.
  connect(grid_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
    if (!placing_) userPicked_ = true;
  });
  // Mouse presses on the cells' area pass through eventFilter before the view handles them.
  grid_->viewport()->installEventFilter(this);
}

bool CDataView::eventFilter(QObject* watched, QEvent* event) {
  // A click on a cell picks it, also the cell that is already active; one beside the cells (below
  // the last row) picks nothing.
  if (watched == grid_->viewport() && event->type() == QEvent::MouseButtonPress &&
      grid_->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint()).isValid())
    userPicked_ = true;
  // The press is only observed, never consumed.
  return QWidget::eventFilter(watched, event);
}

void CDataView::Refresh(const ViewTable& table, bool force) {
  const ViewTable before = sheet_.Shown();
  // An unchanged selected table is reloaded only when forced. A table that is not selected always
  // goes to the sheet.
  if (table.Selected() && table == before && !force) return;
  model_->Reset([&] { sheet_.Refresh(table, force); });
  caption_->setText(QString::fromStdString(sheet_.Caption()));
  // A newly shown table starts with no pick by the user, so DeleteRecord asks first.
  userPicked_ = false;
}

void CDataView::ShowActiveRow(int column) {
  const QModelIndex active =
      model_->index(sheet_.ActiveRow(), std::min(std::max(column, 0), model_->columnCount() - 1));
  // placing_ is set around setCurrentIndex so that the currentChanged handler does not count this
  // move as the user's.
  placing_ = true;
  grid_->setCurrentIndex(active);
  placing_ = false;
  grid_->scrollTo(active);
}

bool CDataView::SelectedRange(int& top, int& left, int& bottom, int& right) const {
  const QModelIndexList cells = grid_->selectionModel()->selectedIndexes();
  if (cells.isEmpty()) return false;
  // The bounding box of the selection: cells (2,1) and (5,3) give top 2, left 1, bottom 5 and
  // right 3. A selection that is not a rectangle is widened to its box.
  top = left = INT_MAX;
  bottom = right = -1;
  for (const QModelIndex& cell : cells) {
    top = std::min(top, cell.row());
    left = std::min(left, cell.column());
    bottom = std::max(bottom, cell.row());
    right = std::max(right, cell.column());
  }
  return true;
}

void CDataView::Copy() {
  int top, left, bottom, right;
  if (!SelectedRange(top, left, bottom, right)) return;
  const std::string text = sheet_.CopyText(top, left, bottom, right);
  EmptyClipboard();
  SetClipboardText(text.c_str(), nullptr);
}

void CDataView::Cut() {
  int top, left, bottom, right;
  if (sheet_.Locked() || !SelectedRange(top, left, bottom, right)) return;
  // The text reaches the clipboard before the sheet clears the cells.
  Copy();
  Change([&] { sheet_.Cut(top, left, bottom, right); });
}

void CDataView::Paste() {
  std::string text;
  const QModelIndex at = grid_->currentIndex();
  if (!CanPaste() || !GetClipboardText(text, nullptr)) return;
  // With no current cell, the paste starts at row 0, column 0.
  Change([&] { sheet_.Paste(std::max(at.row(), 0), std::max(at.column(), 0), text); });
}

void CDataView::SelectAll() { grid_->selectAll(); }

void CDataView::InsertColumn() {
  Change([&] { sheet_.InsertColumn(); });
}

void CDataView::DeleteColumn() {
  // The column is taken before the reset, which clears the current cell; it is -1 when no cell is
  // current.
  const int column = grid_->currentIndex().column();
  Change([&] { sheet_.DeleteColumn(column); });
}

void CDataView::InsertRecord() {
  Change([&] { sheet_.InsertRecord(); });
}

void CDataView::DeleteRecord() {
  const QModelIndex at = grid_->currentIndex();
  if (!at.isValid() || sheet_.IsEmpty()) return;
  // A record the program made active, for example after a reset, is deleted only if the user
  // answers yes.
  if (!userPicked_) {
    // The question names the record by its date as column 0 shows it.
    const QString date = model_->index(at.row(), 0).data().toString();
    const std::string question = "You are about to delete the record of " + date.toStdString() +
                                 ", which was not picked in the grid. Are you sure that you wish to continue?";
    if (!prompts_.Ask(question)) return;
  }
  Change([&] { sheet_.DeleteRecord(at.row()); });
}

void CDataView::OpenMenu(const QPoint& at) {
  const QModelIndex cell = grid_->indexAt(at);
  // A right-click on a cell makes it current, so the commands act on it; a click outside the cells
  // keeps the current cell.
  if (cell.isValid()) grid_->setCurrentIndex(cell);
  QMenu menu(this);
  const bool locked = sheet_.Locked();
  menu.addAction(tr("Cu&t"), this, &CDataView::Cut)->setEnabled(!locked);
  menu.addAction(tr("&Copy"), this, &CDataView::Copy)->setEnabled(CanCopy());
  menu.addAction(tr("&Paste"), this, &CDataView::Paste)->setEnabled(CanPaste());
  menu.addAction(tr("Select &All"), this, &CDataView::SelectAll);
  menu.addSeparator();
  // The Insert and Delete commands for columns share one check, and so do those for records.
  const bool columns = sheet_.CanCreateColumns(), records = sheet_.CanCreateRecords();
  menu.addAction(tr("Insert Column"), this, &CDataView::InsertColumn)->setEnabled(columns);
  menu.addAction(tr("Delete Column"), this, &CDataView::DeleteColumn)->setEnabled(columns);
  menu.addAction(tr("Insert Record"), this, &CDataView::InsertRecord)->setEnabled(records);
  menu.addAction(tr("Delete Record"), this, &CDataView::DeleteRecord)
      ->setEnabled(records && grid_->currentIndex().isValid());
  const QRect rect = grid_->visualRect(grid_->currentIndex());
  // The menu opens 20 by 10 pixels inside the current cell, not at the point of the click.
  menu.exec(grid_->viewport()->mapToGlobal(rect.topLeft() + QPoint(20, 10)));
}
