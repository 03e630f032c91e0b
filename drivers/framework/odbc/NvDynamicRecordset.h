// A record set whose fields come from the table's catalog columns when it opens: an ordered,
// scrollable cursor over SELECT of every column, sorted by the first column (the key). Writes go
// through keyed statements with bound parameters (Execute) and make the cursor re-read the table
// before its next move. Database errors throw odbc::DbError.
#pragma once

#include "drivers/framework/core/NvDateRange.h"
#include "platform/odbc/OdbcStatement.h"

#include <optional>

#include <memory>
#include <string>
#include <vector>

// One field: its catalog name and ODBC type code; number is its 1-based result column.
struct NvDynamicColumn {
  unsigned short number = 0;
  short sqlType = 0;
  std::string name;
};

class NvDynamicRecordset {
 public:
  explicit NvDynamicRecordset(odbc::Connection& connection) : connection_(connection) {}

  // Reads the table's columns from the catalog; 0 when it has none (no such table). The rows are
  // read on the first move.
  int Open(const std::string& table);
  bool IsOpen() const { return !columns_.empty(); }
  void Close();

  int FieldCount() const { return int(columns_.size()); }
  const NvDynamicColumn& Field(int field) const { return columns_[field]; }
  // The first field whose name equals name exactly; -1 when none.
  int FieldIndex(const std::string& name) const;

  // Moves to a row (0-based in key order); false when there is no such row.
  bool MoveTo(long row);

  // Reads a field of the current row. Date-time fields read as OLE dates; NULL reads as +infinity.
  double GetDouble(int field);

  // Runs a keyed write with bound parameters; returns the rows it changed. The cursor re-reads later.
  long Execute(const std::string& sql, const std::vector<odbc::Value>& params);
  // Makes the next move re-read the table (after writes made elsewhere on the connection).
  void Invalidate() { stale_ = true; }
  // With keys, the cursor holds only the rows whose key (a date) lies in that range.
  void LimitKeys(std::optional<NvDateRange> keys) {
    if (keys.has_value() != keys_.has_value()) stale_ = true;
    keys_ = keys;
  }

 private:
  odbc::Statement& Cursor();

  odbc::Connection& connection_;
  std::optional<NvDateRange> keys_;
  std::string table_;
  std::vector<NvDynamicColumn> columns_;
  std::unique_ptr<odbc::Statement> cursor_;
  bool stale_ = true;
};
