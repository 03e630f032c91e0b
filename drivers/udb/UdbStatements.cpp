/*
 * Builds the series-table statements, quoting every name with QuoteName.
 */
#include "drivers/udb/UdbStatements.h"

#include "platform/odbc/OdbcCatalog.h"

using odbc::QuoteName;

std::string DateIndexStatement(const std::string& dbmsName, const std::string& index, const std::string& table,
                               const std::string& dateColumn) {
  // A prefix test: any DBMS name starting with PostgreSQL gets the unique index, every other name
  // the clustered form.
  if (dbmsName.rfind("PostgreSQL", 0) == 0)
    return "CREATE UNIQUE INDEX " + QuoteName(index) + " ON " + QuoteName(table) + " (" + QuoteName(dateColumn) + ")";
  return "CREATE INDEX " + QuoteName(index) + " ON " + QuoteName(table) + " (" + QuoteName(dateColumn) + ") CLUSTER";
}

std::string CreateSeriesTableStatement(const std::string& table) {
  return "CREATE TABLE " + QuoteName(table) + " (\"Date\" TIMESTAMP NOT NULL)";
}
