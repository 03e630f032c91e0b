// One prepared SQLite statement of the layer; every SQLite failure raises a DaoError. Internal.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace dao::detail {

// Raises the DaoError that matches an SQLite result (duplicate key, lock, engine failure).
[[noreturn]] void RaiseSqlite(sqlite3* db, int result);

// Runs statements that take no parameters.
void Exec(sqlite3* db, const std::string& sql);

// "name" with every double quote doubled.
std::string Quote(std::string_view name);

class Statement {
 public:
  Statement(sqlite3* db, const std::string& sql);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  Statement& Bind(int index, int64_t value);
  Statement& Bind(int index, double value);
  Statement& Bind(int index, std::string_view text);
  Statement& BindNull(int index);
  bool Step();   // true while a row is there
  void Reset();  // also clears the bindings
  // Whether the statement stands on a row, holding the file's read lock until reset.
  bool IsBusy() const { return sqlite3_stmt_busy(statement_) != 0; }

  int64_t Int(int column) const { return sqlite3_column_int64(statement_, column); }
  double Double(int column) const { return sqlite3_column_double(statement_, column); }
  std::string Text(int column) const;
  // What the column holds: SQLITE_NULL, SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT or SQLITE_BLOB.
  int Type(int column) const { return sqlite3_column_type(statement_, column); }

 private:
  sqlite3* db_;
  sqlite3_stmt* statement_ = nullptr;
};

// A savepoint that rolls back unless released; nests inside transactions and other savepoints.
class Savepoint {
 public:
  explicit Savepoint(sqlite3* db);
  ~Savepoint();
  void Release();

 private:
  sqlite3* db_;
  bool done_ = false;
};

}  // namespace dao::detail
