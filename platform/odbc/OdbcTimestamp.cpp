/*
 * Converts between OLE date doubles and ODBC timestamp structs through the field-level conversions
 * of ole. Both directions copy year through second one by one, and the timestamp's fraction stays
 * 0.
 */
#include "platform/odbc/OdbcTimestamp.h"

#include "platform/oledate/OleDate.h"

#include <limits>

namespace odbc {

std::optional<SQL_TIMESTAMP_STRUCT> ToTimestamp(double date) {
  auto fields = ole::ToDateTime(date);
  // No timestamp is returned when ole::ToDateTime rejects the date; the tests show this for
  // +infinity and NaN.
  if (!fields) return std::nullopt;
  SQL_TIMESTAMP_STRUCT stamp{};
  stamp.year = static_cast<SQLSMALLINT>(fields->year);
  stamp.month = static_cast<SQLUSMALLINT>(fields->month);
  stamp.day = static_cast<SQLUSMALLINT>(fields->day);
  stamp.hour = static_cast<SQLUSMALLINT>(fields->hour);
  stamp.minute = static_cast<SQLUSMALLINT>(fields->minute);
  stamp.second = static_cast<SQLUSMALLINT>(fields->second);
  // For example, 36526.75 gives year 2000 and hour 18, and ToDate turns it back into 36526.75.
  return stamp;
}

double ToDate(const SQL_TIMESTAMP_STRUCT& stamp) {
  auto date = ole::FromDateTime({stamp.year, stamp.month, stamp.day, stamp.hour, stamp.minute, stamp.second});
  // Failed conversion maps to +infinity, the same value NULL reads as.
  return date ? *date : std::numeric_limits<double>::infinity();
}

}  // namespace odbc
