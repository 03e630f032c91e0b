// The comments table "TimeSeriesComments" of an Oracle schema: the key column "RowName" (one row per
// series) and one text column per comment name. Created by its database on logon and deleted when
// the database closes, so the session it holds outlives it. Every database error is logged and
// gives the operation's failure value.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

class OraSession;

class NvOracleTextTable {
 public:
  inline static const char* const kKeyColumn = "RowName";
  static constexpr int kTextWidth = 255;

  explicit NvOracleTextTable(OraSession& session) : session_(session) {}
  virtual ~NvOracleTextTable() { NvOracleTextTable::Close(); }

  // Creates the table with its key column; 1, or 0 on failure.
  virtual int Create(const char* name);
  // Reads the column names and the row keys; 0 for a null or empty name, when open already, or on
  // failure (no such table).
  virtual int Open(const char* name);
  virtual void Close();
  bool IsOpen() const { return !columns_.empty(); }

  // Columns, the key column at 0.
  int ColumnCount() const { return int(columns_.size()); }
  const char* ColumnName(int index) const;
  int IndexOfColumn(const std::string& name) const;
  int AddColumn(const std::string& name, int width);

  int RowCount() const { return int(rows_.size()); }
  const char* RowKey(int index) const;
  int IndexOfRow(const std::string& name) const;
  int AddRow(const std::string& name);
  int DeleteRow(const std::string& name);

  // The text of a row's comment: empty for an empty name or a missing row; nothing when the comment
  // is not set (NULL) or on failure (an unknown comment among them).
  std::optional<std::string> GetText(const std::string& row, const std::string& column);
  // Writes the text, adding the column (of that width) when missing; no text removes the comment
  // (it reads as never set). 0 for empty names, for the key column's name in any letter case, when
  // not open, on failure, or when the row does not exist (no row is created).
  int SetText(const std::string& row, const std::string& column, const std::optional<std::string>& text, int width);

 private:
  OraSession& session_;
  std::string name_;
  std::vector<std::string> columns_;
  std::vector<std::string> rows_;
  std::map<std::string, int> rowIndex_;
};
