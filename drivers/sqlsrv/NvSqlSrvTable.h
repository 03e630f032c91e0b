// A series table of the SQL Server driver. Every open is registered with the driver's open-table
// queue, which bounds how many tables stay open.
#pragma once

#include "drivers/framework/odbc/NvTimeSeriesColSet.h"

class NvSqlSrvTable : public NvTimeSeriesColSet {
 public:
  // How many tables the driver keeps open: the 50th distinct open closes the oldest.
  static constexpr int kOpenTableLimit = 50;

  ~NvSqlSrvTable() override;
  int Open() override;
  void Close() override;

  // Loads an empty table: columns must list "Date" first; the value columns it lacks are added and
  // every block row is inserted in one transaction. 1 when at least one row was loaded.
  int BulkLoad(const char* columns, const double* block, int count);

 private:
  std::string trackedDatabase_;  // the database this table was queued under while open
};
