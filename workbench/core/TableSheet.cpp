#include "workbench/core/TableSheet.h"

#include "engine/core/KChannel.h"
#include "engine/model/KStatModel.h"
#include "engine/util/EngineValues.h"
#include "viewlibs/kgrid/core/CellNumber.h"
#include "workbench/core/SeriesExport.h"
#include "workbench/core/TableEdits.h"
#include "workbench/core/WorkbenchStrings.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// Whether text is what the grid writes for value: a cell that still holds it stands for value
// exactly, beyond the digits its text keeps.
bool IsNumberText(std::string_view text, double value) {
  kgrid::NumberBuffer buffer;
  return text == kgrid::NumberChars(value, buffer);
}

// A date cell written by the grid holds the OLE date as C-locale text.
bool ReadStoredNumber(std::string_view text, double& value) {
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  return error == std::errc() && stop == end && !text.empty();
}

// A value cell's number without the locale's reading, where the text reads the same in the "C"
// locale and in the user's: plain digits with a sign, or a decimal point where the user's decimal
// point is one. Other texts go through the locale.
bool ReadPlainNumber(std::string_view text, bool pointIsDecimal, double& value) {
  for (char c : text)
    if (!((c >= '0' && c <= '9') || c == '-' || c == '+' || (c == '.' && pointIsDecimal))) return false;
  return ReadStoredNumber(text, value);
}

// The point whose date the grid wrote as text (read: the text's number): hint first, as rows mostly
// keep their points' order, else the neighbours of read in date order; -1 when none.
int FindWrittenDate(std::string_view text, double read, int hint, const double* dates, int count) {
  // Formatting is dear: only a date within the text's rounding (13 digits) is compared as text.
  const double tolerance = std::fabs(read) * 1e-12;
  auto written = [&](int i) {
    return i >= 0 && i < count && std::fabs(dates[i] - read) <= tolerance && IsNumberText(text, dates[i]);
  };
  if (written(hint)) return hint;
  if (count == 0 || read - dates[count - 1] > tolerance || dates[0] - read > tolerance) return -1;
  const int at = static_cast<int>(std::lower_bound(dates, dates + count, read) - dates);
  for (int i : {at - 1, at})
    if (written(i)) return i;
  return -1;
}

}  // namespace

std::string_view TableSheet::Trimmed(std::string_view text, std::string& spare) const {
  if (std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) {
    spare = cells_.TrimUnicode(text);
    return spare;
  }
  auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

int TableSheet::ShownPoint(const KChannel& input, int row, int observations) const {
  if (row <= kHeaderRow || row > kHeaderRow + observations) return -1;
  const std::string stored = cells_.Text(row, kDateCol);
  std::string spare;
  const std::string_view text = Trimmed(stored, spare);
  double date;
  if (ReadStoredNumber(text, date))
    return FindWrittenDate(text, date, row - kHeaderRow - 1, input.GetDates(), input.NumObservations());
  const auto typed = cells_.ReadTypedDate(text);
  return typed ? input.FindDate(*typed) : -1;
}

std::optional<double> TableSheet::EditedValue(std::string_view text) const {
  // Only numbers are stored: an emptied cell is 0, any other text must be wholly a number.
  std::string spare;
  if (Trimmed(text, spare).empty()) return 0.0;
  return cells_.ReadTypedNumber(text);
}

std::optional<double> TableSheet::EditedDate(std::string_view text, double pointDate) const {
  // The editor opens on the cell's date number (in the user's locale); left as it opened, it keeps
  // the point's date. Other texts are read as typed dates.
  std::string spare;
  const std::optional<double> number = cells_.ReadLocaleNumber(Trimmed(text, spare));
  if (number && std::fabs(*number - pointDate) < 1e-6) return pointDate;
  return cells_.ReadTypedDate(text);
}

CellEdit TableSheet::EndEdit(KStatModel& model, KChannel& input, KChannel& output, int row, int col,
                             const std::string& text, std::optional<double> editedDate, int observations) const {
  CellEdit edit;
  const bool inBlock = row > kHeaderRow && row <= kHeaderRow + observations;
  // The point is the one whose date the row shows: until the next refresh rows may stand in an
  // order the series no longer has.
  const int i = !inBlock          ? -1
                : col != kDateCol ? ShownPoint(input, row, observations)
                : editedDate      ? input.FindDate(*editedDate)
                                  : -1;
  if (inBlock && (col == kValueCol || col == kDateCol) && i < 0) {
    edit.status = CellEdit::Stale;
    return edit;
  }
  auto refuse = [&edit](int warning) {
    edit.status = CellEdit::Refused;
    edit.warning = warning;
    return edit;
  };
  if (row == kTitleRow && col == 1) {
    KBaseModel* top = TopModel(&model);
    if (!top) return refuse(-1);
    const RenameOutcome outcome = RenameSeries(input, *top, text);
    if (outcome == RenameOutcome::Taken) return refuse(kStringSeriesNameTaken);
    edit.renamed = outcome == RenameOutcome::Renamed;
  } else if (inBlock && col == kValueCol) {
    const std::optional<double> value = EditedValue(text);
    if (!value) return refuse(kStringWrongNumber);
    input.SetPoint(i, *value, 0, 0);
    edit.valueStored = true;
  } else if (inBlock && col == kDateCol) {
    const std::optional<double> date = EditedDate(text, input.GetDate(i));
    if (!date) return refuse(kStringWrongDate);
    const DateMove move = MoveObservation(input, i, *date);
    if (move.status == DateMove::Taken) return refuse(kStringDateTaken);
    edit.date = *date;
    if (move.status == DateMove::Unchanged) {
      edit.status = CellEdit::Unchanged;
      return edit;
    }
    edit.newRow = kHeaderRow + 1 + move.newIndex;
  }
  output.ClearForecasts();
  return edit;
}

SheetSync TableSheet::Sync(KStatModel& model, KChannel& input, KChannel& output, int firstForecast, int lastRow) const {
  SheetSync sync;
  if (KBaseModel* top = TopModel(&model))
    sync.renamed = RenameSeries(input, *top, cells_.Text(kTitleRow, 1)) == RenameOutcome::Renamed;
  std::vector<GridObservation> rows;
  if (!ReadObservationRows(input, firstForecast - 1, rows, sync.problem)) {
    sync.ok = false;
    return sync;
  }
  const TableSyncResult result = SyncObservations(input, rows);
  sync.ordered = std::is_sorted(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.date < b.date; });
  if (result.status == TableSyncResult::RepeatedDate) {
    sync.ok = false;
    sync.problem = WorkbenchString(kStringDateTaken);
    return sync;
  }
  const int forecasts = lastRow - firstForecast + 1;
  const bool lengthChanged = forecasts >= 1 && forecasts != model.GetForeLen() && model.SetForeLen(forecasts);
  sync.changed = result.status == TableSyncResult::Changed || lengthChanged;
  if (sync.changed) output.ClearForecasts();
  return sync;
}

std::vector<TypedText> TableSheet::TypedTexts(const KChannel& input, int first, int last, int observations,
                                              bool rowsInOrder) const {
  const bool pointIsDecimal = cells_.PointIsDecimal();
  std::vector<TypedText> typed;
  std::string spare;
  cells_.VisitTexts(kValueCol, first, last, [&](int row, std::string_view stored) {
    if (!cells_.IsTyped(row, kValueCol)) return true;
    const std::string_view text = Trimmed(stored, spare);
    if (text.empty()) return true;
    const int point = rowsInOrder ? row - kHeaderRow - 1 : ShownPoint(input, row, observations);
    if (point < 0 || point >= input.NumObservations()) return true;
    double read;
    const bool exact = ReadPlainNumber(text, pointIsDecimal, read)
                           ? read == input.GetValue(point)
                           : cells_.ReadTypedNumber(text) == input.GetValue(point);
    if (exact) typed.push_back({point, std::string(stored)});
    return true;
  });
  return typed;
}

bool TableSheet::ReadObservationRows(const KChannel& input, int last, std::vector<GridObservation>& rows,
                                     std::string& problem) const {
  const bool pointIsDecimal = cells_.PointIsDecimal();
  const int first = kHeaderRow + 1;
  const std::size_t size = static_cast<std::size_t>(std::max(last - first + 1, 0));
  rows.assign(size, {0, NoValue()});
  // The grid's texts keep 13 digits: a row that still shows a point as the grid wrote it stands for
  // that point exactly (-1: the user changed the row's date).
  std::vector<int> shownPoint(size, -1);
  const int count = input.NumObservations();
  const double* dates = input.GetDates();
  const double* values = input.GetValues();
  std::string spare;
  bool readable = true;
  cells_.VisitTexts(kDateCol, first, last, [&](int row, std::string_view stored) {
    const std::size_t k = static_cast<std::size_t>(row - first);
    const std::string_view text = Trimmed(stored, spare);
    double& date = rows[k].date;
    if (ReadStoredNumber(text, date)) {
      shownPoint[k] = FindWrittenDate(text, date, static_cast<int>(k), dates, count);
      if (shownPoint[k] >= 0) date = dates[shownPoint[k]];
      return true;
    }
    const auto read = cells_.ReadTypedDate(text);
    if (!read) problem = WorkbenchString(kStringWrongDate) + std::string(text);
    date = read.value_or(0);
    readable = read.has_value();
    if (readable) shownPoint[k] = input.FindDate(date);  // a typed date names the point it reads as
    return readable;
  });
  if (!readable) return false;
  cells_.VisitTexts(kValueCol, first, last, [&](int row, std::string_view stored) {
    const std::size_t k = static_cast<std::size_t>(row - first);
    double& value = rows[k].value;
    if (shownPoint[k] >= 0 && IsNumberText(stored, values[shownPoint[k]])) {
      value = values[shownPoint[k]];
      return true;
    }
    const std::string_view text = Trimmed(stored, spare);
    if (text.empty() || ReadPlainNumber(text, pointIsDecimal, value)) return true;
    const std::optional<double> read = cells_.ReadTypedNumber(text);
    if (!read) problem = WorkbenchString(kStringWrongNumber);
    value = read.value_or(0);
    readable = read.has_value();
    return readable;
  });
  return readable;
}

std::string TableExportText(const KChannel& input, const KChannel* output, int width, int precision,
                            const std::string& separator, const std::function<std::string(double)>& dateText) {
  return ExportText({{WorkbenchString(kStringDateHeader), WorkbenchString(kStringSeriesValue),
                      WorkbenchString(kStringSeriesForecast)},
                     width,
                     precision,
                     separator},
                    TableExportRows(input, output), dateText);
}
