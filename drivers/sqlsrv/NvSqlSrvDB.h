// A database of the SQL Server driver: its series tables, its comments store, its table statement
// in the server's dialect and the bulk load of empty tables.
#pragma once

#include "drivers/framework/odbc/NvOdbcTimeSeriesDB.h"
#include "drivers/sqlsrv/NvSqlSrvTable.h"

class NvSqlSrvDB : public NvOdbcTimeSeriesDB<NvSqlSrvTable> {
 public:
  // Creates an empty series table (date key in the server's dialect); 0 when the name exists, on a
  // database error or when the new table is no series.
  int CreateTable(const char* name) override;

  // The block write of the SetData export: a table with records takes the table's block write, an
  // empty one is bulk-loaded (from and to are not used then).
  int SetData(const char* table, const char* columns, double from, double to, const double* block, int count);
};
