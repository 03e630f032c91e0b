/*
 * The spreadsheet view is a widget that owns a GridStore and the SpreadGrid drawing it, and passes
 * its calls on to the store. Calls that change structure, sizes, zoom or headers end with the
 * grid's Relayout; calls that change only content or selection just repaint the viewport. While a
 * cell is being edited, reads and writes of that one cell, undo, redo and single-line pastes act
 * on the editor's text instead of the store. The On... members are the defaults for the grid's
 * callbacks.
 */
#include "viewlibs/kgrid/VSpreadView.h"

#include "viewlibs/kgrid/CellDisplay.h"
#include "viewlibs/kgrid/SpreadGrid.h"
#include "viewlibs/kgrid/VSpreadViewPrivate.h"
#include "viewlibs/kgrid/core/CellNumber.h"
#include "viewlibs/kgrid/core/GridStore.h"

#include <QClipboard>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

using kgrid::Cells;
using kgrid::Range;

// Makes a font asking for "Arial Cyr" resolve to "Arial", the face InitTable sets as standard.
extern "C" void InitKGridDLL(void) { QFont::insertSubstitution("Arial Cyr", "Arial"); }

VSpreadView::VSpreadView(QWidget* parent)
    : QWidget(parent), store_(std::make_unique<kgrid::GridStore>()), print_(std::make_unique<PrintSettings>()) {
  grid_ = new kgrid::SpreadGrid(*this, *store_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(grid_);
  setFocusProxy(grid_);
  // Default row height is the standard font's line height at 100% plus 6 pixels and default column
  // width ten average characters; the header row and column take those sizes.
  const QFontMetrics metrics(kgrid::CellFont(store_->Standard(), 100, logicalDpiY()));
  store_->SetDefaultSizes(metrics.height() + 6, AverageCharWidth() * 10);
  store_->SetRowHeight(0, 0, store_->DefaultRowHeight());
  store_->SetColWidth(0, 0, store_->DefaultColWidth());
}

VSpreadView::~VSpreadView() = default;

void VSpreadView::OnInitialUpdate() { InitTable(); }

// Resets to an empty table without headers. Undo is off meanwhile, so the reset is not recorded,
// and updates are locked so the layout runs once at the end.
void VSpreadView::InitTable() {
  LockUpdate(true);
  store_->EnableUndo(false);
  store_->ShowColHeader(false);
  store_->ShowRowHeader(false);
  store_->Standard().face = "Arial";  // the face "Arial Cyr" names
  store_->Standard().interior = kgrid::SystemColour(kgrid::kSysWindow);
  SetMaxRow(0);
  SetMaxCol(0);
  *print_ = PrintSettings{};
  store_->EnableUndo(true);
  LockUpdate(false);
}

// The width of one character of the standard font at 100%, the unit GetColWidth and SetColWidth
// convert through; at least 1 pixel.
int VSpreadView::AverageCharWidth() const {
  return std::max(1, QFontMetrics(kgrid::CellFont(store_->Standard(), 100, logicalDpiY())).averageCharWidth());
}

// Window and state.

QWidget* VSpreadView::GetTableWindow() const { return grid_; }

void VSpreadView::SetReadOnly(bool readOnly) {
  store_->SetReadOnly(readOnly);
  // Going read-only drops an open edit without committing it.
  if (readOnly) grid_->CancelEditor();
}

bool VSpreadView::IsReadOnly() const { return store_->ReadOnly(); }

// While locked the viewport does not repaint; unlocking relayouts once for the changes made
// meanwhile.
void VSpreadView::LockUpdate(bool lock) {
  grid_->viewport()->setUpdatesEnabled(!lock);
  if (!lock) grid_->Relayout();
}

void VSpreadView::LockUpdate(VSpreadView* view, bool lock) {
  if (view) view->LockUpdate(lock);
}

void VSpreadView::EnableUndo(bool enable) { store_->EnableUndo(enable); }

void VSpreadView::EnableUndo(VSpreadView* view, bool enable) {
  if (view) view->EnableUndo(enable);
}

bool VSpreadView::IsUndoEnabled() const { return store_->UndoEnabled(); }

void VSpreadView::ClearUndoBuffer() { store_->ClearUndo(); }

void VSpreadView::BeginCommandBlock() { store_->BeginBlock("Command"); }

void VSpreadView::EndCommandBlock() { store_->EndBlock(); }

void VSpreadView::RecordUndoAction(std::function<void(bool redo)> action) { store_->RecordAction(std::move(action)); }

// While editing, undo applies to the editor's text and reports success; otherwise the store's undo
// runs and the grid relayouts in case the step changed sizes or structure.
bool VSpreadView::Undo() {
  if (QLineEdit* editor = grid_->Editor()) {
    editor->undo();
    return true;
  }
  const bool done = store_->Undo();
  grid_->Relayout();
  return done;
}

bool VSpreadView::Redo() {
  if (QLineEdit* editor = grid_->Editor()) {
    editor->redo();
    return true;
  }
  const bool done = store_->Redo();
  grid_->Relayout();
  return done;
}

// Text of a single line, a trailing newline allowed, goes into an open editor trimmed: "12\n"
// counts 1 newline less 1 for the end, giving 0, while "a\nb" gives 1 and pastes into cells.
// Otherwise the edit is committed first, a refusal cancels the paste, and cells are written from
// the active cell, or from (1, 1) when there is none.
bool VSpreadView::Paste() {
  QString text = QGuiApplication::clipboard()->text();
  if (text.isEmpty()) return false;
  if (QLineEdit* editor = grid_->Editor(); editor && text.count('\n') - (text.endsWith('\n') ? 1 : 0) < 1) {
    editor->insert(text.trimmed());
    return true;
  }
  if (!EndEditCell()) return false;
  int row, col;
  GetActiveCell(row, col);
  if (row < 1 || col < 1) row = col = 1;
  const int written = store_->Paste(row, col, text.toStdString());
  grid_->Relayout();
  // True when the store wrote at least one cell.
  return written > 0;
}

bool VSpreadView::IsEditCell() const { return grid_->IsEditing(); }

bool VSpreadView::EndEditCell() { return grid_->CommitEditor(); }

bool VSpreadView::StartEditCell() { return grid_->OpenEditor(); }

// Fits the enclosing top-level window or MDI subwindow to the table; a maximized or minimized
// frame is left alone.
void VSpreadView::AutoSizeWindow() {
  QWidget* frame = parentWidget();
  while (frame && !frame->isWindow() && !qobject_cast<QMdiSubWindow*>(frame)) frame = frame->parentWidget();
  if (!frame || frame->isMaximized() || frame->isMinimized()) return;
  const QSize table = grid_->TableExtent();
  const QSize client = frame->isWindow() ? frame->size() : frame->contentsRect().size();
  QSize main;
  // The space it may grow into: the MDI area for a subwindow, the screen's available area for a
  // window.
  if (QWidget* owner = frame->isWindow() ? nullptr : frame->parentWidget())
    main = owner->size();
  else if (const QScreen* screen = frame->screen())
    main = screen->availableGeometry().size();
  const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  // Per axis: a table smaller than the client shrinks the client to it, and one larger but still
  // smaller than the available space grows it, both plus a scroll bar and 5 pixels; otherwise the
  // size stays. With a client width of 600, a 400-pixel table gives 400 + bar + 5, a 900-pixel
  // table in 1200 gives 900 + bar + 5, and a 1500-pixel one keeps 600.
  auto fit = [&](int extent, int clientSize, int mainSize) {
    return extent < clientSize || (clientSize < extent && extent < mainSize) ? extent + bar + 5 : clientSize;
  };
  const QSize wanted(fit(table.width(), client.width(), main.width()),
                     fit(table.height(), client.height(), main.height()));
  // Changing the frame by the client's difference keeps the size of its decorations.
  frame->resize(frame->size() + (wanted - client));
}

int VSpreadView::GetScale() const { return store_->Zoom(); }

void VSpreadView::SetScale(int percent) {
  store_->SetZoom(percent);
  grid_->Relayout();
}

// Structure.

int VSpreadView::GetMaxRow() const { return store_->RowCount(); }

// An edit on a row being removed is dropped first; EditRow is -1 when no edit is open.
void VSpreadView::SetMaxRow(int rows) {
  if (grid_->EditRow() > rows) grid_->CancelEditor();
  store_->SetRowCount(rows);
  grid_->Relayout();
}

int VSpreadView::GetMaxCol() const { return store_->ColCount(); }

void VSpreadView::SetMaxCol(int cols) {
  if (grid_->EditCol() > cols) grid_->CancelEditor();
  store_->SetColCount(cols);
  grid_->Relayout();
}

int VSpreadView::GetFixedRows() const { return store_->FrozenRows(); }

void VSpreadView::SetFixedRows(int rows) {
  store_->SetFrozenRows(rows);
  grid_->Relayout();
}

int VSpreadView::GetFixedCols() const { return store_->FrozenCols(); }

void VSpreadView::SetFixedCols(int cols) {
  store_->SetFrozenCols(cols);
  grid_->Relayout();
}

// Structure changes drop any open edit unsaved, as cell positions shift under it.
bool VSpreadView::InsertRows(int first, int count) {
  grid_->CancelEditor();
  const bool done = store_->InsertRows(first, count);
  grid_->Relayout();
  return done;
}

bool VSpreadView::InsertCols(int first, int count) {
  grid_->CancelEditor();
  const bool done = store_->InsertCols(first, count);
  grid_->Relayout();
  return done;
}

bool VSpreadView::DeleteRows(int first, int count) {
  grid_->CancelEditor();
  const bool done = store_->DeleteRows(first, count);
  grid_->Relayout();
  return done;
}

bool VSpreadView::DeleteCols(int first, int count) {
  grid_->CancelEditor();
  const bool done = store_->DeleteCols(first, count);
  grid_->Relayout();
  return done;
}

// Merging changes no sizes, so a repaint is enough.
void VSpreadView::MergeCells(int top, int left, int bottom, int right) {
  store_->Merge(Cells(top, left, bottom, right));
  grid_->viewport()->update();
}

bool VSpreadView::IsMerged(int row, int col) const { return store_->MergeAt(row, col) != nullptr; }

// Headers.

bool VSpreadView::IsColHeader() const { return store_->ColHeaderShown(); }

void VSpreadView::ShowColHeader(bool show) {
  store_->ShowColHeader(show);
  grid_->Relayout();
}

bool VSpreadView::IsRowHeader() const { return store_->RowHeaderShown(); }

void VSpreadView::ShowRowHeader(bool show) {
  store_->ShowRowHeader(show);
  grid_->Relayout();
}

// Headers are row 0 and column 0 of the store, so header text goes through the cell text calls.
QString VSpreadView::GetColHeaderText(int col) const { return GetText(0, col); }

void VSpreadView::SetColHeaderText(int col, const QString& text) { SetText(0, col, text); }

QString VSpreadView::GetRowHeaderText(int row) const { return GetText(row, 0); }

void VSpreadView::SetRowHeaderText(int row, const QString& text) { SetText(row, 0, text); }

int VSpreadView::GetRowHeaderWidth() const { return GetColWidth(0); }

// The row header width is in characters like any column width, and the column header height in
// pixels like any row height.
void VSpreadView::SetRowHeaderWidth(int chars) { SetColWidth(0, chars); }

int VSpreadView::GetColHeaderHeight() const { return GetRowHeight(0); }

void VSpreadView::SetColHeaderHeight(int pixels) { SetRowHeight(0, pixels); }

// Sizes.

int VSpreadView::GetRowHeight(int row) const { return store_->RowHeight(row); }

void VSpreadView::SetRowHeight(int row, int pixels) { SetRowHeight(row, row, pixels); }

void VSpreadView::SetRowHeight(int first, int last, int pixels) {
  store_->SetRowHeight(first, last, pixels);
  grid_->Relayout();
}

// Widths are stored in pixels and given out in characters of the standard font.
int VSpreadView::GetColWidth(int col) const { return kgrid::PixelsToChars(store_->ColWidth(col), AverageCharWidth()); }

void VSpreadView::SetColWidth(int col, int chars) { SetColWidth(col, col, chars); }

void VSpreadView::SetColWidth(int first, int last, int chars) {
  store_->SetColWidth(first, last, kgrid::CharsToPixels(chars, AverageCharWidth()));
  grid_->Relayout();
}

void VSpreadView::AutoSizeHeight(int row, int col) { AutoSizeHeight(row, col, row, col); }

// Each row of the clipped range becomes as tall as its tallest text plus 6 pixels, measured at
// 100% in the column's width less 6; wrapped cells break in that width, and the 100000-pixel box
// leaves the height unbounded. Nothing changes when Clip finds none of the range in the table.
void VSpreadView::AutoSizeHeight(int top, int left, int bottom, int right) {
  Range r = Cells(top, left, bottom, right);
  if (!store_->Clip(r)) return;
  const QLocale locale;
  for (int row = r.top; row <= r.bottom; ++row) {
    int height = 0;
    for (int col = r.left; col <= r.right; ++col) {
      const kgrid::ResolvedStyle style = store_->StyleAt(row, col);
      const QFontMetrics metrics(kgrid::CellFont(style, 100, logicalDpiY()));
      const int flags = style.wrap ? Qt::TextWordWrap : 0;
      const QRect box(0, 0, std::max(store_->ColWidth(col) - 6, 1), 100000);
      height =
          std::max(height, metrics.boundingRect(box, flags, kgrid::DisplayText(*store_, row, col, locale)).height());
    }
    store_->SetRowHeight(row, row, std::max(height + 6, 1));
  }
  grid_->Relayout();
}

void VSpreadView::AutoSizeWidth(int row, int col) { AutoSizeWidth(row, col, row, col); }

// Each column of the clipped range becomes as wide as its widest display text at 100% plus 8
// pixels, measured as one line even for wrapped cells.
void VSpreadView::AutoSizeWidth(int top, int left, int bottom, int right) {
  Range r = Cells(top, left, bottom, right);
  if (!store_->Clip(r)) return;
  const QLocale locale;
  for (int col = r.left; col <= r.right; ++col) {
    int width = 0;
    for (int row = r.top; row <= r.bottom; ++row) {
      const QFontMetrics metrics(kgrid::CellFont(store_->StyleAt(row, col), 100, logicalDpiY()));
      width = std::max(width, metrics.horizontalAdvance(kgrid::DisplayText(*store_, row, col, locale)));
    }
    store_->SetColWidth(col, col, width + 8);
  }
  grid_->Relayout();
}

// Selection.

void VSpreadView::GetSelection(int& top, int& left, int& bottom, int& right) const {
  // Only the first range is returned; all four are -1 when nothing is selected.
  const auto& selection = store_->Selection();
  if (selection.empty()) {
    top = left = bottom = right = -1;
    return;
  }
  top = selection.front().top;
  left = selection.front().left;
  bottom = selection.front().bottom;
  right = selection.front().right;
}

void VSpreadView::SetSelection(int top, int left, int bottom, int right) {
  store_->SetSelection({Range{top, left, bottom, right}});
  grid_->viewport()->update();
}

void VSpreadView::GetActiveCell(int& row, int& col) const {
  row = store_->ActiveRow();
  col = store_->ActiveCol();
}

QRect VSpreadView::GetCellRect(int row, int col) const { return grid_->CellRect(row, col); }

// Unlike MoveActiveCell, this leaves the selection as it is and sends no OnSelectionChange; a
// refused commit leaves the active cell unchanged.
void VSpreadView::SetActiveCell(int row, int col) {
  if (grid_->IsEditing() && !grid_->CommitEditor()) return;
  store_->SetActiveCell(row, col);
  grid_->ScrollToCell(store_->ActiveRow(), store_->ActiveCol());
  grid_->viewport()->update();
}

// Values.

QString VSpreadView::GetText(int row, int col) const {
  // The cell being edited answers with the editor's text, which is not yet stored.
  if (grid_->IsEditing() && grid_->EditRow() == row && grid_->EditCol() == col) return grid_->Editor()->text();
  return QString::fromStdString(store_->Text(row, col));
}

void VSpreadView::SetText(int row, int col, const QString& text) {
  // Writing the one cell being edited changes only the editor's text and leaves the store to the
  // commit; the range form writes the store even for that cell.
  if (grid_->IsEditing() && grid_->EditRow() == row && grid_->EditCol() == col) {
    grid_->Editor()->setText(text);
    return;
  }
  SetText(row, col, row, col, text);
}

void VSpreadView::SetText(int top, int left, int bottom, int right, const QString& text) {
  store_->SetText(Cells(top, left, bottom, right), text.toStdString());
  grid_->viewport()->update();
}

void VSpreadView::SetTypedText(int row, int col, const QString& text) {
  store_->SetText(Cells(row, col, row, col), text.toStdString(), kgrid::ValueType::Typed);
  grid_->viewport()->update();
}

bool VSpreadView::IsTyped(int row, int col) const { return store_->Type(row, col) == kgrid::ValueType::Typed; }

// The edited cell and typed cells are read from their text in the user's locale, then as C-locale
// text; other cells are read from the stored number text.
double VSpreadView::GetNumber(int row, int col) const {
  const bool editing = grid_->IsEditing() && grid_->EditRow() == row && grid_->EditCol() == col;
  if (editing || store_->Type(row, col) == kgrid::ValueType::Typed)
    return kgrid::ReadTypedNumber(GetText(row, col), QLocale());
  return kgrid::ReadNumber(store_->Text(row, col));
}

void VSpreadView::SetNumber(int row, int col, double value) { SetNumber(row, col, row, col, value); }

void VSpreadView::SetNumber(int top, int left, int bottom, int right, double value) {
  store_->SetNumber(Cells(top, left, bottom, right), value);
  grid_->viewport()->update();
}

// Visits rows first..last of one column, clamped to 0..RowCount, until visit returns false. For
// the edited cell the view refers to a temporary copy of the editor's text that ends with the
// call, so visit must not keep it.
void VSpreadView::VisitTexts(int col, int first, int last,
                             const std::function<bool(int, std::string_view)>& visit) const {
  const int editRow = grid_->IsEditing() && grid_->EditCol() == col ? grid_->EditRow() : -1;
  for (int row = std::max(first, 0); row <= std::min(last, store_->RowCount()); ++row) {
    const bool going =
        row == editRow ? visit(row, grid_->Editor()->text().toStdString()) : visit(row, store_->Text(row, col));
    if (!going) return;
  }
}

// True when text is exactly the characters NumberChars writes for value.
bool VSpreadView::IsNumberText(std::string_view text, double value) {
  kgrid::NumberBuffer buffer;
  return text == kgrid::NumberChars(value, buffer);
}

// Repaints only when the store reports cells written.
void VSpreadView::SetNumbers(int col, int first, const double* values, int count) {
  if (store_->SetNumbers(col, first, values, count) > 0) grid_->viewport()->update();
}

QString VSpreadView::GetDisplayText(int row, int col) const { return kgrid::DisplayText(*store_, row, col, QLocale()); }

QString VSpreadView::GetShownText(int row, int col) const { return grid_->ShownText(row, col); }

// Callbacks.

bool VSpreadView::OnStartEditCell(int, int) { return true; }

// Editing is allowed and accepted by default; a view returning false here keeps the editor open on
// its cell.
bool VSpreadView::OnEndEditCell(int, int) { return true; }

// The mouse and selection callbacks do nothing by default.
bool VSpreadView::OnLButtonClick(int, int) { return false; }

bool VSpreadView::OnLButtonDoubleClick(int, int) { return false; }

bool VSpreadView::OnRButtonClick(int, int) { return false; }

bool VSpreadView::OnRButtonDoubleClick(int, int) { return false; }

bool VSpreadView::OnMouseMoveOver(int, int) { return false; }

bool VSpreadView::OnSelectionChange() { return false; }
