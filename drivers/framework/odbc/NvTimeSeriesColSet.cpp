#include "NvTimeSeriesColSet.h"

#include "NvBulkRecordset.h"

#include <algorithm>

int NvTimeSeriesColSet::GetColumn(const char* column, double from, double to, double* values, int count) {
  if (from == FirstDate() && to == LastDate()) return GetAllColumn(column, values, count);
  return NvTimeSeriesRowSet::GetColumn(column, from, to, values, count);
}

int NvTimeSeriesColSet::GetAllColumn(const char* column, double* values, int count) {
  if (!column || !values || count <= 0 || !IsOpen()) return 0;
  const int field = FindColumn(column);
  if (field < 0) return 0;  // also the date column's own name: it is no value column
  try {
    NvBulkRecordset bulk(*connection_, name_, DateColumn());
    const auto read = bulk.ReadDoubles(columnNames_[std::size_t(field) + 1], odbc::Kind::Double, std::size_t(count));
    std::copy_n(read.begin(), std::min(read.size(), std::size_t(count)), values);
    return 1;
  } catch (const odbc::DbError&) {
    return 0;
  }
}
