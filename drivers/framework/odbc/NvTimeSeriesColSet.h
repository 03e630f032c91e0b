// The column layer: column reads are served from the table's value columns, read together in one
// ordered multi-row query and kept until a write or Close (see ValueColumn).
#pragma once

#include "drivers/framework/odbc/NvTimeSeriesRowSet.h"

class NvTimeSeriesColSet : public NvTimeSeriesRowSet {
 public:
  int GetColumn(const char* column, double from, double to, double* values, int count) override;
};
