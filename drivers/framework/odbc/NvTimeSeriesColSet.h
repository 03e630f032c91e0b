// The column layer: a whole-table read of one column is one ordered multi-row fetch with a rowset
// as large as the caller's array; sub-ranges go through the row layer.
#pragma once

#include "NvTimeSeriesRowSet.h"

class NvTimeSeriesColSet : public NvTimeSeriesRowSet {
 public:
  int GetColumn(const char* column, double from, double to, double* values, int count) override;
  int GetAllColumn(const char* column, double* values, int count) override;
};
