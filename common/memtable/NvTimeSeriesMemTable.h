// One time series in memory: strictly ascending dates and named value columns of doubles, all of
// the same length. Its virtual operations mirror the table functions of the driver interface; the
// by-name and by-date forms, the whole-range forms and SetAllDates/SetDates reach the index forms
// through the virtual slots, so a derived class that overrides a slot sees those inner calls too.
//
// Rows and columns count from 0 (value column 0 is the first after the date). +infinity is the
// missing date or value. Column names compare without regard to case. Failure is 0 (or -1, null,
// +infinity for the lookups); an index outside the table never reads or writes outside it.
#pragma once

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class NvTimeSeriesMemTable {
 public:
  NvTimeSeriesMemTable() = default;
  virtual ~NvTimeSeriesMemTable() = default;

  // ---- Lookups ----
  int NumRows() const { return static_cast<int>(dates_.size()); }
  int NumColumns() const { return static_cast<int>(columns_.size()); }
  // Index of the date, -1 when it is not a row date.
  int FindDate(double date) const;
  // 0 when x <= first (also when empty), the last index when x >= last, else the first date >= x.
  int RangeEndIndex(double x) const;
  // As RangeEndIndex, but a date equal to x is found from the left (the same for unique dates).
  int RangeStartIndex(double x) const;
  double FirstDate() const;
  double LastDate() const;
  double DateAt(int row) const {
    return row >= 0 && row < NumRows() ? dates_[std::size_t(row)] : std::numeric_limits<double>::infinity();
  }
  double ValueAt(int row, int column) const;
  bool HasDate(double date) const { return FindDate(date) >= 0; }
  // The row dates in order, NumRows() of them; valid until the table next changes.
  const double* DateData() const { return dates_.data(); }
  // Name of value column i; null outside the columns or for an empty name.
  const char* GetColumnName(int column) const;
  // First value column whose name equals name ignoring case; -1 when none or name is empty.
  int FindColumn(const char* name) const;
  bool HasColumn(const char* name) const { return FindColumn(name) >= 0; }
  // The row's first min(count, columns) values; false for a row outside the table.
  bool GetRecord(int row, double* out, int count) const;
  bool GetRecordByDate(double date, double* out, int count) const;

  // Replaces every row at once, for readers of files whose dates are already in order: the table
  // takes count rows and fill writes their dates and values straight into its storage (dates,
  // then one array per column, each of count elements), so nothing is copied twice. A bulk load
  // that bypasses the virtual slots, so a derived class sees no inner calls. False, with every
  // row removed (the columns stay), when the dates fill wrote are not strictly ascending (or
  // NaN), or for a negative count.
  bool FillRows(int count, const std::function<void(double* dates, double* const* columns)>& fill);

  // ---- Virtual operations ----
  // Removes rows RangeStartIndex(from) .. RangeEndIndex(to); a to before the row at its end index
  // keeps that row. Returns the number of rows removed.
  virtual int DeleteDates(double from, double to);
  // Removes every row; the columns stay.
  virtual int DeleteAllDates();
  // Copies the dates of rows RangeStartIndex(from) .. RangeEndIndex(to), at most count of them;
  // returns the index after the last copied row (0 for an empty table).
  virtual int GetDates(double from, double to, double* out, int count);
  virtual int GetAllDates(double* out, int count);
  // Replaces the rows of [from, to] by the given dates that lie in it (existing rows keep their values).
  virtual int SetDates(double from, double to, const double* dates, int count);
  // Replaces every row by the given dates, sorted, duplicates dropped; new rows hold 0.0.
  virtual int SetAllDates(const double* dates, int count);
  // As GetDates, for one value column.
  virtual int GetColumn(int column, double from, double to, double* out, int count);
  virtual int GetWholeColumn(int column, double* out, int count);
  virtual int GetColumnByName(const char* name, double from, double to, double* out, int count);
  virtual int GetWholeColumnByName(const char* name, double* out, int count);
  // Writes values into the rows of the range: 1 for the whole table, else the number written.
  virtual int SetColumn(int column, double from, double to, const double* values, int count);
  virtual int SetWholeColumn(int column, const double* values, int count);
  virtual int SetColumnByName(const char* name, double from, double to, const double* values, int count);
  virtual int SetWholeColumnByName(const char* name, const double* values, int count);
  // Inserts a column of 0.0 at position (0..columns); 0 when the name exists ignoring case.
  virtual int CreateColumn(int position, const char* name);
  virtual int DeleteColumn(int column);
  virtual int DeleteColumnByName(const char* name);
  virtual int SetValue(int row, int column, double value);
  virtual int SetValueByDate(double date, int column, double value);
  virtual int SetRecord(int row, const double* values, int count);
  virtual int SetRecordByDate(double date, const double* values, int count);
  // Inserts a row at its place with 0.0 in every column; 0 when the date exists.
  virtual int CreateRecord(double date);
  virtual int DeleteRecord(int row);
  virtual int DeleteRecordByDate(double date);

 private:
  // Leaves elements that a resize adds uninitialised, so that FillRows does not write every
  // value twice; every other way rows are added gives their values.
  template <class T>
  struct UninitialisedAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
      using other = UninitialisedAllocator<U>;
    };
    UninitialisedAllocator() = default;
    template <class U>
    UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept {}
    template <class U>
    void construct(U* p) noexcept {
      ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
      ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
  };
  using Values = std::vector<double, UninitialisedAllocator<double>>;
  struct Column {
    std::string name;
    Values values;
  };
  // The row range [s, e] of (from, to), or false when the table is empty.
  bool RowRange(double from, double to, int& s, int& e) const;
  void Reserve(int extraRows);

  Values dates_;
  std::vector<Column> columns_;
};
