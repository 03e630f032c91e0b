// A table of equal-length columns of doubles: column 0 holds the dates (OLE dates, strictly ascending),
// the others are value columns, addressed from 0. Out-of-range reads give NoValue().
#pragma once

#include <vector>

class KFolder;

class KTimeSeries {
 public:
  // A table with the date column and valueColumns value columns, no rows.
  explicit KTimeSeries(int valueColumns = 0);
  virtual ~KTimeSeries();

  int NumRows() const { return static_cast<int>(columns_[0].size()); }
  int NumValueColumns() const { return static_cast<int>(columns_.size()) - 1; }

  // Empties every column, keeping the columns.
  void Clear();
  // Inserts a value column of zeros before value column i (0 <= i <= NumValueColumns()).
  bool InsertColumn(int i);

  // The row of exactly this date, or -1 (also for NaN).
  int IndexOf(double date) const;
  bool HasDate(double date) const { return IndexOf(date) >= 0; }
  double DateAt(int row) const;
  double FirstDate() const;
  double LastDate() const;
  // The date column, or value column i; null when the table is empty or i is out of range.
  const double* Dates() const;
  const double* Column(int i) const;
  double ValueAt(int row, int i) const;
  bool SetValueAt(int row, int i, double value);

  // Inserts a row in date order; value column j gets values[j], or 0.0 without values. False when the
  // date exists or is not a finite number.
  bool InsertRow(double date, const double* values);
  // Inserts each date as a row of zeros, skipping dates already present; false for null dates.
  bool AddDates(const double* dates, int count);
  // Copies min(count, rows) values into value column i from row 0.
  bool SetColumn(int i, const double* values, int count);
  // As SetColumn, but from the row of date on (at most up to the last row); false when date is no row.
  bool SetColumnFrom(int i, double date, const double* values, int count);
  // Rows from the row of from to the row of to; -1 when either is not a row date.
  int CountBetween(double from, double to) const;
  // Deletes every row with from <= date <= to.
  void DeleteRange(double from, double to);
  // Deletes the row; an index out of range deletes nothing.
  bool DeleteRow(int row);
  void DeleteDate(double date) { DeleteRow(IndexOf(date)); }

  // "NumCols" (date column included), "NumVals" and one file of raw doubles per column ("0", "1", ...).
  bool Save(KFolder* folder) const;
  // Reads what Save wrote. False for no columns, negative counts, or a column file that does not hold
  // NumVals doubles: a damaged record never makes columns of unequal length or a huge allocation.
  bool Load(KFolder* folder);

 private:
  std::vector<std::vector<double>> columns_;
};
