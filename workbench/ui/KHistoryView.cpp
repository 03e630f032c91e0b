/*
 * Turns the table view into the read-only history grid. On each layout, fill and export, history_
 * is rebuilt from the model's input and output. Rows up to the input's last date form the
 * observation block and the later rows the forecast block. Each row shows the date, the observed
 * value, the fitted value or forecast, and a ± half-width as text. Editing commands are answered
 * here, so the base table never runs them.
 */
#include "workbench/ui/KHistoryView.h"

#include "engine/core/KChannel.h"
#include "engine/model/KStatModel.h"
#include "workbench/core/SeriesExport.h"
#include "workbench/core/TableEdits.h"
#include "workbench/ui/TableDates.h"

#include <QLocale>

#include <cmath>

namespace {
// Packs 128 into each of the three low bytes, giving a mid grey.
constexpr unsigned kGrey = 128 | 128 << 8 | 128 << 16;

// The history grid is computed from the model: it has nothing to paste, undo or redo.
bool IsEditingCommand(int id) {
  switch (id) {
    case ID_EDIT_PASTE:
    case ID_EDIT_UNDO:
    case ID_EDIT_REDO:
    case ID_FORMAT_NEW_OBSERVATION:
    case ID_FORMAT_DELETE_OBSERVATION:
      return true;
    default:
      return false;
  }
}
}  // namespace

// Four columns: date, value, forecast and half-width. The title and rows are protected.
KHistoryView::KHistoryView(KEngineState* state, std::uint64_t modelId, QWidget* parent)
    : KTableView(state, modelId, parent) {
  columns_ = kHalfWidthCol;
  titleProtected_ = true;
  rowsProtected_ = true;
}

void KHistoryView::OnInitialUpdate() {
  KTableView::OnInitialUpdate();
  // Must follow the base call, which ends by making the grid writable.
  SetReadOnly(true);
}

VSpreadView::CommandState KHistoryView::OnUpdateCommand(int id) const {
  // The command is known but disabled, so the chain stops at this view and the menu greys it out.
  if (IsEditingCommand(id)) return {true, false, false};
  return KTableView::OnUpdateCommand(id);
}

bool KHistoryView::OnCommand(int id) {
  // Returns true to mark the command as handled, so no other target in the chain runs it.
  if (IsEditingCommand(id)) return true;
  return KTableView::OnCommand(id);
}

void KHistoryView::LayoutTable() {
  if (!model_ || !input_ || !output_) return;
  history_.Rebuild(input_, output_);
  // Rows up to the input's last date form the observation block, the later ones the forecasts.
  const double last = input_->NumObservations() > 0 ? input_->LastDate() : -INFINITY;
  observations_ = 0;
  while (observations_ < history_.NumRows() && history_.GetDate(observations_) <= last) ++observations_;
  forecasts_ = history_.NumRows() - observations_;
  SetMaxRow(kHeaderRow + observations_ + forecasts_);
  SetMaxCol(columns_);
  SetColWidth(1, columns_, 14);
  for (int col = 1; col <= columns_; ++col) SetColHeaderText(col, QString());
  FormatHeader();
  FormatHistoryRows(kHeaderRow + 1, kHeaderRow + observations_);
  FormatForecastRows(kHeaderRow + observations_ + 1, GetMaxRow(), 3);
}

void KHistoryView::GreyForecastColumns(int first, int last) {
  if (first > last) return;
  QString face;
  int size, reserved1, reserved2;
  unsigned colour;
  bool bold, italic, underline, strikeout;
  // Only the face and size of the first row's date cell are reused. Both columns of every row in
  // the range are set to grey bold.
  GetFont(first, kDateCol, face, size, colour, bold, italic, underline, strikeout, reserved1, reserved2);
  SetFont(first, kForecastCol, last, kHalfWidthCol, face, size, kGrey, true, false, false, false);
}

void KHistoryView::FormatHistoryRows(int first, int last) {
  KTableView::FormatHistoryRows(first, last);
  GreyForecastColumns(first, last);
}

// The history is rebuilt again because FillTable can run on its own, and its rows must match the
// current series.
void KHistoryView::FillTable() {
  if (!model_ || !input_ || !output_) return;
  history_.Rebuild(input_, output_);
  SetRowHeaderWidth(RowHeaderChars(observations_ + forecasts_));
  FillTitle();
  FillHistory(kHeaderRow + 1, kHeaderRow + observations_);
  FillForecast(kHeaderRow + observations_ + 1, kHeaderRow + observations_ + forecasts_);
}

void KHistoryView::FillHistory(int first, int last) {
  const QLocale locale;
  for (int row = first; row <= last; ++row) {
    // The grid row maps straight onto the history row, so the same loop serves both the
    // observation and the forecast blocks.
    const int i = row - kHeaderRow - 1;
    const double date = history_.GetDate(i);
    // A date or value that is not finite is shown as an empty cell rather than as a number.
    if (std::isfinite(date))
      SetNumber(row, kDateCol, date);
    else
      SetText(row, kDateCol, QString());
    const double numbers[] = {history_.GetValue(i), history_.GetForecast(i)};
    for (int k = 0; k < 2; ++k) {
      if (std::isfinite(numbers[k]))
        SetNumber(row, kValueCol + k, numbers[k]);
      else
        SetText(row, kValueCol + k, QString());
    }
    const double halfWidth = history_.GetHalfWidth(i);
    // Written as text in the default locale with two decimals, for example "±5.00", so the number
    // format of the value cells does not apply to it.
    SetText(row, kHalfWidthCol,
            std::isfinite(halfWidth) ? QStringLiteral("\u00B1") + locale.toString(halfWidth, 'f', 2) : QString());
  }
  NumberRows(first, last);
}

void KHistoryView::FillForecast(int first, int last) { FillHistory(first, last); }

std::string KHistoryView::WriteText(int width, int precision, const std::string& separator) {
  if (!Lookup()) return std::string();
  history_.Rebuild(input_, output_);
  std::vector<std::string> header;
  // The exported header is whatever the grid's header row shows, column by column.
  for (int col = 1; col <= columns_; ++col) header.push_back(GetText(kHeaderRow, col).toStdString());
  const QLocale locale;
  return ::ExportText({header, width, precision, separator}, HistoryExportRows(history_),
                      [&](double date) { return ExportDateText(date, locale).toStdString(); });
}
