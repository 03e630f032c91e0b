/*
 * Open loads the field list from the catalog. Cursor builds the scrollable, key-ordered SELECT on
 * first use and rebuilds it whenever stale_ is set, the statement is missing, or it reports Lost.
 * Moves and reads go through Cursor, while Execute writes on a separate statement and sets stale_.
 */
#include "drivers/framework/odbc/NvDynamicRecordset.h"

#include "drivers/framework/odbc/NvRangeCondition.h"
#include "platform/odbc/OdbcCatalog.h"
#include "platform/odbc/OdbcTimestamp.h"

int NvDynamicRecordset::Open(const std::string& table) {
  // Reopening starts from a clean state. table_ is set even when the catalog gives no columns, but
  // IsOpen then stays false.
  Close();
  const auto catalog = odbc::ListColumns(connection_, table);
  for (std::size_t i = 0; i < catalog.size(); ++i)
    columns_.push_back({static_cast<unsigned short>(i + 1), static_cast<short>(catalog[i].sqlType), catalog[i].name});
  table_ = table;
  return IsOpen() ? 1 : 0;
}

void NvDynamicRecordset::Close() {
  cursor_.reset();
  columns_.clear();
  table_.clear();
  stale_ = true;
}

int NvDynamicRecordset::FieldIndex(const std::string& name) const {
  for (std::size_t i = 0; i < columns_.size(); ++i)
    if (columns_[i].name == name) return int(i);
  return -1;
}

odbc::Statement& NvDynamicRecordset::Cursor() {
  if (!IsOpen()) throw odbc::DbError("record set is not open", "HY010");
  // Any of the three conditions re-runs the query, so rows written by Execute, or elsewhere after
  // Invalidate, show on the next move.
  if (stale_ || !cursor_ || cursor_->Lost()) {
    std::string sql = "SELECT ";
    for (std::size_t i = 0; i < columns_.size(); ++i) sql += (i ? "," : "") + odbc::QuoteName(columns_[i].name);
    sql += " FROM " + odbc::QuoteName(table_);
    // The range limits the first column, the same one the rows are ordered by.
    if (keys_) sql += NvRangeCondition(columns_[0].name);
    cursor_ = std::make_unique<odbc::Statement>(connection_, odbc::Cursor::Scrollable);
    cursor_->Execute(sql + " ORDER BY " + odbc::QuoteName(columns_[0].name),
                     keys_ ? NvRangeValues(*keys_) : std::vector<odbc::Value>{});
    stale_ = false;
  }
  return *cursor_;
}

// A negative row fails without touching the cursor.
bool NvDynamicRecordset::MoveTo(long row) { return row >= 0 && Cursor().Absolute(row); }

double NvDynamicRecordset::GetDouble(int field) {
  odbc::Statement& cursor = Cursor();
  // at checks the field index once, throwing std::out_of_range, so the later plain indexing stays
  // in range. Timestamp and both date type codes are read as dates.
  if (odbc::IsTimestampType(columns_.at(field).sqlType) || columns_[field].sqlType == SQL_TYPE_DATE ||
      columns_[field].sqlType == SQL_DATE)
    return cursor.GetDate(field);
  return cursor.GetDouble(field);
}

long NvDynamicRecordset::Execute(const std::string& sql, const std::vector<odbc::Value>& params) {
  odbc::Statement statement(connection_);
  statement.Execute(sql, params);
  stale_ = true;
  return statement.AffectedRows();
}
