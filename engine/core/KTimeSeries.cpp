/*
 * Keeps the table as a vector of columns: columns_[0] holds the dates and value column i sits at
 * columns_[1 + i]. Every change to rows touches all columns at once, so their lengths stay equal,
 * and date lookups binary-search column 0. Save and Load move the table to a folder as a column
 * count, a row count and one raw-double file per column.
 */
#include "engine/core/KTimeSeries.h"

#include "engine/store/KFolder.h"
#include "engine/util/EngineValues.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

// A negative count gives just the date column, so columns_ is never empty and NumRows can always
// read columns_[0].
KTimeSeries::KTimeSeries(int valueColumns) : columns_(1 + std::max(0, valueColumns)) {}

KTimeSeries::~KTimeSeries() = default;

void KTimeSeries::Clear() {
  for (auto& column : columns_) column.clear();
}

bool KTimeSeries::InsertColumn(int i) {
  if (i < 0 || i > NumValueColumns()) return false;
  // The new column gets NumRows zeros, which keeps the lengths equal; i equal to NumValueColumns
  // appends it last.
  columns_.insert(columns_.begin() + 1 + i, std::vector<double>(NumRows(), 0.0));
  return true;
}

int KTimeSeries::IndexOf(double date) const {
  if (std::isnan(date)) return -1;
  const auto& dates = columns_[0];
  // lower_bound finds the first date not below date, and IsSameValue must then match it: with rows
  // {3, 5, 9}, IndexOf(4) lands on 5 and gives -1.
  const auto it = std::lower_bound(dates.begin(), dates.end(), date);
  return it != dates.end() && IsSameValue(*it, date) ? static_cast<int>(it - dates.begin()) : -1;
}

double KTimeSeries::DateAt(int row) const { return row >= 0 && row < NumRows() ? columns_[0][row] : NoValue(); }

double KTimeSeries::FirstDate() const { return NumRows() ? columns_[0].front() : NoValue(); }

double KTimeSeries::LastDate() const { return NumRows() ? columns_[0].back() : NoValue(); }

const double* KTimeSeries::Dates() const { return NumRows() ? columns_[0].data() : nullptr; }

const double* KTimeSeries::Column(int i) const {
  return NumRows() && i >= 0 && i < NumValueColumns() ? columns_[1 + i].data() : nullptr;
}

double KTimeSeries::ValueAt(int row, int i) const {
  return row >= 0 && row < NumRows() && i >= 0 && i < NumValueColumns() ? columns_[1 + i][row] : NoValue();
}

bool KTimeSeries::SetValueAt(int row, int i, double value) {
  if (row < 0 || row >= NumRows() || i < 0 || i >= NumValueColumns()) return false;
  columns_[1 + i][row] = value;
  return true;
}

bool KTimeSeries::InsertRow(double date, const double* values) {
  // Refusing non-finite dates keeps NaN out of column 0, whose strict order the binary searches
  // rely on.
  if (!std::isfinite(date) || HasDate(date)) return false;
  auto& dates = columns_[0];
  // With rows {3, 9}, date 5 goes to row 1, and every value column inserts at that same row.
  const auto row = std::upper_bound(dates.begin(), dates.end(), date) - dates.begin();
  dates.insert(dates.begin() + row, date);
  for (int j = 0; j < NumValueColumns(); ++j) {
    auto& column = columns_[1 + j];
    column.insert(column.begin() + row, values ? values[j] : 0.0);
  }
  return true;
}

bool KTimeSeries::AddDates(const double* dates, int count) {
  if (!dates) return false;
  for (auto& column : columns_) column.reserve(column.size() + std::max(0, count));
  // A leading run of finite dates, strictly ascending past the last row, is appended without a search.
  auto& existing = columns_[0];
  int run = 0;
  // The run stops at the first date that is not finite or not above the previous one. For example,
  // with existing {5, 8} and dates {9, 10, 10, 11}, run is 2; then 10 and 11 go through InsertRow,
  // which skips the repeated 10.
  for (double last = existing.empty() ? -HUGE_VAL : existing.back();
       run < count && std::isfinite(dates[run]) && dates[run] > last; last = dates[run++]) {
  }
  existing.insert(existing.end(), dates, dates + run);
  // Value columns are padded with zeros to the new length before InsertRow runs, since InsertRow
  // inserts at the same row in every column.
  for (int j = 0; j < NumValueColumns(); ++j) columns_[1 + j].resize(existing.size(), 0.0);
  for (int k = run; k < count; ++k) InsertRow(dates[k], nullptr);
  return true;
}

bool KTimeSeries::SetColumn(int i, const double* values, int count) {
  if (!values || count <= 0 || i < 0 || i >= NumValueColumns()) return false;
  std::copy_n(values, std::min(count, NumRows()), columns_[1 + i].begin());
  return true;
}

bool KTimeSeries::SetColumnFrom(int i, double date, const double* values, int count) {
  if (NumRows() && IsSameValue(date, FirstDate())) return SetColumn(i, values, count);
  if (!values || count <= 0 || i < 0 || i >= NumValueColumns()) return false;
  const int row = IndexOf(date);
  if (row < 0) return false;
  // From row 3 of 5 rows only two values are copied, so the column never grows.
  std::copy_n(values, std::min(count, NumRows() - row), columns_[1 + i].begin() + row);
  return true;
}

int KTimeSeries::CountBetween(double from, double to) const {
  if (NumRows() && IsSameValue(from, FirstDate()) && IsSameValue(to, LastDate())) return NumRows();
  const int first = IndexOf(from), last = IndexOf(to);
  return first < 0 || last < 0 ? -1 : last - first + 1;
}

void KTimeSeries::DeleteRange(double from, double to) {
  const auto& dates = columns_[0];
  const auto begin = std::lower_bound(dates.begin(), dates.end(), from) - dates.begin();
  const auto end = std::upper_bound(dates.begin(), dates.end(), to) - dates.begin();
  // When no date lies in [from, to], or from is above to, begin is not below end and nothing is
  // erased.
  if (begin >= end) return;
  for (auto& column : columns_) column.erase(column.begin() + begin, column.begin() + end);
}

bool KTimeSeries::DeleteRow(int row) {
  // An out-of-range row, including the -1 that DeleteDate passes for an unknown date, deletes
  // nothing and still returns true.
  if (row < 0 || row >= NumRows()) return true;
  for (auto& column : columns_) column.erase(column.begin() + row);
  return true;
}

bool KTimeSeries::Save(KFolder* folder) const {
  if (!folder) return false;
  KFile* numCols = folder->GetFile("NumCols");
  numCols->Seek(0);
  numCols->WriteInt(static_cast<std::int32_t>(columns_.size()));
  KFile* numVals = folder->GetFile("NumVals");
  numVals->Seek(0);
  numVals->WriteInt(NumRows());
  for (std::size_t k = 0; k < columns_.size(); ++k) {
    KFile* file = folder->GetFile(std::to_string(k).c_str());
    // Emptying the file first means a shorter table leaves no old doubles behind.
    file->SetContent(nullptr, 0);
    if (NumRows() && !file->Write(columns_[k].data(), NumRows() * static_cast<int>(sizeof(double)))) return false;
  }
  return true;
}

bool KTimeSeries::Load(KFolder* folder) {
  Clear();
  if (!folder) return false;
  KFile* numCols = folder->GetFile("NumCols");
  numCols->Seek(0);
  const std::int32_t columnCount = numCols->ReadInt();
  if (columnCount <= 0) return false;
  // Every column needs its own file: a count beyond the folder's children cannot be true.
  if (static_cast<std::size_t>(columnCount) > folder->Children().size()) return false;
  columns_.resize(columnCount);
  KFile* numVals = folder->GetFile("NumVals");
  numVals->Seek(0);
  const std::int32_t rows = numVals->ReadInt();
  if (rows < 0) return false;
  if (rows == 0) return true;
  for (std::int32_t k = 0; k < columnCount; ++k) {
    KFolderSlot* slot = folder->Find(std::to_string(k).c_str());
    const KFile* file = slot ? slot->file.get() : nullptr;
    // A file shorter than rows doubles fails the load, and Clear empties the columns already read,
    // so no column ends up longer than another.
    if (!file || file->GetSize() / static_cast<int>(sizeof(double)) < rows) {
      Clear();
      return false;
    }
    columns_[k].resize(rows);
    std::memcpy(columns_[k].data(), file->GetData(), rows * sizeof(double));
  }
  return true;
}
