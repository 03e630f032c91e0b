// The objects of the test driver: one server named after the module file, databases and tables
// kept in memory for the life of the module. Tables whose names begin with "Throw" throw from
// every operation, so that tests can check the catch-all at the module boundary. A table's comment
// "TestRefuse" lists (comma-separated) the calls it refuses: "CreateRecord", "SetRecord",
// "DeleteRecord", "SetCommentText", "GetColumn", "SetColumn" (or "SetColumn <name>" for one
// column), "SetData", "OpenTable" (opening fails), "CloseTable" (closing answers 0, as a failed
// save) and "NumRecords" (the count is -1); a database
// whose name begins with "Refuse" creates no tables, one whose name begins with "Unavailable" does
// not open, and a server whose name (the module file's) ends in "Down" does not open either.
#pragma once

#include <map>
#include <string>

#include "common/memtable/NvTimeSeriesMemTable.h"
#include "drivers/framework/core/NvNameObjPtrMap.h"

// Appends "<module>\t<what>" to the file named by NV_TESTDRV_LOG, when set.
void TestDriverLog(const std::string& what);

class TestTable {
 public:
  void SetName(const char* name) { name_ = name; }
  void SetDatabaseName(const std::string& database) { database_ = database; }

  int Open();
  void Close();
  bool IsOpen() const { return open_; }

  // Ranges and counts of an open table; a closed table has none (as an ODBC cursor).
  double FirstDate() const;
  double LastDate() const;
  int NumColumns() const;
  const char* GetColumnName(int index) const;
  int NumRecordsInRange(double from, double to) const;

  int GetDates(double from, double to, double* dates, int count);
  int SetDates(double from, double to, const double* dates, int count);
  int GetColumn(const char* column, double from, double to, double* values, int count);
  int SetColumn(const char* column, double from, double to, const double* values, int count);
  int GetData(const char* columns, double from, double to, double* block, int count);
  int SetData(const char* columns, double from, double to, const double* block, int count);
  int CreateColumn(int position, const char* name);
  int DeleteColumnByName(const char* name);
  double GetRecordDate(int index);
  int GetRecordByDate(double date, double* values, int count);
  int SetRecordByDate(double date, const double* values, int count);
  int CreateRecord(double date);
  int DeleteRecordByDate(double date);

  // True when the comment "TestRefuse" lists the operation.
  bool Refuses(const char* operation) const;

  NvTimeSeriesMemTable& Data() { return data_; }
  std::map<std::string, std::string>& Comments() { return comments_; }

 private:
  void Check() const;  // throws for the "Throw..." tables

  std::string name_;
  std::string database_;
  bool open_ = false;
  NvTimeSeriesMemTable data_;
  std::map<std::string, std::string> comments_;
};

class TestDatabase : public NvNameObjPtrMap<TestTable> {
 public:
  int Open() const { return Name().rfind("Unavailable", 0) == 0 ? 0 : 1; }
  int Close();
  int CreateTable(const char* name);
  int DeleteTable(const char* name);

  // Comments belong to each table.
  int NumComments(const char* table) const;
  const char* CommentName(const char* table, int index) const;
  bool GetCommentText(const char* series, const char* comment, std::string& text) const;
  int SetCommentText(const char* series, const char* comment, const char* text);
  // A text table: a header "Series Name" and the comment names, then one row per series.
  bool GetComments(const char* seriesList, const char* commentList, std::string& text) const;
  // Sets the listed comments of every listed series to the values of text (one row, comma-separated).
  int SetComments(const char* seriesList, const char* commentList, const char* text);
};

class TestServer : public NvNameObjPtrMap<TestDatabase> {
 public:
  int Open() const { return Name().ends_with("Down") ? 0 : 1; }
  int Close() { return TestDriverLog("CloseServer"), 1; }
  int CreateDatabase(const char* name);
  int DeleteDatabase(const char* name);
};

// The module's servers: one, named after the module file, holding the database "Seeded" with the
// tables "Quotes" (five days of Open, High, Low, Close, Volume; one value missing) and "Throwing".
NvNameObjPtrMap<TestServer>& TestServers();
