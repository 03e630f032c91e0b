/*
 * Holds a grid's dates and per-column values, sized by Resize; rows_ and columns_ bound every
 * access, so reads outside them give NoDate(), writes there are ignored and GetRecord returns
 * false.
 */
#include "explorer/views/core/SheetRecords.h"

#include "common/NvUtil.h"

#include <algorithm>

double SheetRecords::DateAt(int row) const { return row >= 0 && row < rows_ ? dates_[row] : NoDate(); }

double SheetRecords::ValueAt(int row, int column) const {
  return row >= 0 && row < rows_ && column >= 0 && column < columns_ ? values_[column][row] : NoDate();
}

// Binary search over the first rows_ dates, which must be ascending; only an exact match gives its
// row, anything else gives -1.
int SheetRecords::FindDate(double date) const {
  const auto end = dates_.begin() + rows_;
  const auto it = std::lower_bound(dates_.begin(), end, date);
  return it != end && *it == date ? static_cast<int>(it - dates_.begin()) : -1;
}

void SheetRecords::SetValue(int row, int column, double value) {
  if (row >= 0 && row < rows_ && column >= 0 && column < columns_) values_[column][row] = value;
}

bool SheetRecords::GetRecord(int row, double* out, int count) const {
  if (row < 0 || row >= rows_) return false;
  // Copies at most count values, fewer when the table has fewer columns; out must hold that many.
  for (int c = 0; c < std::min(count, columns_); ++c) out[c] = values_[c][row];
  return true;
}

void SheetRecords::Resize(int rows, int columns) {
  rows_ = std::max(rows, 0);
  columns_ = std::max(columns, 0);
  // Arrays only grow: a smaller table leaves their ends unused.
  if (dates_.size() < static_cast<size_t>(rows_)) dates_.resize(rows_);
  if (values_.size() < static_cast<size_t>(columns_)) values_.resize(columns_);
  for (int c = 0; c < columns_; ++c)
    if (values_[c].size() < static_cast<size_t>(rows_)) values_[c].resize(rows_);
}
