#include "workbench/ui/KTableView.h"

#include "engine/KChannel.h"
#include "engine/KEngineCore.h"
#include "engine/KEngineState.h"
#include "engine/KStatModel.h"
#include "engine/util/EngineValues.h"
#include "workbench/core/SeriesExport.h"
#include "workbench/core/TableEdits.h"
#include "workbench/core/WorkbenchStrings.h"
#include "workbench/ui/TableDates.h"
#include "workbench/ui/TableNumbers.h"
#include "workbench/ui/TableViewScreen.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLocale>
#include <QPointer>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

namespace {

constexpr unsigned Rgb(unsigned r, unsigned g, unsigned b) { return r | g << 8 | b << 16; }
constexpr unsigned kDarkRed = Rgb(128, 0, 0);

// The grid's border, line and alignment codes.
using kgrid::kAlignCentre, kgrid::kAlignRight, kgrid::kLineContinuous, kgrid::kLineDot, kgrid::kLineNone,
    kgrid::kSideBottom, kgrid::kSideLeft, kgrid::kSideRight, kgrid::kSideTop, kgrid::kWeightHairline,
    kgrid::kWeightThick, kgrid::kWeightThin;

// A cell's text without the blanks around it, as QString::trimmed takes them; spare holds the
// result when the text is not plain ASCII.
std::string_view Trimmed(std::string_view text, std::string& spare) {
  if (std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) {
    spare = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).trimmed().toStdString();
    return spare;
  }
  auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// A date cell written by SetNumber holds the OLE date as C-locale text.
bool ReadStoredNumber(std::string_view text, double& value) {
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  return error == std::errc() && stop == end && !text.empty();
}

// A value cell's number without the grid's per-cell locale lookup, where the text reads the same
// in the "C" locale and in the user's: plain digits with a sign, or a decimal point where the user's
// decimal point is one. Other texts go through GetNumber.
bool ReadPlainNumber(std::string_view text, bool pointIsDecimal, double& value) {
  for (char c : text)
    if (!((c >= '0' && c <= '9') || c == '-' || c == '+' || (c == '.' && pointIsDecimal))) return false;
  return ReadStoredNumber(text, value);
}

// The date of a date cell's editor. The editor opens on the cell's date number (in the user's
// locale); left as it opened, it keeps the point's date. Other texts are read as typed dates.
std::optional<double> ReadEditedDate(const QString& text, double pointDate) {
  const QLocale locale;
  bool isNumber = false;
  const double number = locale.toDouble(text.trimmed(), &isNumber);
  if (isNumber && std::fabs(number - pointDate) < 1e-6) return pointDate;
  return ReadTableDate(text, locale);
}

// The point whose date the grid wrote as text (read: the text's number): hint first, as rows mostly
// keep their points' order, else the neighbours of read in date order; -1 when none.
int FindWrittenDate(std::string_view text, double read, int hint, const double* dates, int count) {
  // Formatting is dear: only a date within the text's rounding (13 digits) is compared as text.
  const double tolerance = std::fabs(read) * 1e-12;
  auto written = [&](int i) {
    return i >= 0 && i < count && std::fabs(dates[i] - read) <= tolerance && VSpreadView::IsNumberText(text, dates[i]);
  };
  if (written(hint)) return hint;
  if (count == 0 || read - dates[count - 1] > tolerance || dates[0] - read > tolerance) return -1;
  const int at = static_cast<int>(std::lower_bound(dates, dates + count, read) - dates);
  for (int i : {at - 1, at})
    if (written(i)) return i;
  return -1;
}

QString Text(int id) { return QString::fromUtf8(WorkbenchString(id)); }

// Lines of pasted text: line ends with at least two characters since the last counted one.
int PastedLines(const QString& text) {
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

void KTableView::SetScreen(TableViewScreen* screen) { screen_ = screen ? screen : &QtTableViewScreen(); }

std::unique_ptr<KEngineScope> KTableView::EnterEngine() const {
  return state_ ? std::make_unique<KEngineScope>(*state_) : nullptr;
}

bool KTableView::Lookup() {
  model_ = dynamic_cast<KStatModel*>(FindModel(modelId_));
  input_ = model_ ? model_->GetInput(0) : nullptr;
  output_ = model_ ? model_->GetOutput(0) : nullptr;
  return model_ && input_ && output_;
}

void KTableView::Warn(const QString& text) { screen_->Warn(this, text); }

void KTableView::MarkModified() {
  if (setModified_) setModified_();
}

void KTableView::RefreshLater() {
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
  OnUpdate();
  ClearUndoBuffer();
  SetReadOnly(false);
  InstallContextMenu();
}

void KTableView::OnUpdate() {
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
      if (rowsReordered_) ClearUndoBuffer();
      rowsReordered_ = false;
      if (pendingShift_ != 0) {
        int row, col;
        GetActiveCell(row, col);
        const int target = row + pendingShift_;
        if (target > kHeaderRow && target <= kHeaderRow + observations_) SetActiveCell(target, col);
        pendingShift_ = 0;
      }
    }
  }
  EnableUndo(undo);
  LockUpdate(false);
}

void KTableView::LayoutTable() {
  if (!model_ || !input_ || !output_) return;
  observations_ = input_->NumObservations();
  forecasts_ = model_->GetForeLen();
  SetMaxRow(kHeaderRow + observations_ + forecasts_);
  SetMaxCol(columns_);
  for (int col = 1; col <= columns_; ++col) SetColHeaderText(col, QString());
  FormatHeader();
  FormatHistoryRows(kHeaderRow + 1, kHeaderRow + observations_);
  FormatForecastRows(kHeaderRow + observations_ + 1, GetMaxRow(), 3);
}

void KTableView::FormatHeader() {
  const QString gridFont = Text(kStringGridFont);
  MergeCells(kTitleRow, 1, kTitleRow, columns_);
  SetFont(kTitleRow, 1, Text(kStringTitleFont), 14, kDarkRed, true, false, false, false);
  SetAlignment(kTitleRow, 1, kAlignCentre, kAlignCentre, true, 0);
  SetProtection(kTitleRow, 1, kTitleRow, columns_, titleProtected_);

  SetBkColor(kHeaderRow, 1, kHeaderRow, columns_, kDarkRed);
  SetFont(kHeaderRow, 1, kHeaderRow, columns_, gridFont, 10, Rgb(255, 255, 128), true, false, false, false);
  SetBorder(kHeaderRow, 1, kHeaderRow, columns_, kSideTop, kLineContinuous, kWeightThin, kDarkRed);
  if (columns_ > 1) SetBorder(kHeaderRow, 1, kHeaderRow, columns_ - 1, kSideRight, kLineDot, kWeightHairline, kDarkRed);
  SetAlignment(kHeaderRow, 1, kHeaderRow, columns_, kAlignCentre, kAlignCentre, true, 0);
  SetProtection(kHeaderRow, 1, kHeaderRow, columns_, true);
  const int headers[] = {kStringDateHeader, kStringSeriesValue, kStringSeriesForecast, kStringVarianceHeader};
  for (int col = 1; col <= columns_ && col <= 4; ++col) SetText(kHeaderRow, col, Text(headers[col - 1]));
}

void KTableView::StyleRows(int first, int last, unsigned interior, unsigned textColour, bool isProtected) {
  if (first > last) return;
  SetBkColor(first, 1, last, columns_, interior);
  SetFont(first, 1, last, columns_, Text(kStringGridFont), 10, textColour, true, false, false, false);
  SetBorder(first, 1, last, columns_, kSideTop, kLineNone, kWeightHairline, kDarkRed);
  SetBorder(first, 1, last, columns_, kSideBottom, kLineNone, kWeightHairline, kDarkRed);
  SetBorder(first, kDateCol, last, kDateCol, kSideLeft, kLineContinuous, kWeightThick, kDarkRed);
  SetBorder(first, columns_, last, columns_, kSideRight, kLineContinuous, kWeightThick, kDarkRed);
  if (columns_ > 1) SetBorder(first, 1, last, columns_ - 1, kSideRight, kLineDot, kWeightHairline, kDarkRed);
  SetNumberFormat(first, kDateCol, last, kDateCol, kTableDateFormat);
  SetNumberFormat(first, kDateCol + 1, last, columns_, "0.00");
  SetAlignment(first, 1, last, columns_, kAlignCentre, kAlignRight, false, 0);
  SetProtection(first, 1, last, columns_, isProtected);
}

void KTableView::FormatHistoryRows(int first, int last) {
  StyleRows(first, last, Rgb(255, 255, 226), Rgb(0, 0, 128), rowsProtected_);
}

void KTableView::FormatForecastRows(int first, int last, int flags) {
  StyleRows(first, last, Rgb(255, 255, 128), Rgb(255, 0, 0), true);
  if (first > last) return;
  if (flags & 1) SetBorder(first, 1, first, columns_, kSideTop, kLineDot, kWeightHairline, kDarkRed);
  if (flags & 2) SetBorder(last, 1, last, columns_, kSideBottom, kLineContinuous, kWeightThick, kDarkRed);
}

void KTableView::FillTable() {
  if (!model_ || !input_ || !output_) return;
  SetRowHeaderWidth(RowHeaderChars(observations_ + forecasts_));
  FillTitle();
  FillHistory(kHeaderRow + 1, kHeaderRow + observations_);
  FillForecast(kHeaderRow + observations_ + 1, kHeaderRow + observations_ + forecasts_);
}

void KTableView::FillTitle() {
  SetText(kTitleRow, 1, seriesName_);
  NumberRows(kTitleRow, kHeaderRow);
}

void KTableView::FillHistory(int first, int last) {
  WriteObservationCells(first, last, true);
  NumberRows(first, last);
}

void KTableView::WriteObservationCells(int first, int last, bool keepTypedValues) {
  first = std::max(first, kHeaderRow + 1);
  last = std::min(last, kHeaderRow + input_->NumObservations());
  if (first > last) return;
  const int from = first - kHeaderRow - 1, count = last - first + 1;
  const double* values = input_->GetValues() + from;
  SetNumbers(kDateCol, first, input_->GetDates() + from, count);
  if (!keepTypedValues) {
    SetNumbers(kValueCol, first, values, count);
    ClearMissingValues(first, values, count);
    return;
  }
  // A value keeps the text the user typed while that reads as exactly the point's value: the
  // refresh after an edit would show "12.5" again as "12.50".
  const QLocale locale;
  const bool pointIsDecimal = locale.decimalPoint() == ".";
  std::vector<bool> typed(static_cast<std::size_t>(count));
  std::string spare;
  VisitTexts(kValueCol, first, last, [&](int row, std::string_view stored) {
    const std::size_t k = static_cast<std::size_t>(row - first);
    const std::string_view text = Trimmed(stored, spare);
    double read;
    if (text.empty()) return true;
    if (ReadPlainNumber(text, pointIsDecimal, read)) {
      typed[k] = read == values[k];
    } else {
      const auto number = ReadTableNumber(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), locale);
      typed[k] = number == values[k];
    }
    return true;
  });
  for (int start = 0, k = 0; k <= count; ++k)
    if (k == count || typed[static_cast<std::size_t>(k)]) {
      if (k > start) SetNumbers(kValueCol, first + start, values + start, k - start);
      start = k + 1;
    }
  ClearMissingValues(first, values, count);
}

void KTableView::ClearMissingValues(int first, const double* values, int count) {
  for (int i = 0; i < count; ++i)
    if (!std::isfinite(values[i])) SetText(first + i, kValueCol, QString());
}

void KTableView::FillForecast(int first, int last) {
  for (int row = first; row <= last; ++row) {
    const int i = row - observations_ - kHeaderRow - 1;
    const double date = output_->GetForecastDate(i);
    const double value = output_->GetForecastValue(i);
    if (std::isfinite(date))
      SetNumber(row, kDateCol, date);
    else
      SetText(row, kDateCol, QString());
    if (std::isfinite(value))
      SetNumber(row, kValueCol, value);
    else
      SetText(row, kValueCol, QString());
  }
  NumberRows(first, last);
}

void KTableView::NumberRows(int first, int last) {
  if (first <= kHeaderRow) {
    SetRowHeaderText(kHeaderRow, QStringLiteral("\u2116"));
    first = kHeaderRow + 1;
  }
  for (int row = first; row <= last; ++row) SetRowHeaderText(row, QString::number(row - kHeaderRow));
}

bool KTableView::IsTitleFixed() const { return GetFixedRows() > 0; }

void KTableView::FixTitle(bool fix) {
  SetFixedRows(fix ? kHeaderRow : 0);
  if (!fix) SetActiveCell(kTitleRow, 1);
}

// ---- observations ----

void KTableView::InsertObservations(int row, int count) {
  if (row != kHeaderRow + observations_ || count < 1 || !Lookup()) return;
  const int added = AppendObservations(*input_, count, model_->GetTimeUnit(), model_->GetTimeStep());
  if (added == 0) return;
  // The new rows go below the last observation, so that undoing the insertion takes exactly them.
  InsertRows(row + 1, added);
  observations_ += added;
  FormatHistoryRows(row + 1, row + added);
  FillHistory(row, row + added);
  NumberRows(row + added + 1, GetMaxRow());
  SetRowHeaderWidth(RowHeaderChars(observations_ + forecasts_));
  MarkModified();
}

void KTableView::DeleteObservations(int row, int count) {
  if (count < 1 || row <= kHeaderRow || row + count - 1 > kHeaderRow + observations_ || !Lookup()) return;
  for (int i = row + count - 1; i >= row; --i) input_->DeletePoint(i - kHeaderRow - 1);
  DeleteRows(row, count);
  observations_ -= count;
  FormatHistoryRows(row, kHeaderRow + observations_);
  NumberRows(row, GetMaxRow());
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
  if (!input_ || row <= kHeaderRow || row > kHeaderRow + observations_) return -1;
  const std::string stored = GetText(row, kDateCol).toStdString();
  std::string spare;
  const std::string_view text = Trimmed(stored, spare);
  double date;
  if (ReadStoredNumber(text, date))
    return FindWrittenDate(text, date, row - kHeaderRow - 1, input_->GetDates(), input_->NumObservations());
  const auto typed = ReadTableDate(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), QLocale());
  return typed ? input_->FindDate(*typed) : -1;
}

bool KTableView::OnSelectionChange() {
  int top, left, bottom, right;
  GetSelection(top, left, bottom, right);
  if (top >= 0 && (top != bottom || left != right) && IsEditCell()) EndEditCell();
  return true;
}

void KTableView::SetNumberAfterEdit(int row, int col, double value) {
  int editRow = -1, editCol = -1;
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
  const QString text = GetText(row, col);
  const bool inBlock = row > kHeaderRow && row <= kHeaderRow + observations_;
  // The point is the one whose date the row shows: until the next refresh rows may stand in an
  // order the series no longer has.
  const int i = !inBlock ? -1 : col != kDateCol ? ShownPoint(row) : editedDate_ ? input_->FindDate(*editedDate_) : -1;
  if (inBlock && (col == kValueCol || col == kDateCol) && i < 0) {
    RefreshLater();  // the row names no point any more: show the series again
    return true;
  }
  if (row == kTitleRow && col == 1) {
    KBaseModel* top = TopModel(model_);
    if (!top) return false;
    const RenameOutcome outcome = RenameSeries(*input_, *top, text.toStdString());
    if (outcome == RenameOutcome::Taken) {
      Warn(Text(kStringSeriesNameTaken));
      return false;
    }
    if (outcome == RenameOutcome::Renamed) seriesName_ = text;
  } else if (inBlock && col == kValueCol) {
    // Only numbers are stored: an emptied cell is 0, any other text must be wholly a number.
    const std::optional<double> value = text.trimmed().isEmpty() ? 0.0 : ReadTableNumber(text, QLocale());
    if (!value) {
      Warn(Text(kStringWrongNumber));
      return false;
    }
    input_->SetPoint(i, *value, 0, 0);
    NormalizeValueCell(row, col);
  } else if (inBlock && col == kDateCol) {
    const auto date = ReadEditedDate(text, input_->GetDate(i));
    if (!date) {
      Warn(Text(kStringWrongDate));
      return false;
    }
    const DateMove move = MoveObservation(*input_, i, *date);
    if (move.status == DateMove::Taken) {
      Warn(Text(kStringDateTaken));
      return false;
    }
    SetNumberAfterEdit(row, col, *date);
    if (move.status == DateMove::Unchanged) return true;
    const int newRow = kHeaderRow + 1 + move.newIndex;
    if (newRow != row) {
      pendingShift_ = newRow - (row + 1);  // Enter has moved one row down
      rowsReordered_ = true;
    }
  }
  output_->ClearForecasts();
  MarkModified();
  return true;
}

// ---- reconciliation ----

bool KTableView::ReadObservationRows(int last, std::vector<GridObservation>& rows, QString& problem) {
  const QLocale locale;
  const bool pointIsDecimal = locale.decimalPoint() == ".";
  const int first = kHeaderRow + 1;
  const std::size_t size = static_cast<std::size_t>(std::max(last - first + 1, 0));
  rows.assign(size, {0, NoValue()});
  // The grid's texts keep 13 digits: a row that still shows a point as the grid wrote it stands for
  // that point exactly (-1: the user changed the row's date).
  std::vector<int> shownPoint(size, -1);
  const int count = input_->NumObservations();
  const double* dates = input_->GetDates();
  const double* values = input_->GetValues();
  std::string spare;
  bool readable = true;
  VisitTexts(kDateCol, first, last, [&](int row, std::string_view stored) {
    const std::size_t k = static_cast<std::size_t>(row - first);
    const std::string_view text = Trimmed(stored, spare);
    double& date = rows[k].date;
    if (ReadStoredNumber(text, date)) {
      shownPoint[k] = FindWrittenDate(text, date, static_cast<int>(k), dates, count);
      if (shownPoint[k] >= 0) date = dates[shownPoint[k]];
      return true;
    }
    const QString dateText = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    const auto read = ReadTableDate(dateText, locale);
    if (!read) problem = Text(kStringWrongDate) + dateText;
    date = read.value_or(0);
    readable = read.has_value();
    return readable;
  });
  if (!readable) return false;
  VisitTexts(kValueCol, first, last, [&](int row, std::string_view stored) {
    const std::size_t k = static_cast<std::size_t>(row - first);
    double& value = rows[k].value;
    if (shownPoint[k] >= 0 && IsNumberText(stored, values[shownPoint[k]])) {
      value = values[shownPoint[k]];
      return true;
    }
    const std::string_view text = Trimmed(stored, spare);
    if (text.empty() || ReadPlainNumber(text, pointIsDecimal, value)) return true;
    const QString valueText = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    const std::optional<double> read = ReadTableNumber(valueText, locale);
    if (!read) problem = Text(kStringWrongNumber);
    value = read.value_or(0);
    readable = read.has_value();
    return readable;
  });
  return readable;
}

int KTableView::FindForecastBlock() const {
  // Only the first forecast row has a top line below the header, so the search starts where the
  // block began at the last layout and widens from there: row insertions and deletions move it by
  // few rows.
  auto topLine = [this](int row) {
    int style, weight;
    unsigned colour;
    return GetBorder(row, kDateCol, kSideTop, style, weight, colour) && style != kLineNone;
  };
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
  if (KBaseModel* top = TopModel(model_)) {
    if (RenameSeries(*input_, *top, GetText(kTitleRow, 1).toStdString()) == RenameOutcome::Renamed)
      seriesName_ = GetText(kTitleRow, 1);
  }
  const int firstForecast = FindForecastBlock();
  std::vector<GridObservation> rows;
  QString problem;
  if (!ReadObservationRows(firstForecast - 1, rows, problem)) {
    Warn(problem);
    return false;
  }
  const TableSyncResult result = SyncObservations(*input_, rows);
  const bool ordered =
      std::is_sorted(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.date < b.date; });
  if (result.status == TableSyncResult::RepeatedDate) {
    Warn(Text(kStringDateTaken));
    return false;
  }
  const int forecasts = GetMaxRow() - firstForecast + 1;
  const bool lengthChanged = forecasts >= 1 && forecasts != model_->GetForeLen() && model_->SetForeLen(forecasts);
  const bool rowsMoved = observations_ != firstForecast - kHeaderRow - 1 || forecasts_ != forecasts;
  observations_ = firstForecast - kHeaderRow - 1;
  forecasts_ = forecasts;
  LockUpdate(true);
  const bool undo = IsUndoEnabled();
  EnableUndo(false);
  WriteObservationCells(kHeaderRow + 1, kHeaderRow + observations_, false);  // as numbers, in order
  if (result.status == TableSyncResult::Changed || lengthChanged) {
    output_->ClearForecasts();
    FillForecast(firstForecast, GetMaxRow());
    MarkModified();
  }
  if (!ordered) ClearUndoBuffer();  // rows were put in date order (see OnUpdate)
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
    case kEditPaste:
      OnEditPaste();
      return true;
    case kEditCopy:
      OnEditCopy();
      return true;
    case kFilePrint:
      OnFilePrint();
      return true;
    case kEditUndo:
      OnEditUndo();
      return true;
    case kEditRedo:
      OnEditRedo();
      return true;
    case kNewObservation:
      OnNewObservation();
      return true;
    case kDeleteObservation:
      if (OnUpdateCommand(id).enabled) OnDeleteObservation();
      return true;
    case kScrollHead:
      OnScrollHead();
      return true;
    case kExportCsv:
      OnExportCsv();
      return true;
    case kExportText:
      OnExportText();
      return true;
    default:
      return VSpreadView::OnCommand(id);
  }
}

VSpreadView::CommandState KTableView::OnUpdateCommand(int id) const {
  switch (id) {
    case kDeleteObservation: {
      int row, col;
      GetActiveCell(row, col);
      const bool enabled = observations_ > 2 && row > kHeaderRow && row <= kHeaderRow + observations_;
      return {true, enabled, false};
    }
    case kScrollHead:
      return {true, true, IsTitleFixed()};
    case kEditPaste:
    case kEditCopy:
    case kFilePrint:
    case kEditUndo:
    case kEditRedo:
    case kNewObservation:
    case kExportCsv:
    case kExportText:
      return {true, true, false};
    default:
      return VSpreadView::OnUpdateCommand(id);
  }
}

void KTableView::OnEditPaste() {
  int row, col;
  GetActiveCell(row, col);
  if (row > kHeaderRow + observations_) return;
  const QString text = QGuiApplication::clipboard()->text();
  if (text.isEmpty()) return;
  const int lines = PastedLines(text);
  if (lines <= 1 && IsEditCell()) {
    Paste();
    return;
  }
  if (IsEditCell() && !EndEditCell()) return;
  auto scope = EnterEngine();
  BeginCommandBlock();
  const int room = kHeaderRow + observations_ - row + 1;
  if (room < lines) InsertObservations(kHeaderRow + observations_, lines - room);
  Paste();
  EndCommandBlock();
  if (!SyncFromGrid()) {
    Undo();  // the whole paste, rows appended for it included
    OnUpdate();
  }
}

void KTableView::OnEditUndo() {
  Undo();
  if (!IsEditCell() && !SyncFromGrid()) OnUpdate();
}

void KTableView::OnEditRedo() {
  Redo();
  if (!IsEditCell() && !SyncFromGrid()) OnUpdate();
}

void KTableView::OnNewObservation() {
  auto scope = EnterEngine();
  LockUpdate(true);
  InsertObservations(kHeaderRow + observations_, 1);
  SetActiveCell(kHeaderRow + observations_, kValueCol);
  LockUpdate(false);
}

void KTableView::OnDeleteObservation() {
  int row, col;
  GetActiveCell(row, col);
  auto scope = EnterEngine();
  LockUpdate(true);
  DeleteObservations(row, 1);
  LockUpdate(false);
}

void KTableView::OnScrollHead() { FixTitle(!IsTitleFixed()); }

// ---- exports ----

std::string KTableView::WriteText(int width, int precision, const std::string& separator) {
  if (!Lookup()) return std::string();
  const QLocale locale;
  return ::ExportText(
      {{WorkbenchString(kStringDateHeader), WorkbenchString(kStringSeriesValue)}, width, precision, separator},
      TableExportRows(*input_, output_), [&](double date) { return ExportDateText(date, locale).toStdString(); });
}

bool KTableView::Export(const QString& path, int width, int precision, const std::string& separator) {
  auto scope = EnterEngine();
  std::string error;
  if (WriteExportFile(path.toStdString(), WriteText(width, precision, separator), error)) return true;
  Warn(QStringLiteral("Cannot write \"%1\": %2").arg(path, QString::fromStdString(error)));
  return false;
}

bool KTableView::ExportCsv(const QString& path) {
  return Export(path, 0, 10, CsvSeparator(QLocale().decimalPoint().toStdString()));
}

bool KTableView::ExportText(const QString& path) { return Export(path, 10, 10, "  "); }

bool KTableView::ExportWithDialog(const QString& extension, const QString& filter, int width,
                                  const std::string& separator) {
  const QString path = screen_->SaveFileName(this, documentTitle_ + extension, filter);
  if (path.isEmpty()) return false;
  return Export(path, width, 10, separator);
}

void KTableView::OnExportCsv() {
  ExportWithDialog(".csv", "Comma separated values (*.csv)", 0, CsvSeparator(QLocale().decimalPoint().toStdString()));
}

void KTableView::OnExportText() { ExportWithDialog(".txt", "Text files (*.txt)", 10, "  "); }
