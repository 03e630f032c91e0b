// One series of the DAO time-series store: a table whose field 0 "Date" keys the records (index
// "PrimaryKey") and whose further fields are the value columns (doubles). It owns a table-type
// cursor on the date index; every read and write of the driver interface that addresses a table
// runs here. Dates are OLE dates; +infinity is the missing date and value, and a null reads as it.
//
// Results are 1 for success and 0 for failure unless told otherwise; no DAO error escapes.
// Reads snap a range's bounds to records (Snap): a bound before the first record reads from the
// first, one after the last up to the last. Writes touch only records dated within [from, to],
// where a missing bound means no limit on that side, and each multi-row write is one transaction.
// Records whose date is no number (left by other programs) are skipped and logged; a table whose
// pages or fields cannot be read does not open (logged), so that no failure reads as an empty table.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace dao {
class Database;
class Recordset;
}  // namespace dao

class NvTimeSeriesDaoTable {
 public:
  NvTimeSeriesDaoTable() = default;
  // A copy is an unopened series on the same database with an empty name.
  NvTimeSeriesDaoTable(const NvTimeSeriesDaoTable& other);
  NvTimeSeriesDaoTable& operator=(const NvTimeSeriesDaoTable& other);
  virtual ~NvTimeSeriesDaoTable();

  void SetName(const std::string& name) { name_ = name; }
  const std::string& Name() const { return name_; }
  void SetDatabase(dao::Database* db) { db_ = db; }

  // Creates the table with "Date" and its "PrimaryKey" index.
  int Create();
  int CreateIndex();
  // Opens the cursor on the table's one-field date index (made when missing) and queues the
  // table among the driver's 50 open tables; 1 when open already.
  int Open();
  // Closes the cursor and leaves the queue.
  int Close();
  bool IsOpen() const;
  // 1 when the table has fields and field 0 is a date.
  int IsTimeSeriesTable();

  double FirstDate();
  double LastDate();
  // Field 0 of the current record when it holds a date, else +infinity.
  double CurrentDate();

  // Value columns, from the cursor or, closed, from the table definition; 0 when unreadable.
  int NumColumns();
  std::optional<std::string> GetColumnName(int index);
  int ColumnExists(const char* name);
  // All records, from the cursor or the table definition; 0 on failure.
  int NumRecords();
  // Records in the snapped range; a closed series counts the whole table.
  int NumRecords(double from, double to);
  // Date of record index in date order; +infinity when out of range or closed.
  double GetRecordDate(int index);

  int GetDates(double from, double to, double* dates, int count);
  int GetColumn(const char* column, double from, double to, double* values, int count);
  // The listed columns (comma-separated) into a column-major block: value i of column j at
  // block[i + rows * j]; positions at or past count stay unwritten.
  int GetData(const char* columns, double from, double to, double* block, int count);
  // Columns 1 .. count of the record with exactly that date.
  int GetRecord(double date, double* values, int count);

  // A new record with that date and null values; 0 for an existing, NaN or invalid date.
  int AddRecord(double date);
  int SetValue(double date, const char* column, double value);
  int SetRecord(double date, const double* values, int count);
  int DeleteRecord(double date);
  // Writes values to the column's records in date order from the first dated at or after from,
  // up to to. Over the whole table, more values than records is a failure that writes nothing.
  int SetColumn(const char* column, double from, double to, const double* values, int count);
  // With "Date" listed first, the block's rows dated within [from, to] replace the range's records
  // (over the whole table, all rows replace all records) and missing columns are created; else the
  // block's rows overwrite the range's records in date order.
  int SetData(const char* columns, double from, double to, const double* block, int count);
  // Makes the table hold exactly the block, in one transaction: "Date" listed first, then the value
  // columns in the order and spelling the table is to have (the others go), one record per row.
  int ReplaceData(const char* columns, const double* block, int count);
  // Replaces the records of [from, to] by the given dates that lie within it.
  int SetDates(double from, double to, const double* dates, int count);
  int DeleteRange(double from, double to);
  int DeleteAll();
  // Appends or deletes a double field; an open series is closed for the change and reopened.
  int AddColumn(const char* column);
  int DeleteColumn(const char* column);

 private:
  struct Range {
    double from, to;
    bool whole;
  };
  Range Normalize(double from, double to);
  double Snap(double x, const char* op, double first, double last);
  bool SeekDate(const char* op, double date);
  // Seeks the first record of range and calls read with the index and date of each record dated
  // within it, in date order, at most limit of them. False when the seek fails.
  bool ReadRange(const Range& range, std::size_t limit,
                 const std::function<void(std::size_t index, double date)>& read);
  // Moves to the first (or last) record whose date is a number and gives that date, +infinity when
  // there is none. Records without one (a null or a text date that another program left) sort
  // before and after the dated ones: they are skipped, counted and logged once per opening.
  double MoveToDatedEnd(bool first);
  // Whether the current record's date is a number not after to.
  bool OnDatedUpTo(double to);
  double ReadNumber(int field);
  // Seeks the record with that date and changes it with set as one update. 0 when there is none or
  // the change fails (the update is then cancelled).
  int EditRecord(double date, const std::function<void()>& set);
  // Whether [from, to] holds every record (an empty table counts as covered).
  bool CoversTable(double from, double to);
  void DeleteDated(double from, double to);
  void DeleteEveryRecord();
  // Gives the table exactly these value fields, in this order and spelling; its records must be
  // gone already, as a field dropped and made again comes back empty.
  void ArrangeFields(const std::vector<std::string>& names);
  void WriteRows(const std::vector<int>& fields, const double* block, std::size_t rows, double from, double to,
                 bool insert);
  int ReopenAfter(bool wasOpen, int result);

  std::unique_ptr<dao::Recordset> cursor_;
  dao::Database* db_ = nullptr;
  std::string name_;
  long undatedBefore_ = 0, undatedAfter_ = 0;
  bool undatedLogged_ = false;
};
