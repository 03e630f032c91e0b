// OLE dates <-> ODBC timestamps. The missing date (+infinity) has no timestamp: it travels as SQL NULL.
#pragma once

#include <sql.h>
#include <sqlext.h>

#include <optional>

namespace odbc {

// The timestamp of an OLE date (fraction always 0), or nothing for +infinity and dates that do not convert.
std::optional<SQL_TIMESTAMP_STRUCT> ToTimestamp(double date);

// The OLE date of a timestamp; +infinity when its fields are out of range.
double ToDate(const SQL_TIMESTAMP_STRUCT& stamp);

// True for the ODBC type codes of date-time columns that hold a date and a time: 11 (ODBC 2) and 93.
inline bool IsTimestampType(int sqlType) { return sqlType == SQL_TIMESTAMP || sqlType == SQL_TYPE_TIMESTAMP; }

}  // namespace odbc
