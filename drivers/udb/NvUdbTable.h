// A series table of the Universal Database driver: the shared column layer, with every open queued
// in the driver's open-table queue and the date index in the server's own form.
#pragma once

#include "drivers/framework/odbc/NvTimeSeriesColSet.h"

class NvUdbTable : public NvTimeSeriesColSet {
 public:
  // How many tables the driver keeps open: the 50th distinct open closes the oldest.
  static constexpr int kOpenTableLimit = 50;

  ~NvUdbTable() override;
  int Open() override;
  void Close() override;
  // The date index (see UdbStatements.h); 1, or 0 when the table is closed or on a database error.
  int CreateDateIndex() override;

 private:
  std::string trackedDatabase_;  // the database this table was queued under while open
};
