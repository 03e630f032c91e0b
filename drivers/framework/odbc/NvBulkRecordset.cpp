/*
 * Builds and runs the ordered SELECT behind the header's column reads, optionally limited to a key
 * range. ReadDoubles is ReadColumns for one column. ReadColumns opens a new statement on the
 * connection for each call and fetches the requested columns in rowsets of rowsetSize.
 */
#include "drivers/framework/odbc/NvBulkRecordset.h"

#include "drivers/framework/odbc/NvRangeCondition.h"
#include "platform/odbc/OdbcCatalog.h"

void NvBulkRecordset::Select(odbc::Statement& statement, const std::vector<std::string>& columns) {
  std::string names;
  for (const auto& column : columns) names += (names.empty() ? "" : ",") + odbc::QuoteName(column);
  // The two marks of NvRangeCondition are bound in order to the range's first and last date.
  // Without a range, no WHERE clause and no parameters are sent.
  statement.Execute("SELECT " + names + " FROM " + odbc::QuoteName(table_) + (keys_ ? NvRangeCondition(key_) : "") +
                        " ORDER BY " + odbc::QuoteName(key_),
                    keys_ ? NvRangeValues(*keys_) : std::vector<odbc::Value>{});
}

std::vector<double> NvBulkRecordset::ReadDoubles(const std::string& column, odbc::Kind kind, std::size_t rowsetSize) {
  return std::move(ReadColumns({column}, {kind}, rowsetSize)[0]);
}

std::vector<std::vector<double>> NvBulkRecordset::ReadColumns(const std::vector<std::string>& columns,
                                                              const std::vector<odbc::Kind>& kinds,
                                                              std::size_t rowsetSize) {
  // With no columns there is nothing to select, so no query runs.
  if (columns.empty()) return {};
  odbc::Statement statement(connection_);
  Select(statement, columns);
  return statement.FetchColumns(kinds, rowsetSize);
}
