#include "NvBulkRecordset.h"

#include "OdbcCatalog.h"

void NvBulkRecordset::Select(odbc::Statement& statement, const std::string& column) {
  statement.Execute("SELECT " + odbc::QuoteName(column) + " FROM " + odbc::QuoteName(table_) + " ORDER BY " +
                    odbc::QuoteName(orderBy_));
}

std::vector<double> NvBulkRecordset::ReadDoubles(const std::string& column, odbc::Kind kind, std::size_t rowsetSize) {
  odbc::Statement statement(connection_);
  Select(statement, column);
  return std::move(statement.FetchColumns({kind}, rowsetSize)[0]);
}

std::vector<std::string> NvBulkRecordset::ReadTexts(const std::string& column, std::size_t width,
                                                    std::size_t rowsetSize) {
  odbc::Statement statement(connection_);
  Select(statement, column);
  return statement.FetchTexts(0, width, rowsetSize);
}
