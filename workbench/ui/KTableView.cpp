/*
 * Shows a statistical model's first input series as a spreadsheet: a title row, a header row, the
 * observation rows and then the forecast rows. OnUpdate looks the model up by id and refills the
 * grid through LayoutTable and FillTable. Cell edits go through TableSheet. Pastes, undo and redo
 * go through SyncFromGrid, which reads the cells back into the series. Each grid undo step is
 * paired with a SeriesEdit, so undoing restores both the cells and the points; when rows are
 * reordered the history is cleared instead. Engine calls hold a KEngineScope from EnterEngine.
 */
#include "workbench/ui/KTableView.h"

#include "engine/core/KChannel.h"
#include "engine/core/KEngineCore.h"
#include "engine/core/KEngineState.h"
#include "engine/model/KStatModel.h"
#include "workbench/core/SeriesExport.h"
#include "workbench/core/TableEdits.h"
#include "workbench/core/TableSheet.h"
#include "workbench/core/WorkbenchStrings.h"
#include "workbench/ui/GridCells.h"
#include "workbench/ui/TableViewScreen.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLocale>
#include <QPointer>

#include <optional>

namespace {

using kgrid::kLineNone, kgrid::kSideTop;

// Lines of pasted text: line ends with at least two characters since the last counted one.
int PastedLines(const QString& text) {
  // The count carries over: a line break with fewer than two characters since the last counted one
  // is skipped. Example: "10\n20\n" gives 2, while "1\n2\n" gives 1. A CR counts as a character,
  // and a last line without a break is not counted.
  int lines = 0, since = 0;
  for (QChar c : text) {
    if (c == '\n') {
      if (since >= 2) {
        ++lines;
        since = 0;
      }
    } else {
      ++since;
    }
  }
  return lines;
}

}  // namespace

KTableView::KTableView(KEngineState* state, std::uint64_t modelId, QWidget* parent)
    : VSpreadView(parent), state_(state), modelId_(modelId), screen_(&QtTableViewScreen()) {}

KTableView::~KTableView() = default;

// Passing null restores the Qt screen that the constructor installs.
void KTableView::SetScreen(TableViewScreen* screen) { screen_ = screen ? screen : &QtTableViewScreen(); }

std::unique_ptr<KEngineScope> KTableView::EnterEngine() const {
  // Without an engine state no scope is entered, and callers get null.
  return state_ ? std::make_unique<KEngineScope>(*state_) : nullptr;
}

bool KTableView::Lookup() {
  // The pointers are looked up afresh on each call, so a model that is gone or lacks an input or
  // output is caught here. Only the first input and the first output are used.
  model_ = dynamic_cast<KStatModel*>(FindModel(modelId_));
  input_ = model_ ? model_->GetInput(0) : nullptr;
  output_ = model_ ? model_->GetOutput(0) : nullptr;
  return model_ && input_ && output_;
}

void KTableView::Warn(const QString& text) { screen_->Warn(this, text); }

void KTableView::MarkModified() {
  // Does nothing until a modified handler has been set.
  if (setModified_) setModified_();
}

void KTableView::RefreshLater() {
  // The refresh is queued, so it runs after the current grid callback returns. The QPointer skips
  // it if the view has been destroyed, and it is also skipped while an editor is open.
  QPointer<KTableView> self(this);
  QMetaObject::invokeMethod(
      this,
      [self] {
        if (self && !self->IsEditCell()) self->OnUpdate();
      },
      Qt::QueuedConnection);
}

// ---- set-up and refresh ----

void KTableView::OnInitialUpdate() {
  VSpreadView::OnInitialUpdate();
  InitTable();
  ShowColHeader(false);
  ShowRowHeader(true);
  SetMaxRow(kHeaderRow);
  SetMaxCol(columns_);
  SetColWidth(1, columns_, 18);
  SetRowHeight(kTitleRow, 30);
  FixTitle(true);
  // The first fill runs with undo off, and the buffer is cleared afterwards, so setting up the
  // table leaves nothing to undo.
  OnUpdate();
  ClearUndoBuffer();
  SetReadOnly(false);
  InstallContextMenu();
}

void KTableView::OnUpdate() {
  // Repaint is held back and undo is off during the refill, so the refill records no steps. The
  // previous undo setting is restored at the end.
  LockUpdate(true);
  const bool undo = IsUndoEnabled();
  EnableUndo(false);
  {
    auto scope = EnterEngine();
    if (Lookup()) {
      const char* name = input_->GetName();
      seriesName_ = QString::fromUtf8(name ? name : "");
      LayoutTable();
      FillTable();
      // The grid's undo steps name cells by position: once rows change places they would put values
      // on the wrong points, so the history ends here.
      if (rowsReordered_) EndHistory();
      rowsReordered_ = false;
      if (pendingShift_ != 0) {
        int row, col;
        GetActiveCell(row, col);
        const int target = row + pendingShift_;
        // Example: an edit at row H + 2 moves its point to row H + 5. Enter has already put the
        // cursor on H + 3, so the shift of 2 lands it on H + 5. A target outside the observation
        // block is ignored.
        if (target > kHeaderRow && target <= kHeaderRow + observations_) SetActiveCell(target, col);
        pendingShift_ = 0;
      }
    }
  }
  EnableUndo(undo);
  LockUpdate(false);
}

// ---- observations ----

void KTableView::InsertObservations(int row, int count) {
  // Rows are only added after the last observation row. The engine may add fewer points than asked
  // for, or none.
  if (row != kHeaderRow + observations_ || count < 1 || !Lookup()) return;
  const int added = AppendObservations(*input_, count, model_->GetTimeUnit(), model_->GetTimeStep());
  if (added == 0) return;
  // The new rows go below the last observation, so that undoing the insertion takes exactly them.
  InsertRows(row + 1, added);
  observations_ += added;
  FormatHistoryRows(row + 1, row + added);
  // The fill starts at the old last row as well as covering the new rows.
  FillHistory(row, row + added);
  // The rows below the new block are renumbered, because they moved down.
  NumberRows(row + added + 1, GetMaxRow());
  SetRowHeaderWidth(RowHeaderChars(observations_ + forecasts_));
  MarkModified();
}

void KTableView::DeleteObservations(int row, int count) {
  // The whole range must lie inside the observation block.
  if (count < 1 || row <= kHeaderRow || row + count - 1 > kHeaderRow + observations_ || !Lookup()) return;
  // Points are deleted from the highest index down, so the lower indexes stay valid.
  for (int i = row + count - 1; i >= row; --i) input_->DeletePoint(i - kHeaderRow - 1);
  DeleteRows(row, count);
  observations_ -= count;
  FormatHistoryRows(row, kHeaderRow + observations_);
  NumberRows(row, GetMaxRow());
  // The forecasts depended on the deleted points, so they are cleared.
  output_->ClearForecasts();
  MarkModified();
}

// ---- edits ----

bool KTableView::OnStartEditCell(int row, int col) {
  // The editor will cover the date: the point it names is taken now.
  editedDate_.reset();
  auto scope = EnterEngine();
  if (col == kDateCol && Lookup())
    if (const int point = ShownPoint(row); point >= 0) editedDate_ = input_->GetDate(point);
  return true;
}

int KTableView::ShownPoint(int row) const {
  if (!input_) return -1;
  const GridCells cells(*this);
  return TableSheet(cells).ShownPoint(*input_, row, observations_);
}

bool KTableView::OnSelectionChange() {
  int top, left, bottom, right;
  GetSelection(top, left, bottom, right);
  // A selection of more than one cell closes an open editor. A top row below zero means there is
  // no selection.
  if (top >= 0 && (top != bottom || left != right) && IsEditCell()) EndEditCell();
  return true;
}

void KTableView::SetNumberAfterEdit(int row, int col, double value) {
  int editRow = -1, editCol = -1;
  // Any cell other than the one being edited takes the number at once.
  if (!IsEditCell() || (GetActiveCell(editRow, editCol), editRow != row || editCol != col)) {
    SetNumber(row, col, value);
    return;
  }
  // The grid stores the editor's text after this callback; the number replaces it right after.
  const QString typed = GetText(row, col);
  QPointer<KTableView> self(this);
  QMetaObject::invokeMethod(
      this,
      [self, row, col, value, typed] {
        // Skipped if the view is gone, an editor is open again, or the cell's text changed since
        // the callback.
        if (self && !self->IsEditCell() && self->GetText(row, col) == typed) self->SetNumber(row, col, value);
      },
      Qt::QueuedConnection);
}

void KTableView::NormalizeValueCell(int row, int col) {
  if (ValueTextNeedsNormalizing(GetText(row, col).toStdString())) SetNumberAfterEdit(row, col, GetNumber(row, col));
}

bool KTableView::OnEndEditCell(int row, int col) {
  auto scope = EnterEngine();
  if (!Lookup()) return true;
  // Snapshot of the points for the undo record that follows the edit.
  const std::vector<SeriesPoint> before = ObservationsOf(*input_);
  const QString text = GetText(row, col);
  const GridCells cells(*this);
  const CellEdit edit =
      TableSheet(cells).EndEdit(*model_, *input_, *output_, row, col, text.toStdString(), editedDate_, observations_);
  switch (edit.status) {
    case CellEdit::Stale:
      RefreshLater();  // the row names no point any more: show the series again
      return true;
    case CellEdit::Refused:
      if (edit.warning >= 0) Warn(QString::fromUtf8(WorkbenchString(edit.warning)));
      // Returning false tells the grid that the edit is refused.
      return false;
    case CellEdit::Unchanged:
    case CellEdit::Stored:
      break;
  }
  // The record goes into the grid's step that is still open, so one undo reverts both the cell and
  // the point. Nothing is recorded if the points did not change.
  RecordSeriesEdit(before);  // the grid's step of this edit is open
  if (edit.renamed) seriesName_ = text;
  if (edit.valueStored) NormalizeValueCell(row, col);
  if (edit.date) SetNumberAfterEdit(row, col, *edit.date);
  if (edit.status == CellEdit::Unchanged) return true;
  if (edit.newRow >= 0 && edit.newRow != row) {
    // Example: an edit at row H + 2 whose point now belongs on row H + 5 gives 5 - 3 = 2. OnUpdate
    // applies it and clears the undo history.
    pendingShift_ = edit.newRow - (row + 1);  // Enter has moved one row down
    rowsReordered_ = true;
  }
  MarkModified();
  return true;
}

// ---- reconciliation ----

int KTableView::FindForecastBlock() const {
  // Only the first forecast row has a top line below the header, so the search starts where the
  // block began at the last layout and widens from there: row insertions and deletions move it by
  // few rows.
  auto topLine = [this](int row) {
    int style, weight;
    unsigned colour;
    return GetBorder(row, kDateCol, kSideTop, style, weight, colour) && style != kLineNone;
  };
  // Rows are checked outward from where the block started, and at equal distance the row below
  // goes first. Example: from H + 6 the order is H + 6, H + 7, H + 5, H + 8 and so on. When no row
  // has the line, the block starts past the last row and holds no forecasts.
  const int start = kHeaderRow + observations_ + 1;
  for (int distance = 0;; ++distance) {
    const int below = start + distance, above = start - distance;
    const bool belowInside = below <= GetMaxRow(), aboveInside = above > kHeaderRow;
    if (!belowInside && !aboveInside) return GetMaxRow() + 1;
    if (belowInside && topLine(below)) return below;
    if (aboveInside && topLine(above)) return above;
  }
}

bool KTableView::SyncFromGrid() {
  auto scope = EnterEngine();
  if (!Lookup()) return true;
  const int firstForecast = FindForecastBlock();
  const GridCells cells(*this);
  // Reads the observation cells back into the input up to firstForecast.
  const SheetSync sync = TableSheet(cells).Sync(*model_, *input_, *output_, firstForecast, GetMaxRow());
  if (sync.renamed) seriesName_ = GetText(kTitleRow, 1);
  if (!sync.ok) {
    Warn(QString::fromStdString(sync.problem));
    return false;
  }
  const int forecasts = GetMaxRow() - firstForecast + 1;
  const bool rowsMoved = observations_ != firstForecast - kHeaderRow - 1 || forecasts_ != forecasts;
  // Example: a forecast block found at H + 7 means six observation rows.
  observations_ = firstForecast - kHeaderRow - 1;
  forecasts_ = forecasts;
  LockUpdate(true);
  const bool undo = IsUndoEnabled();
  EnableUndo(false);
  // The cells are rewritten with undo off, so the rewrite is not recorded as a step of its own.
  WriteObservationCells(kHeaderRow + 1, kHeaderRow + observations_, false);  // as numbers, in order
  if (sync.changed) {
    FillForecast(firstForecast, GetMaxRow());
    MarkModified();
  }
  if (!sync.ordered) EndHistory();  // rows were put in date order (see OnUpdate)
  if (rowsMoved) {
    NumberRows(kHeaderRow, GetMaxRow());
    SetRowHeaderWidth(RowHeaderChars(observations_ + forecasts_));
  }
  EnableUndo(undo);
  LockUpdate(false);
  return true;
}

// ---- commands ----

bool KTableView::OnCommand(int id) {
  switch (id) {
    case ID_EDIT_PASTE:
      OnEditPaste();
      return true;
    case ID_EDIT_COPY:
      OnEditCopy();
      return true;
    case ID_FILE_PRINT:
      OnFilePrint();
      return true;
    case ID_EDIT_UNDO:
      OnEditUndo();
      return true;
    case ID_EDIT_REDO:
      OnEditRedo();
      return true;
    case ID_FORMAT_NEW_OBSERVATION:
      OnNewObservation();
      return true;
    case ID_FORMAT_DELETE_OBSERVATION:
      // A delete that arrives while disabled is still reported as handled, but nothing is deleted.
      if (OnUpdateCommand(id).enabled) OnDeleteObservation();
      return true;
    case ID_FORMAT_SCROLL_HEAD:
      OnScrollHead();
      return true;
    case ID_FILE_EXPORT_CSV:
      OnExportCsv();
      return true;
    case ID_FILE_EXPORT_TEXT:
      OnExportText();
      return true;
    default:
      return VSpreadView::OnCommand(id);
  }
}

VSpreadView::CommandState KTableView::OnUpdateCommand(int id) const {
  switch (id) {
    case ID_FORMAT_DELETE_OBSERVATION: {
      int row, col;
      GetActiveCell(row, col);
      // More than two observations are needed, so at least two always remain, and the active cell
      // must be on an observation row.
      const bool enabled = observations_ > 2 && row > kHeaderRow && row <= kHeaderRow + observations_;
      return {true, enabled, false};
    }
    case ID_FORMAT_SCROLL_HEAD:
      return {true, true, IsTitleFixed()};
    case ID_EDIT_PASTE:
    case ID_EDIT_COPY:
    case ID_FILE_PRINT:
    case ID_EDIT_UNDO:
    case ID_EDIT_REDO:
    case ID_FORMAT_NEW_OBSERVATION:
    case ID_FILE_EXPORT_CSV:
    case ID_FILE_EXPORT_TEXT:
      return {true, true, false};
    default:
      return VSpreadView::OnUpdateCommand(id);
  }
}

void KTableView::OnEditPaste() {
  int row, col;
  GetActiveCell(row, col);
  // Pasting is refused on forecast rows.
  if (row > kHeaderRow + observations_) return;
  const QString text = QGuiApplication::clipboard()->text();
  if (text.isEmpty()) return;
  const int lines = PastedLines(text);
  // A single line goes into the open editor. Any other paste first closes the editor and stops if
  // that edit is refused.
  if (lines <= 1 && IsEditCell()) {
    Paste();
    return;
  }
  if (IsEditCell() && !EndEditCell()) return;
  bool synced = true;
  AsOneStep([&] {
    // Example: five observations with the cursor on H + 4 leave room for 2 lines. Pasting 4 lines
    // appends 2 observations first.
    const int room = kHeaderRow + observations_ - row + 1;
    if (room < lines) InsertObservations(kHeaderRow + observations_, lines - room);
    Paste();
    synced = SyncFromGrid();
  });
  if (!synced) {
    // Reverts the whole step, including the appended rows and points. OnUpdate then shows the
    // series again.
    Undo();  // the whole paste, rows and points appended for it included
    OnUpdate();
  }
}

void KTableView::OnEditUndo() {
  // Cleared here and set by ApplySeriesEdit, so it is only true when this undo step restored
  // points.
  seriesRestored_ = false;
  Undo();
  FollowUndoStep();
}

void KTableView::OnEditRedo() {
  seriesRestored_ = false;
  Redo();
  FollowUndoStep();
}

void KTableView::FollowUndoStep() {
  // Nothing is synced while an editor is open.
  if (IsEditCell()) return;
  // Makes the series follow the restored cells. If the cells are refused, the series is shown
  // again as it is.
  if (!SyncFromGrid()) {
    OnUpdate();
    return;
  }
  if (!seriesRestored_) return;
  // The restored points have no forecasts yet.
  auto scope = EnterEngine();
  if (!Lookup()) return;
  LockUpdate(true);
  FillForecast(kHeaderRow + observations_ + 1, GetMaxRow());
  LockUpdate(false);
  MarkModified();
}

void KTableView::AsOneStep(const std::function<void()>& change) {
  auto scope = EnterEngine();
  // EndHistory sets this if change clears the history, for example when a sync has to reorder
  // rows. The record is then skipped, because its step is gone.
  historyEnded_ = false;
  std::vector<SeriesPoint> before;
  if (Lookup()) before = ObservationsOf(*input_);
  BeginCommandBlock();
  change();
  // The series edit joins the grid's command block, so one undo reverts both.
  if (!historyEnded_) RecordSeriesEdit(before);
  EndCommandBlock();
}

void KTableView::RecordSeriesEdit(const std::vector<SeriesPoint>& before) {
  // Nothing is recorded while undo is off or when the points did not change.
  if (!IsUndoEnabled() || !Lookup()) return;
  SeriesEdit edit = SeriesEdit::Between(before, *input_);
  if (edit.IsEmpty()) return;
  // The action captures the view, so it runs only from this view's own undo buffer.
  RecordUndoAction([this, edit = std::move(edit)](bool redo) { ApplySeriesEdit(edit, redo); });
}

void KTableView::ApplySeriesEdit(const SeriesEdit& edit, bool redo) {
  auto scope = EnterEngine();
  if (!Lookup()) return;
  edit.Apply(*input_, redo);
  output_->ClearForecasts();
  seriesRestored_ = true;
}

void KTableView::EndHistory() {
  ClearUndoBuffer();
  historyEnded_ = true;
}

void KTableView::OnNewObservation() {
  LockUpdate(true);
  AsOneStep([this] { InsertObservations(kHeaderRow + observations_, 1); });
  // The cursor goes to the value cell of the new last observation.
  SetActiveCell(kHeaderRow + observations_, kValueCol);
  LockUpdate(false);
}

void KTableView::OnDeleteObservation() {
  int row, col;
  GetActiveCell(row, col);
  LockUpdate(true);
  AsOneStep([this, row] { DeleteObservations(row, 1); });
  LockUpdate(false);
}

void KTableView::OnScrollHead() { FixTitle(!IsTitleFixed()); }

// ---- exports ----

std::string KTableView::WriteText(int width, int precision, const std::string& separator) {
  if (!Lookup()) return std::string();
  const QLocale locale;
  // Dates are written in the default locale.
  return TableExportText(*input_, output_, width, precision, separator,
                         [&](double date) { return ExportDateText(date, locale).toStdString(); });
}

bool KTableView::Export(const QString& path, int width, int precision, const std::string& separator) {
  // The engine scope also covers WriteText, which reads the series.
  auto scope = EnterEngine();
  std::string error;
  // A write failure is warned about with the path and the error, and reported as false.
  if (WriteExportFile(path.toStdString(), WriteText(width, precision, separator), error)) return true;
  Warn(QStringLiteral("Cannot write \"%1\": %2").arg(path, QString::fromStdString(error)));
  return false;
}

bool KTableView::ExportCsv(const QString& path) {
  // Width 0 with precision 10. The separator is chosen from the locale's decimal point.
  return Export(path, 0, 10, CsvSeparator(QLocale().decimalPoint().toStdString()));
}

bool KTableView::ExportText(const QString& path) { return Export(path, 10, 10, "  "); }

bool KTableView::ExportWithDialog(const QString& extension, const QString& filter, int width,
                                  const std::string& separator) {
  // The suggested name is the document's title plus the extension, for example "Prices
  // renamed.csv". An empty path means the dialog was cancelled.
  const QString path = screen_->SaveFileName(this, documentTitle_ + extension, filter);
  if (path.isEmpty()) return false;
  return Export(path, width, 10, separator);
}

void KTableView::OnExportCsv() {
  ExportWithDialog(".csv", "Comma separated values (*.csv)", 0, CsvSeparator(QLocale().decimalPoint().toStdString()));
}

void KTableView::OnExportText() { ExportWithDialog(".txt", "Text files (*.txt)", 10, "  "); }
