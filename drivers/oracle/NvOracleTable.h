// A series table of the Oracle driver: a date column "Date" (or whatever the first column is called)
// and value columns of numbers. It reaches the session through its database on every call, so a
// closed database leaves its tables without one rather than with a freed one.
//
// Cached per table while it is open: the column names, the row count, the first and last date, and
// the rows of one ordered read of the whole table, which serves whole-table reads until a write or
// Close. Every database error is logged and gives the operation's failure value.
//
// Ranges follow NvDateRange.h: a call reaches the rows dated within its range and no other, and is
// refused (0) for a NaN bound, a first bound after the last, a negative count, or a count above the
// rows of the range where the count says how many of them it reads or writes. Rows dated outside the
// calendar are skipped (the log says how many).
#pragma once

#include "drivers/framework/core/NvDateRange.h"
#include "drivers/oracle/OraSession.h"

#include <limits>
#include <string>
#include <vector>

class NvOracleDB;

class NvOracleTable {
 public:
  static constexpr double kUnknown = std::numeric_limits<double>::infinity();

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  void SetDatabase(NvOracleDB* database) { database_ = database; }

  // Loads the column names unless they are loaded: 1, or 0 on failure or when the table is no series
  // table (see IsTimeSeriesTable).
  int Open();
  // Forgets the column names and every cached value; nothing happens on the server.
  void Close();
  bool IsOpen() const { return !columns_.empty(); }
  // Reloads the column names; 0 without session, on failure, or for a table that is no series table.
  int LoadColumnNames();
  // 1 when the first column holds dates and every other column numbers.
  int IsTimeSeriesTable();
  // The date column's name, '_' and the decimal CRC-32 of the table name; empty while not open.
  std::string GetDateIndexName() const;
  int CreateDateIndex();

  // The cached first and last date; +infinity while not open or for an empty table.
  double FirstDate();
  double LastDate();
  // Value columns: their number (-1 when the names cannot be loaded; loads them when needed), the
  // name at a 0-based index (null outside), and the index of a name (exact; -1 when absent).
  int NumColumns();
  const char* ColumnName(int index) const;
  int IndexOfColumn(const std::string& name) const;
  bool HasColumn(const std::string& name) const { return IndexOfColumn(name) >= 0; }

  // Rows of the table (0 while not open) and of [from, to].
  int NumRecords();
  int NumRecordsInRange(double from, double to);
  // The date of the row at a 0-based position in date order; +infinity when there is none.
  double GetRecordDate(int index);

  // Reads the dates, or the named column, of [from, to] in date order: at most count values. 1, or 0.
  int GetDates(double from, double to, double* dates, int count);
  int GetColumn(const char* column, double from, double to, double* values, int count);
  // Replaces the rows of [from, to] by the given dates, keeping the rows around the range; refused
  // when a given date is no date of the calendar within the range. All or nothing: 0 and the old
  // rows on failure.
  int SetDates(double from, double to, const double* dates, int count);
  // Writes values to the named column of the rows of [from, to], in date order. All or nothing.
  int SetColumn(const char* column, double from, double to, const double* values, int count);
  // Appends a value column of doubles (position is not used); 0 when the table is not open, when
  // another of its columns, the date column among them, has that name in any letter case, or on
  // failure.
  int CreateColumn(int position, const char* name);
  int DeleteColumnByName(const char* name);

  // The value columns of the row of that date: 1, or 0 when there is no such row.
  int GetRecordByDate(double date, double* values, int count);
  // Writes the first count value columns of the row of that date: 1, or 0 when there is no such row.
  int SetRecordByDate(double date, const double* values, int count);
  // 0 when the date exists already.
  int CreateRecord(double date);
  int DeleteRecordByDate(double date);

 private:
  OraSession* Session() const;
  // Runs work(session) with the table's session; failure without one or on a database error (logged).
  template <class R, class Work>
  R WithSession(R failure, Work&& work);
  const std::string& DateColumn() const { return columns_[0]; }
  bool Covers(const NvDateRange& range) { return range.from <= FirstDate() && range.to >= LastDate(); }
  // A range statement of the dialect with the marks of this table; its values are NvRangeValues.
  std::string RangeStatement(const char* text) const;
  // The whole table in date order, read once into rows_; logs the rows it skips once per opening.
  void LoadRows(OraSession& session);
  // One column (0: the dates) of the rows of the range, in date order.
  std::vector<double> RangeColumn(OraSession& session, int column, const NvDateRange& range);
  // The first count values of a column of [from, to] into out; refused as said above.
  int ReadColumn(int column, double from, double to, double* out, int count);
  void DropRows() { rows_.clear(); }
  void ForgetCounts();

  NvOracleDB* database_ = nullptr;
  std::string name_;
  int count_ = 0;            // 0: not counted yet
  double first_ = kUnknown;  // +infinity: not known yet
  double last_ = kUnknown;
  std::vector<std::string> columns_;       // [0] is the date column; empty while not open
  std::vector<std::vector<double>> rows_;  // column-major, [0] the dates; empty while not read
  bool skippedRowsLogged_ = false;         // the rows dated outside the calendar, once per opening
};
