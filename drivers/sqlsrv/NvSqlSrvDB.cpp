#include "drivers/sqlsrv/NvSqlSrvDB.h"

#include "drivers/framework/core/NvDateRange.h"
#include "drivers/sqlsrv/SqlSrvDialect.h"
#include "platform/odbc/OdbcCatalog.h"

int NvSqlSrvDB::CreateTable(const char* name) {
  if (!name || !*name || Find(name) || NvIsCommentsTableName(name) || !GetConnection().IsOpen()) return 0;
  try {
    odbc::CheckNewName(GetConnection(), name);
    const SqlSrvDialect& dialect = DialectFor(GetConnection().DbmsName());
    GetConnection().Execute(FormatStatement(dialect.createSeriesTable, name));
  } catch (const odbc::DbError&) {
    return 0;
  }
  return AddTable(name, 1);
}

int NvSqlSrvDB::SetData(const char* table, const char* columns, double from, double to, const double* block,
                        int count) {
  NvSqlSrvTable* series = Find(table);
  if (!series || !columns || !block || count < 0 || !NvRangeOf(from, to) || !series->Open()) return 0;
  if (series->NumRecords() > 0) return series->SetData(columns, from, to, block, count);
  // An empty table takes the whole block, whatever the range: callers write a new table with a
  // range of their choice (0..0 among them) and expect every row of it stored.
  const SqlSrvDialect& dialect = DialectFor(GetConnection().DbmsName());
  if (dialect.enableBulkLoad) {
    try {
      odbc::Statement(GetConnection()).Execute(dialect.enableBulkLoad, {std::string(Name())});
    } catch (const odbc::DbError&) {
      // Servers without the option load all the same.
    }
  }
  return series->BulkLoad(columns, block, count);
}
