/*
 * Holds a time series in memory: dates_ keeps the row dates strictly ascending without duplicates,
 * and each column keeps one value per row, so a row index addresses the same position in dates_
 * and in every column. Methods that add or remove rows insert or erase that position in all
 * vectors together, which keeps their lengths equal. Date ranges become row indexes through
 * RangeStartIndex and RangeEndIndex; the Get methods copy from there and return the index past the
 * last copied row. Reads out of range give +infinity, the missing-value marker.
 */
#include "common/memtable/NvTimeSeriesMemTable.h"

#include <strings.h>

#include <algorithm>
#include <limits>

namespace {
constexpr double kMissing = std::numeric_limits<double>::infinity();
}

// ---- Lookups ----

int NvTimeSeriesMemTable::FindDate(double date) const {
  // Binary search over the ascending dates; -1 unless some row carries exactly that date.
  auto it = std::lower_bound(dates_.begin(), dates_.end(), date);
  return it != dates_.end() && *it == date ? static_cast<int>(it - dates_.begin()) : -1;
}

// First row dated at or after x, clamped to the table: with dates 1, 2, 3, x = 2.5 gives 2 and x =
// 9 gives 2; an empty table gives 0.
int NvTimeSeriesMemTable::RangeEndIndex(double x) const {
  if (dates_.empty() || x <= dates_.front()) return 0;
  if (x >= dates_.back()) return NumRows() - 1;
  return static_cast<int>(std::lower_bound(dates_.begin(), dates_.end(), x) - dates_.begin());
}

// First row dated at or after x: with dates 1, 2, 3, x = 2 gives upper_bound 2 and, since
// dates_[1] equals x, 1; x = 1.5 gives 1. The early return for x <= the first date makes i at
// least 1.
int NvTimeSeriesMemTable::RangeStartIndex(double x) const {
  if (dates_.empty() || x <= dates_.front()) return 0;
  if (x >= dates_.back()) return NumRows() - 1;
  int i = static_cast<int>(std::upper_bound(dates_.begin(), dates_.end(), x) - dates_.begin());
  return dates_[i - 1] == x ? i - 1 : i;
}

double NvTimeSeriesMemTable::FirstDate() const { return dates_.empty() ? kMissing : dates_.front(); }
double NvTimeSeriesMemTable::LastDate() const { return dates_.empty() ? kMissing : dates_.back(); }

double NvTimeSeriesMemTable::ValueAt(int row, int column) const {
  if (row < 0 || row >= NumRows() || column < 0 || column >= NumColumns()) return kMissing;
  return columns_[column].values[row];
}

const char* NvTimeSeriesMemTable::GetColumnName(int column) const {
  if (column < 0 || column >= NumColumns() || columns_[column].name.empty()) return nullptr;
  return columns_[column].name.c_str();
}

int NvTimeSeriesMemTable::FindColumn(const char* name) const {
  // Null or empty names match nothing, so each ByName method fails through its index form's check
  // of -1; otherwise the first name equal without regard to case wins.
  if (!name || !*name) return -1;
  for (int i = 0; i < NumColumns(); ++i)
    if (strcasecmp(columns_[i].name.c_str(), name) == 0) return i;
  return -1;
}

bool NvTimeSeriesMemTable::GetRecord(int row, double* out, int count) const {
  if (row < 0 || row >= NumRows() || (!out && count > 0)) return false;
  // Copies at most one value per column; a count of 0 or less copies nothing, yet a valid row
  // still succeeds.
  int k = std::min(count, NumColumns());
  for (int i = 0; i < k; ++i) out[i] = ValueAt(row, i);
  return true;
}

bool NvTimeSeriesMemTable::GetRecordByDate(double date, double* out, int count) const {
  return GetRecord(FindDate(date), out, count);
}

bool NvTimeSeriesMemTable::RowRange(double from, double to, int& s, int& e) const {
  // Only an empty table fails, and s and e are then left unset, so callers return before reading
  // them.
  if (dates_.empty()) return false;
  s = RangeStartIndex(from);
  e = RangeEndIndex(to);
  return true;
}

void NvTimeSeriesMemTable::Reserve(int extraRows) {
  if (extraRows <= 0) return;
  dates_.reserve(dates_.size() + extraRows);
  for (Column& c : columns_) c.values.reserve(c.values.size() + extraRows);
}

bool NvTimeSeriesMemTable::FillRows(int count, const std::function<void(double*, double* const*)>& fill) {
  if (count < 0) return false;
  const std::size_t rows = std::size_t(count);
  dates_.resize(rows);
  // Everything is sized before fill runs, so each column pointer handed to it addresses count
  // values.
  std::vector<double*> columns(columns_.size());
  for (std::size_t c = 0; c < columns_.size(); ++c) {
    columns_[c].values.resize(rows);
    columns[c] = columns_[c].values.data();
  }
  fill(dates_.data(), columns.data());
  // A NaN first date compares unequal to itself and starts the check false; a fill of no rows
  // counts as ascending.
  bool ascending = count == 0 || dates_[0] == dates_[0];
  // Without an early exit, so that the check over a long series runs in vector steps.
  const double* dates = dates_.data();
  for (std::size_t k = 1; k < rows; ++k) ascending &= dates[k - 1] < dates[k];  // also refuses NaN
  // A fill that is not strictly ascending leaves no rows, only the columns, because FindDate and
  // the range lookups depend on the order.
  if (!ascending) NvTimeSeriesMemTable::DeleteAllDates();
  return ascending;
}

// ---- Dates ----

// Removes the rows dated in [from, to): a row dated exactly to stays, so that SetDates keeps the
// values of the rows it leaves in place, and a to past the last date reaches the last row too.
int NvTimeSeriesMemTable::DeleteDates(double from, double to) {
  auto first = std::lower_bound(dates_.begin(), dates_.end(), from);
  // Searching from first keeps last at or after it; a from past to makes them equal, and nothing
  // is deleted.
  auto last = std::lower_bound(first, dates_.end(), to);
  if (first >= last) return 0;
  const auto s = first - dates_.begin(), e = last - dates_.begin();
  dates_.erase(first, last);
  for (Column& c : columns_) c.values.erase(c.values.begin() + s, c.values.begin() + e);
  return static_cast<int>(e - s);
}

int NvTimeSeriesMemTable::DeleteAllDates() {
  dates_.clear();
  for (Column& c : columns_) c.values.clear();
  return 1;
}

int NvTimeSeriesMemTable::GetDates(double from, double to, double* out, int count) {
  int s, e;
  if (!RowRange(from, to, s, e)) return 0;
  // A from after to can give e < s: nothing is copied and s is returned.
  if (e < s) return s;
  // Copies at most e - s + 1 rows and at most count, none for a null out: rows 2 to 4 with count 2
  // copy rows 2 and 3 and return 4.
  int n = out ? std::clamp(e - s + 1, 0, std::max(count, 0)) : 0;
  std::copy_n(dates_.begin() + s, n, out);
  return s + n;
}

int NvTimeSeriesMemTable::GetAllDates(double* out, int count) { return GetDates(FirstDate(), LastDate(), out, count); }

int NvTimeSeriesMemTable::SetDates(double from, double to, const double* dates, int count) {
  DeleteDates(from, to);
  if (!dates) return 0;
  // Once [from, to) is gone, an empty table or a range covering all rows is rebuilt from the whole
  // list; otherwise only dates inside [from, to] are added.
  if (dates_.empty() || (from <= FirstDate() && to >= LastDate())) return SetAllDates(dates, count);
  Reserve(count);
  for (int i = 0; i < count; ++i)
    if (dates[i] >= from && dates[i] <= to) CreateRecord(dates[i]);
  return 1;
}

int NvTimeSeriesMemTable::SetAllDates(const double* dates, int count) {
  DeleteAllDates();
  // A null list just empties the table and still returns 1.
  if (!dates) return 1;
  Reserve(count);
  for (int i = 0; i < count; ++i) CreateRecord(dates[i]);
  return 1;
}

// ---- Columns ----

int NvTimeSeriesMemTable::GetColumn(int column, double from, double to, double* out, int count) {
  if (column < 0 || column >= NumColumns()) return 0;
  int s, e;
  if (!RowRange(from, to, s, e)) return 0;
  if (e < s) return s;
  int n = out ? std::clamp(e - s + 1, 0, std::max(count, 0)) : 0;
  std::copy_n(columns_[column].values.begin() + s, n, out);
  return s + n;
}

int NvTimeSeriesMemTable::GetWholeColumn(int column, double* out, int count) {
  return GetColumn(column, FirstDate(), LastDate(), out, count);
}

int NvTimeSeriesMemTable::GetColumnByName(const char* name, double from, double to, double* out, int count) {
  return GetColumn(FindColumn(name), from, to, out, count);
}

int NvTimeSeriesMemTable::GetWholeColumnByName(const char* name, double* out, int count) {
  return GetWholeColumn(FindColumn(name), out, count);
}

int NvTimeSeriesMemTable::SetColumn(int column, double from, double to, const double* values, int count) {
  if (column < 0 || column >= NumColumns() || !values) return 0;
  int s, e;
  if (!RowRange(from, to, s, e)) return 0;
  // A range spanning every row goes to SetWholeColumn, which returns 1 rather than the number of
  // values copied.
  if (s == 0 && e == NumRows() - 1) return SetWholeColumn(column, values, count);
  // Copies from row s, no more than the range holds: rows 1 to 3 with count 5 copy 3 values and
  // return 3.
  int k = std::min(count, e - s + 1);
  if (k <= 0) return 0;
  std::copy_n(values, k, columns_[column].values.begin() + s);
  return k;
}

int NvTimeSeriesMemTable::SetWholeColumn(int column, const double* values, int count) {
  if (column < 0 || column >= NumColumns() || !values) return 0;
  // Writes from row 0, at most one value per row; rows past count keep their values.
  std::copy_n(values, std::clamp(count, 0, NumRows()), columns_[column].values.begin());
  return 1;
}

int NvTimeSeriesMemTable::SetColumnByName(const char* name, double from, double to, const double* values, int count) {
  return SetColumn(FindColumn(name), from, to, values, count);
}

int NvTimeSeriesMemTable::SetWholeColumnByName(const char* name, const double* values, int count) {
  return SetWholeColumn(FindColumn(name), values, count);
}

int NvTimeSeriesMemTable::CreateColumn(int position, const char* name) {
  // A position equal to the column count appends; a name HasColumn finds is refused.
  if (position < 0 || position > NumColumns() || !name || HasColumn(name)) return 0;
  // The new column gets 0.0 for each existing row, keeping every vector as long as dates_.
  columns_.insert(columns_.begin() + position, Column{name, Values(dates_.size(), 0.0)});
  return 1;
}

int NvTimeSeriesMemTable::DeleteColumn(int column) {
  if (column < 0 || column >= NumColumns()) return 0;
  columns_.erase(columns_.begin() + column);
  return 1;
}

int NvTimeSeriesMemTable::DeleteColumnByName(const char* name) { return DeleteColumn(FindColumn(name)); }

// ---- Values and records ----

int NvTimeSeriesMemTable::SetValue(int row, int column, double value) {
  if (row < 0 || row >= NumRows() || column < 0 || column >= NumColumns()) return 0;
  columns_[column].values[row] = value;
  return 1;
}

int NvTimeSeriesMemTable::SetValueByDate(double date, int column, double value) {
  return SetValue(FindDate(date), column, value);
}

int NvTimeSeriesMemTable::SetRecord(int row, const double* values, int count) {
  if (row < 0 || row >= NumRows() || (!values && count > 0)) return 0;
  int k = std::min(count, NumColumns());
  for (int i = 0; i < k; ++i) SetValue(row, i, values[i]);
  return 1;
}

int NvTimeSeriesMemTable::SetRecordByDate(double date, const double* values, int count) {
  return SetRecord(FindDate(date), values, count);
}

int NvTimeSeriesMemTable::CreateRecord(double date) {
  if (date != date) return 0;                    // NaN has no place in an ordered list
  if (dates_.empty() || date > dates_.back()) {  // ascending input appends: no search, no shift
    dates_.push_back(date);
    for (Column& c : columns_) c.values.push_back(0.0);
    return 1;
  }
  // Otherwise the date falls inside the list: dates 1 and 3 with a new 2 give row 1, where each
  // column gains a 0.0; a date already present is refused, which keeps the dates unique.
  auto it = std::lower_bound(dates_.begin(), dates_.end(), date);
  if (it != dates_.end() && *it == date) return 0;
  const auto row = it - dates_.begin();
  dates_.insert(it, date);
  for (Column& c : columns_) c.values.insert(c.values.begin() + row, 0.0);
  return 1;
}

int NvTimeSeriesMemTable::DeleteRecord(int row) {
  if (row < 0 || row >= NumRows()) return 0;
  dates_.erase(dates_.begin() + row);
  for (Column& c : columns_) c.values.erase(c.values.begin() + row);
  return 1;
}

int NvTimeSeriesMemTable::DeleteRecordByDate(double date) { return DeleteRecord(FindDate(date)); }
