// Columns of a table read for all rows at once, in the order of a key column, with multi-row
// fetches: the whole column moves in a few exchanges with the server. Pairing columns by the key's
// order (never by position in an unordered result) keeps values with their rows. With a key range,
// only the rows whose key (a date) lies in it are read.
#pragma once

#include "drivers/framework/core/NvDateRange.h"
#include "platform/odbc/OdbcStatement.h"

#include <optional>
#include <string>
#include <vector>

class NvBulkRecordset {
 public:
  NvBulkRecordset(odbc::Connection& connection, std::string table, std::string key,
                  std::optional<NvDateRange> keys = std::nullopt)
      : connection_(connection), table_(std::move(table)), key_(std::move(key)), keys_(keys) {}

  // The column's values (dates as OLE dates); NULL reads as +infinity. Throws odbc::DbError.
  std::vector<double> ReadDoubles(const std::string& column, odbc::Kind kind, std::size_t rowsetSize);
  // The same for several columns in one query: result[column][row].
  std::vector<std::vector<double>> ReadColumns(const std::vector<std::string>& columns,
                                               const std::vector<odbc::Kind>& kinds, std::size_t rowsetSize);

 private:
  void Select(odbc::Statement& statement, const std::vector<std::string>& columns);

  odbc::Connection& connection_;
  std::string table_;
  std::string key_;
  std::optional<NvDateRange> keys_;
};
