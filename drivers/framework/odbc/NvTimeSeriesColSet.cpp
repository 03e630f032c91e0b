#include "drivers/framework/odbc/NvTimeSeriesColSet.h"

#include <algorithm>

int NvTimeSeriesColSet::GetColumn(const char* column, double from, double to, double* values, int count) {
  if (!column || !values || !IsOpen()) return 0;
  const int field = FindColumn(column);
  if (field < 0) return 0;  // also the date column's own name: it is no value column
  try {
    const std::vector<double>& all = ValueColumn(field);
    const int rows = std::min(count, NumRecordsInRange(from, to));
    if (rows <= 0) return 1;
    const auto start = all.begin() + RangeStart(from);
    std::copy(start, start + std::min<std::ptrdiff_t>(rows, all.end() - start), values);
    return 1;
  } catch (const odbc::DbError&) {
    return 0;
  }
}

int NvTimeSeriesColSet::GetAllColumn(const char* column, double* values, int count) {
  if (!column || !values || count <= 0 || !IsOpen()) return 0;
  return GetColumn(column, FirstDate(), LastDate(), values, count);
}
