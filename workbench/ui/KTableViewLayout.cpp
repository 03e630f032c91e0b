// The table view's layout: the grid's rows, their styles and the series' points written into them.

#include "engine/core/KChannel.h"
#include "engine/model/KStatModel.h"
#include "workbench/core/TableEdits.h"
#include "workbench/core/TableSheet.h"
#include "workbench/core/WorkbenchStrings.h"
#include "workbench/ui/GridCells.h"
#include "workbench/ui/KTableView.h"
#include "workbench/ui/TableDates.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Packs red into the low byte and blue into the third byte. Rgb(128, 0, 0) is 128, and Rgb(0, 0,
// 128) is 128 << 16.
constexpr unsigned Rgb(unsigned r, unsigned g, unsigned b) { return r | g << 8 | b << 16; }
constexpr unsigned kDarkRed = Rgb(128, 0, 0);

// The grid's border, line and alignment codes.
using kgrid::kAlignCentre, kgrid::kAlignRight, kgrid::kLineContinuous, kgrid::kLineDot, kgrid::kLineNone,
    kgrid::kSideBottom, kgrid::kSideLeft, kgrid::kSideRight, kgrid::kSideTop, kgrid::kWeightHairline,
    kgrid::kWeightThick, kgrid::kWeightThin;

// Fetches a workbench string by its id and reads it as UTF-8.
QString Text(int id) { return QString::fromUtf8(WorkbenchString(id)); }

}  // namespace

// Sizes the grid to the header rows plus one row per observation and per forecast. For example, 5
// observations and 3 forecasts give a last row of kHeaderRow + 8: history occupies kHeaderRow + 1
// to + 5 and forecasts + 6 to + 8. Flags 3 give the forecast block both its dotted top and its
// thick bottom.
void KTableView::LayoutTable() {
  // Without a model, an input or an output, the grid keeps its previous size and styles.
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
  // The dotted separators go on the right of every column except the last, which gets its own
  // edge.
  if (columns_ > 1) SetBorder(kHeaderRow, 1, kHeaderRow, columns_ - 1, kSideRight, kLineDot, kWeightHairline, kDarkRed);
  SetAlignment(kHeaderRow, 1, kHeaderRow, columns_, kAlignCentre, kAlignCentre, true, 0);
  SetProtection(kHeaderRow, 1, kHeaderRow, columns_, true);
  const int headers[] = {kStringDateHeader, kStringSeriesValue, kStringSeriesForecast, kStringVarianceHeader};
  // Only the first four columns get a header text. Columns beyond four stay blank.
  for (int col = 1; col <= columns_ && col <= 4; ++col) SetText(kHeaderRow, col, Text(headers[col - 1]));
}

// Styles a block of rows as one framed band. Top and bottom lines are removed inside the block, a
// thick line runs down the date column's left and the last column's right, and dotted lines
// separate the columns. An empty range changes nothing.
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
  // Every column after the date column shows two decimals, so 500 appears as "500.00".
  SetNumberFormat(first, kDateCol + 1, last, columns_, "0.00");
  SetAlignment(first, 1, last, columns_, kAlignCentre, kAlignRight, false, 0);
  SetProtection(first, 1, last, columns_, isProtected);
}

void KTableView::FormatHistoryRows(int first, int last) {
  // Observation rows follow the rowsProtected_ flag, while forecast rows are always protected.
  StyleRows(first, last, Rgb(255, 255, 226), Rgb(0, 0, 128), rowsProtected_);
}

void KTableView::FormatForecastRows(int first, int last, int flags) {
  StyleRows(first, last, Rgb(255, 255, 128), Rgb(255, 0, 0), true);
  // The early return keeps the flag borders off an empty forecast range.
  if (first > last) return;
  if (flags & 1) SetBorder(first, 1, first, columns_, kSideTop, kLineDot, kWeightHairline, kDarkRed);
  if (flags & 2) SetBorder(last, 1, last, columns_, kSideBottom, kLineContinuous, kWeightThick, kDarkRed);
}

void KTableView::FillTable() {
  if (!model_ || !input_ || !output_) return;
  // The row header's width follows the count of numbered data rows, forecasts included.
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
  // Clamps the range to rows that have a point in the input. For example, first = kHeaderRow + 3
  // gives from = 2, the third point.
  first = std::max(first, kHeaderRow + 1);
  last = std::min(last, kHeaderRow + input_->NumObservations());
  if (first > last) return;
  const int from = first - kHeaderRow - 1, count = last - first + 1;
  const double* values = input_->GetValues() + from;
  // A value keeps the text the user typed while that reads as exactly the point's value, also when
  // a date edit has moved the point to another row: the refresh would show "500" again as "500.00".
  // The texts are taken before the dates are written, as the rows' dates name their points.
  std::vector<TypedText> typed;
  if (keepTypedValues) {
    const GridCells cells(*this);
    typed = TableSheet(cells).TypedTexts(*input_, first, last, observations_, !rowsReordered_);
  }
  SetNumbers(kDateCol, first, input_->GetDates() + from, count);
  SetNumbers(kValueCol, first, values, count);
  // Each typed text goes back into the row its point now occupies. Texts whose point lies outside
  // the written range are dropped.
  for (const TypedText& entry : typed)
    if (const int row = kHeaderRow + 1 + entry.point; row >= first && row <= last)
      SetTypedText(row, kValueCol, QString::fromStdString(entry.text));
  // This runs last, so a non-finite value, such as a missing one, ends up as an empty cell instead
  // of a written number.
  ClearMissingValues(first, values, count);
}

void KTableView::ClearMissingValues(int first, const double* values, int count) {
  for (int i = 0; i < count; ++i)
    if (!std::isfinite(values[i])) SetText(first + i, kValueCol, QString());
}

void KTableView::FillForecast(int first, int last) {
  for (int row = first; row <= last; ++row) {
    // The forecast index counts from the first forecast row, so row kHeaderRow + observations_ + 1
    // gives i = 0.
    const int i = row - observations_ - kHeaderRow - 1;
    const double date = output_->GetForecastDate(i);
    const double value = output_->GetForecastValue(i);
    // A non-finite date or value is shown as an empty cell.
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
  // A range that reaches the header row puts "№" on the header row and nothing on the title row.
  // Data rows are numbered from 1, so row kHeaderRow + 1 shows "1".
  if (first <= kHeaderRow) {
    SetRowHeaderText(kHeaderRow, QStringLiteral("\u2116"));
    first = kHeaderRow + 1;
  }
  for (int row = first; row <= last; ++row) SetRowHeaderText(row, QString::number(row - kHeaderRow));
}

// The title counts as fixed whenever any rows are frozen.
bool KTableView::IsTitleFixed() const { return GetFixedRows() > 0; }

void KTableView::FixTitle(bool fix) {
  // Fixing freezes every row through the header row. Unfixing moves the active cell onto the
  // title.
  SetFixedRows(fix ? kHeaderRow : 0);
  if (!fix) SetActiveCell(kTitleRow, 1);
}
