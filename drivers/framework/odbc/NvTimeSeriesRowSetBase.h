// The table interface of the ODBC drivers: a series table whose first column is the date and whose
// other columns are doubles, one row per date in date order. The virtual operations keep their slot
// order; the base implements every slot with keyed statements and bound parameters over an ordered
// cursor. Rows are addressed by their 0-based position in date order.
//
// The table's rows are those dated within the calendar (NvDateRange.h); rows other programs dated
// outside it are skipped by every read and left alone by every write. A call on a range [from, to]
// reaches the rows dated within it and no other; it is refused (0) for a NaN bound, a first bound
// after the last, a negative count, or a count above the rows of the range where the count says
// how many of them it reads or writes.
//
// Missing values and dates are +infinity; in SQL they are NULL. Database errors never escape a slot:
// each reports 0, -1 or +infinity as its contract says.
#pragma once

#include "drivers/framework/core/NvDateRange.h"
#include "drivers/framework/odbc/NvDynamicRecordset.h"
#include "drivers/framework/odbc/NvOdbcConnection.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class NvTimeSeriesComments;

class NvTimeSeriesRowSetBase {
 public:
  using Connection = NvOdbcConnection;
  using Comments = NvTimeSeriesComments;

  NvTimeSeriesRowSetBase() = default;
  NvTimeSeriesRowSetBase(const NvTimeSeriesRowSetBase&) = delete;
  NvTimeSeriesRowSetBase& operator=(const NvTimeSeriesRowSetBase&) = delete;

  virtual ~NvTimeSeriesRowSetBase();
  // Makes the cursor ready; 1 when open (also when it already was).
  virtual int Open();
  // Closes the cursor and forgets the column names, counts and cached dates.
  virtual void Close();
  // 1 when the table's first column is a timestamp.
  virtual int IsTimeSeriesTable();
  // A unique index on the date column, named by GetDateIndexName.
  virtual int CreateDateIndex();
  virtual const char* GetDateIndexName();
  // Deletes the rows dated within [from, to]; never a row outside.
  virtual void DeleteRange(double from, double to);
  virtual void DeleteAll();
  // Column-major block of the listed columns over the rows of the range: element j * rows + r.
  virtual int GetData(const char* columns, double from, double to, double* block, int count);
  virtual int GetAllData(const char* columns, double* block, int count);
  // Block write: with "Date" listed first the range's rows are replaced by the block's rows, else the
  // listed value columns of the range's rows are overwritten in date order. Missing columns are added.
  virtual int SetData(const char* columns, double from, double to, const double* block, int count);
  virtual int SetAllData(const char* columns, const double* block, int count);
  virtual int GetDates(double from, double to, double* dates, int count);
  virtual int GetAllDates(double* dates, int count);
  // Replaces the rows of the range (of the whole table) by rows with the given dates, all or nothing;
  // refused when a given date is no date of the calendar within the range.
  virtual int SetDates(double from, double to, const double* dates, int count);
  virtual int SetAllDates(const double* dates, int count);
  virtual int GetColumn(const char* column, double from, double to, double* values, int count);
  virtual int GetAllColumn(const char* column, double* values, int count);
  virtual int SetColumn(const char* column, double from, double to, const double* values, int count);
  virtual int SetAllColumn(const char* column, const double* values, int count);
  // Appends a value column (position is not used); 0 when the table is closed or another of its
  // columns, the date column among them, has that name in any letter case.
  virtual int CreateColumn(int position, const char* name);
  virtual int DeleteColumn(int index);
  virtual int DeleteColumnByName(const char* name);
  virtual int NumRecordsInRange(double from, double to);
  virtual int NumRecords();
  // Row of the exact date; -1 when absent.
  virtual int FindRecord(double date);
  virtual double GetRecordDate(int index);
  // The row's first count values (count at most NumColumns).
  virtual int GetRecord(int index, double* values, int count);
  virtual int GetRecordByDate(double date, double* values, int count);
  virtual int SetRecord(int index, const double* values, int count);
  virtual int SetRecordByDate(double date, const double* values, int count);
  // Inserts a row with that date, its values NULL.
  virtual int CreateRecord(double date);
  virtual int DeleteRecord(int index);
  virtual int DeleteRecordByDate(double date);
  // Date of the cursor's current row; +infinity when there is none.
  virtual double GetCurrentDate();

  void SetName(const char* name) { name_ = name ? name : ""; }
  const std::string& Name() const { return name_; }
  void SetConnection(NvOdbcConnection* connection) { connection_ = connection; }
  bool IsOpen() const { return records_ && records_->IsOpen(); }

  // First and last dates; +infinity when the table is closed or empty.
  double FirstDate();
  double LastDate();
  // Value columns of the open table (the date column is not counted); 0 when closed.
  int NumColumns() const;
  // Name of value column index, or null.
  const char* GetColumnName(int index) const;
  // Value column index of the name compared without regard to case; -1 when absent.
  int FindColumn(const char* name) const;
  // The first row dated at or after x (NumRecords when none) and the last dated at or before x (-1
  // when none): the rows of a range [from, to] run from RangeStart (from) to RangeEnd (to).
  int RangeStart(double x);
  int RangeEnd(double x);
  int LoadColumnNames();

 protected:
  // The table's dates in order, read once and kept until a write or Close.
  const std::vector<double>& Dates();
  // Value column index in date order: every value column is read in one ordered query on the first
  // call and kept until a write or Close, so a whole table costs two queries rather than one per column.
  const std::vector<double>& ValueColumn(int index);
  // Forgets the cached dates and values and makes the cursor re-read after a write.
  void Invalidate();
  // The same after a write that kept the dates.
  void ValuesChanged();
  bool ConnectionOpen() const { return connection_ && connection_->IsOpen(); }
  const std::string& DateColumn() const { return columnNames_.at(0); }
  std::string QuotedTable() const;
  // The first row and how many rows a call on count rows of [from, to] reaches; nothing when the
  // call is refused (see above).
  struct RowSpan {
    int start;
    int count;
  };
  std::optional<RowSpan> RowsFor(double from, double to, int count);
  // DeleteRange's work; throws odbc::DbError.
  void DeleteRangeRows(const NvDateRange& range);
  // Whether the table holds rows dated outside the calendar (or not at all); false when the server
  // cannot tell.
  bool HasRowsOutsideCalendar();
  // Runs a statement once per row of the parameter columns, all rows or none.
  virtual void ExecuteRows(const std::string& sql, const std::vector<odbc::Kind>& kinds,
                           const std::vector<const double*>& columns, std::size_t rows);
  // Inserts rows of (date, listed value columns) in one transaction.
  void InsertRows(const std::vector<std::string>& valueColumns, const std::vector<const double*>& columns,
                  std::size_t rows);
  // Overwrites the listed value columns of the rows with these dates, in one transaction.
  void UpdateRows(const std::vector<std::string>& valueColumns, const double* dates,
                  const std::vector<const double*>& columns, std::size_t rows);
  // The listed value columns (after the first name) that the table has, with their columns of the
  // column-major block; the others are skipped.
  void ListedValueColumns(const std::vector<std::string>& names, const double* block, std::size_t rows,
                          std::vector<std::string>& valueNames, std::vector<const double*>& values) const;
  // Adds every listed name that the table lacks as a value column; returns the names added.
  std::vector<std::string> CreateMissingColumns(const std::vector<std::string>& names);

  NvOdbcConnection* connection_ = nullptr;
  std::unique_ptr<NvDynamicRecordset> records_;
  std::string name_;
  std::vector<std::string> columnNames_;

 private:
  std::optional<std::vector<double>> dates_;
  // The rows shown, decided with every read of the dates: all, or only those dated within the
  // calendar when the table holds others. Filtering only then keeps reads as fast as a plain fetch.
  std::optional<NvDateRange> shownRows_;
  std::optional<std::vector<std::vector<double>>> values_;
  std::string indexName_;
};
