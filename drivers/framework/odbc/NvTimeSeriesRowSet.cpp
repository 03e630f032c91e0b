/*
 * Replaces the base per-row writer: all rows go as one parameter-array statement, inside a
 * transaction that is committed once it succeeds.
 */
#include "drivers/framework/odbc/NvTimeSeriesRowSet.h"

void NvTimeSeriesRowSet::ExecuteRows(const std::string& sql, const std::vector<odbc::Kind>& kinds,
                                     const std::vector<const double*>& columns, std::size_t rows) {
  odbc::Transaction transaction(*connection_);
  odbc::Statement(*connection_).ExecuteArray(sql, kinds, columns, rows);
  transaction.Commit();
}
