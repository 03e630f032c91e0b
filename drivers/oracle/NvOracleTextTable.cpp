/*
 * Keeps the comments table's column names and row keys in memory after Open, so that lookups by
 * column or row never reach the server. Every change runs its statement first and only then
 * updates columns_, rows_ and rowIndex_, so a failing statement leaves the cache as it was.
 * Statements come from the session's dialect through FillStatement, with row keys and texts bound
 * as parameters. Adding, deleting and writing refuse to act while the table is not open.
 */
#include "drivers/oracle/NvOracleTextTable.h"

#include "drivers/oracle/OracleLog.h"

#include <strings.h>

// Creating does not open the table, so Open must follow. The table name is quoted as a name, while
// the width goes in as plain digits.
int NvOracleTextTable::Create(const char* name) {
  if (!name) return 0;
  return OraLogged(0, [&] {
    session_.Execute(
        FillStatement(session_.Dialect().createComments,
                      {{"{table}", name}, {"{key}", kKeyColumn}, {"{width}", std::to_string(kTextWidth)}}));
    return 1;
  });
}

int NvOracleTextTable::Open(const char* name) {
  if (!name || !*name || IsOpen()) return 0;
  Close();
  name_ = name;
  return OraLogged(0, [&] {
    // Column 0 is taken as the key column, and a NULL key would read as an empty key.
    auto result = session_.Query(FillStatement(session_.Dialect().selectAll, {{"{table}", name_}}));
    std::vector<std::string> columns, rows;
    for (int i = 0; i < result->NumColumns(); ++i) columns.push_back(result->ColumnName(i));
    for (; !result->IsEndOfData(); result->Next()) rows.push_back(result->AsText(0).value_or(""));
    // The cache is assigned only after the whole read succeeded, so a failing query leaves the
    // table closed. A result with no columns also leaves it closed and gives 0.
    columns_ = std::move(columns);
    rows_ = std::move(rows);
    // Each key maps to its position in rows_, in the order the server returned the rows.
    for (std::size_t i = 0; i < rows_.size(); ++i) rowIndex_[rows_[i]] = int(i);
    return IsOpen() ? 1 : 0;
  });
}

void NvOracleTextTable::Close() {
  columns_.clear();
  rows_.clear();
  rowIndex_.clear();
}

const char* NvOracleTextTable::ColumnName(int index) const {
  return index >= 0 && index < ColumnCount() ? columns_[std::size_t(index)].c_str() : nullptr;
}

int NvOracleTextTable::IndexOfColumn(const std::string& name) const {
  for (std::size_t i = 0; i < columns_.size(); ++i)
    if (columns_[i] == name) return int(i);
  return -1;
}

int NvOracleTextTable::AddColumn(const std::string& name, int width) {
  if (!IsOpen() || IndexOfColumn(name) >= 0) return 0;
  return OraLogged(0, [&] {
    // This throws for a name the server would shorten, so the cached name always matches the
    // server's.
    session_.CheckNewName(name);
    session_.Execute(FillStatement(session_.Dialect().addCommentColumn,
                                   {{"{table}", name_}, {"{column}", name}, {"{width}", std::to_string(width)}}));
    columns_.push_back(name);
    return 1;
  });
}

const char* NvOracleTextTable::RowKey(int index) const {
  return index >= 0 && index < RowCount() ? rows_[std::size_t(index)].c_str() : nullptr;
}

int NvOracleTextTable::IndexOfRow(const std::string& name) const {
  const auto it = rowIndex_.find(name);
  return it == rowIndex_.end() ? -1 : it->second;
}

int NvOracleTextTable::AddRow(const std::string& name) {
  if (!IsOpen() || IndexOfRow(name) >= 0) return 0;
  return OraLogged(0, [&] {
    // columns_[0] gives the key column's actual name, and the key itself is bound rather than
    // written into the text.
    session_.Execute(FillStatement(session_.Dialect().insertRow, {{"{table}", name_}, {"{key}", columns_[0]}}), {name});
    rows_.push_back(name);
    // The new key takes the last position: with 3 rows it gets index 3.
    rowIndex_[name] = RowCount() - 1;
    return 1;
  });
}

int NvOracleTextTable::DeleteRow(const std::string& name) {
  const int position = IndexOfRow(name);
  if (!IsOpen() || position < 0) return 0;
  return OraLogged(0, [&] {
    session_.Execute(FillStatement(session_.Dialect().deleteRow, {{"{table}", name_}, {"{key}", columns_[0]}}), {name});
    // Erasing shifts every later key down by one, so the whole index is rebuilt. Deleting position
    // 1 of a, b, c leaves a at 0 and c at 1.
    rows_.erase(rows_.begin() + position);
    rowIndex_.clear();
    for (std::size_t i = 0; i < rows_.size(); ++i) rowIndex_[rows_[i]] = int(i);
    return 1;
  });
}

std::optional<std::string> NvOracleTextTable::GetText(const std::string& row, const std::string& column) {
  // Empty names read as empty text rather than as not set.
  if (row.empty() || column.empty()) return std::string();
  // A comment that was never written to any series has no column yet: not set, and no error.
  if (!IsOpen() || IndexOfColumn(column) < 0) return std::nullopt;
  return OraLogged(std::optional<std::string>(), [&]() -> std::optional<std::string> {
    auto result = session_.Query(FillStatement(session_.Dialect().selectText,
                                               {{"{column}", column}, {"{table}", name_}, {"{key}", columns_[0]}}),
                                 {row});
    // A missing row reads as empty text, which differs from a NULL comment; AsText gives that as
    // no text.
    if (result->IsEndOfData()) return std::string();
    return result->AsText(0);
  });
}

int NvOracleTextTable::SetText(const std::string& row, const std::string& column,
                               const std::optional<std::string>& text, int width) {
  // The key column names the row: a comment never renames its series, nor takes its name in another
  // letter case.
  if (row.empty() || column.empty() || !IsOpen() || strcasecmp(column.c_str(), columns_[0].c_str()) == 0) return 0;
  if (IndexOfColumn(column) < 0) {
    // Without the column there is nothing to remove, so no column is added just to store NULL.
    if (!text) return IndexOfRow(row) >= 0 ? 1 : 0;  // nothing to remove
    if (!AddColumn(column, width)) return 0;
  }
  const OraValue value = text ? OraValue(*text) : OraValue();  // no text binds NULL
  return OraLogged(0, [&] {
    const long changed =
        session_.Execute(FillStatement(session_.Dialect().updateText,
                                       {{"{table}", name_}, {"{column}", column}, {"{key}", columns_[0]}}),
                         {value, row});
    // An update that matches no row changes nothing and gives 0, so a missing row is reported and
    // no row is created.
    return changed > 0 ? 1 : 0;
  });
}
