#include "drivers/framework/odbc/NvTimeSeriesColSet.h"

#include <algorithm>

int NvTimeSeriesColSet::GetColumn(const char* column, double from, double to, double* values, int count) {
  if (!column || !values || !IsOpen()) return 0;
  const int field = FindColumn(column);
  if (field < 0) return 0;  // also the date column's own name: it is no value column
  try {
    const auto rows = RowsFor(from, to, count);
    if (!rows) return 0;
    std::copy_n(ValueColumn(field).begin() + rows->start, rows->count, values);
    return 1;
  } catch (const odbc::DbError&) {
    return 0;
  }
}
