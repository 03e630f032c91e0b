// The condition that limits a statement to the rows whose date lies in a range: the date column
// between the range's bounds clamped to the calendar, bound as timestamps.
#pragma once

#include "drivers/framework/core/NvDateRange.h"
#include "platform/odbc/OdbcCatalog.h"
#include "platform/odbc/OdbcStatement.h"

#include <string>
#include <vector>

// " WHERE "date">=? AND "date"<=?" for the date column's name.
inline std::string NvRangeCondition(const std::string& dateColumn) {
  const std::string date = odbc::QuoteName(dateColumn);
  return " WHERE " + date + ">=? AND " + date + "<=?";
}

// The values of the condition's two marks.
inline std::vector<odbc::Value> NvRangeValues(const NvDateRange& range) {
  return {odbc::DateValue{range.First()}, odbc::DateValue{range.Last()}};
}
