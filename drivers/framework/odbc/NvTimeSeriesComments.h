// The comments store of a database: the table "TimeSeriesComments", one row per series keyed by
// "RowName" and one VARCHAR(255) column per comment field. It is also the catalog of the series.
// Every value travels as a bound parameter and every name as a quoted identifier.
#pragma once

#include "drivers/framework/odbc/NvDynamicRecordset.h"
#include "drivers/framework/odbc/NvOdbcConnection.h"
#include "drivers/framework/odbc/NvTextTable.h"

#include <string>
#include <vector>

class NvTimeSeriesComments {
 public:
  // The longest comment text a field holds, in bytes.
  static constexpr int kCommentWidth = 255;

  explicit NvTimeSeriesComments(NvOdbcConnection& connection) : connection_(connection), records_(connection) {}
  virtual ~NvTimeSeriesComments() = default;

  // Creates the comments table; 1, or 0 on a database error.
  virtual int Create(const char* table);
  // Closes the store and drops its table; 1, or 0 on a database error.
  virtual int Drop();
  // Opens the store on an existing table; 0 when already open or when the table does not exist.
  virtual int Open(const char* table);
  virtual int Close();
  bool IsOpen() const { return records_.IsOpen(); }

  // Comment fields (the columns after "RowName"); 0 when closed.
  int NumComments() const;
  // Name of comment field i, or null.
  const char* GetCommentName(int i) const;
  // Position of the field among the comment fields; -1 when absent or closed.
  int FindComment(const char* name) const;
  // Adds a comment field of that width; 1, or 0 on a null name, a closed store or a database error.
  int AddComment(const char* name, int width);
  // Number of series rows (counted each call).
  int GetRowCount();
  // Adds a row for the series unless it has one; 1, or 0 on a database error.
  int AddRow(const char* series);
  // Deletes the series' row when it has one; 1, or 0 on a database error.
  int DeleteRow(const char* series);
  // The comment of the series (empty when never set), kept until the next call; null when the field or
  // the series' row is absent or on a database error.
  const char* GetCommentText(const char* series, const char* comment);
  // Sets the comment, adding the field first when it is new; 0 for a reserved name, for a series
  // without a row, for a text longer than the field and on a database error.
  // A null text removes the comment: it then reads as never set (empty).
  int SetCommentText(const char* series, const char* comment, const char* text);
  // Every series name, in "RowName" order; empty on a database error.
  const std::vector<std::string>& RowNames();

  // The comments of many series as a text table (see NvTextTable): row 0 is "Series Name" and the comment
  // names, then one row per series. The request comes from the lists, or from the text in buffer when
  // commentList is null. 1 when the rows were read; the buffer receives the table in any case.
  int GetComments(const char* seriesList, const char* commentList, char* buffer, int size);
  // Writes a request table of comments in one transaction; new comment fields are added first. 0,
  // and nothing written, when the request names a reserved comment.
  int SetComments(const char* seriesList, const char* commentList, const char* text);

  // True for the names no comment takes, in any letter case: the key column "RowName", which names
  // the series' row, and "File".
  static bool IsReservedComment(const std::string& name);

 private:
  // The request table of GetComments and SetComments.
  void BuildRequest(NvTextTable& table, const char* seriesList, const char* commentList, const char* text);

  NvOdbcConnection& connection_;
  NvDynamicRecordset records_;
  std::string name_;
  std::string text_;
  std::vector<std::string> rowNames_;
};
