#pragma once

#include <vector>

// The data grid's records in memory: the dates as the driver returns them (ascending) and one array
// of values per column. The arrays outlive a fill, so that showing the next table reuses them
// instead of allocating and clearing the memory again.
class SheetRecords {
 public:
  int NumRows() const { return rows_; }
  int NumColumns() const { return columns_; }
  // +infinity outside the records.
  double DateAt(int row) const;
  double ValueAt(int row, int column) const;
  // Index of the date, -1 when no record has it.
  int FindDate(double date) const;
  void SetValue(int row, int column, double value);
  // The row's first min(count, columns) values; false for a row outside the records.
  bool GetRecord(int row, double* out, int count) const;

  // No records (the arrays stay for the next fill).
  void Clear() { rows_ = columns_ = 0; }
  // Makes room for rows x columns, keeping what the arrays hold; the buffers to fill follow.
  void Resize(int rows, int columns);
  double* Dates() { return dates_.data(); }
  double* Column(int column) { return values_[column].data(); }

 private:
  int rows_ = 0;
  int columns_ = 0;
  std::vector<double> dates_;
  std::vector<std::vector<double>> values_;
};
