// A database of the SQL Server driver: its series tables, its comments store, its table statement
// in the server's dialect and the bulk load of empty tables.
#pragma once

#include "drivers/framework/core/NvTimeSeriesDB.h"
#include "drivers/framework/odbc/NvTimeSeriesComments.h"
#include "drivers/sqlsrv/NvSqlSrvTable.h"

#include <string>

class NvSqlSrvDB : public NvTimeSeriesDB<NvSqlSrvTable> {
 public:
  // Creates an empty series table (date key in the server's dialect); 0 when the name exists, on a
  // database error or when the new table is no series.
  int CreateTable(const char* name) override;

  // The block write of the SetData export: a table with records takes the table's block write, an
  // empty one is bulk-loaded (from and to are not used then).
  int SetData(const char* table, const char* columns, double from, double to, const double* block, int count);

  // Comments of the database (the table argument is not used: comments belong to the database).
  int NumComments(const char* table);
  const char* CommentName(const char* table, int index);
  bool GetCommentText(const char* series, const char* comment, std::string& text);
  int SetCommentText(const char* series, const char* comment, const char* text);
  // The multi-series transfers; the database is opened for them when it is closed.
  int GetComments(const char* seriesList, const char* commentList, char* buffer, int size);
  int SetComments(const char* seriesList, const char* commentList, const char* text);
};
