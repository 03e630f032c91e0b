#include "drivers/framework/odbc/NvBulkRecordset.h"

#include "platform/odbc/OdbcCatalog.h"

void NvBulkRecordset::Select(odbc::Statement& statement, const std::vector<std::string>& columns) {
  std::string names;
  for (const auto& column : columns) names += (names.empty() ? "" : ",") + odbc::QuoteName(column);
  statement.Execute("SELECT " + names + " FROM " + odbc::QuoteName(table_) + " ORDER BY " + odbc::QuoteName(orderBy_));
}

std::vector<double> NvBulkRecordset::ReadDoubles(const std::string& column, odbc::Kind kind, std::size_t rowsetSize) {
  return std::move(ReadColumns({column}, {kind}, rowsetSize)[0]);
}

std::vector<std::vector<double>> NvBulkRecordset::ReadColumns(const std::vector<std::string>& columns,
                                                              const std::vector<odbc::Kind>& kinds,
                                                              std::size_t rowsetSize) {
  if (columns.empty()) return {};
  odbc::Statement statement(connection_);
  Select(statement, columns);
  return statement.FetchColumns(kinds, rowsetSize);
}

std::vector<std::string> NvBulkRecordset::ReadTexts(const std::string& column, std::size_t width,
                                                    std::size_t rowsetSize) {
  odbc::Statement statement(connection_);
  Select(statement, {column});
  return statement.FetchTexts(0, width, rowsetSize);
}
