/*
 * Wraps SQLite's C API for the DAO layer. Statement owns one prepared statement for its lifetime,
 * and each failing prepare, bind or step raises a DaoError through RaiseSqlite. RaiseSqlite maps
 * unique-key, lock and file-format errors to DAO codes. Quote builds double-quoted identifiers,
 * and Savepoint opens a named savepoint that is rolled back on destruction unless Release ran.
 */
#include "platform/dao/DaoStatement.h"

#include "platform/dao/DaoError.h"

namespace dao::detail {

void RaiseSqlite(sqlite3* db, int result) {
  const std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(result);
  // The extended constraint codes are compared whole; other codes are reduced to their primary
  // code by the low byte, so SQLITE_BUSY_SNAPSHOT also counts as locked.
  if (result == SQLITE_CONSTRAINT_UNIQUE || result == SQLITE_CONSTRAINT_PRIMARYKEY) {
    Raise(kErrDuplicateKey, "the changes would create duplicate values in the index: " + message);
  }
  switch (result & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      Raise(kErrLocked, "the file is locked by another program: " + message);
    case SQLITE_NOTADB:
      Raise(kErrUnrecognizedFormat, "unrecognized database format: " + message);
    default:
      Raise(kErrEngine, message);
  }
}

void Exec(sqlite3* db, const std::string& sql) {
  const int result = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
  if (result != SQLITE_OK) RaiseSqlite(db, sqlite3_extended_errcode(db));
}

std::string Quote(std::string_view name) {
  std::string quoted = "\"";
  for (char c : name) {
    quoted += c;
    // Each embedded quote is doubled, so the name a"b becomes "a""b".
    if (c == '"') quoted += '"';
  }
  return quoted + '"';
}

Statement::Statement(sqlite3* db, const std::string& sql) : db_(db) {
  const int result = sqlite3_prepare_v2(db, sql.c_str(), -1, &statement_, nullptr);
  if (result != SQLITE_OK) RaiseSqlite(db, sqlite3_extended_errcode(db));
}

Statement::~Statement() { sqlite3_finalize(statement_); }

Statement& Statement::Bind(int index, int64_t value) {
  if (const int result = sqlite3_bind_int64(statement_, index, value); result != SQLITE_OK) RaiseSqlite(db_, result);
  return *this;
}

Statement& Statement::Bind(int index, double value) {
  if (const int result = sqlite3_bind_double(statement_, index, value); result != SQLITE_OK) RaiseSqlite(db_, result);
  return *this;
}

Statement& Statement::Bind(int index, std::string_view text) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes, so the view may end before the statement steps.
  const int result = sqlite3_bind_text64(statement_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  if (result != SQLITE_OK) RaiseSqlite(db_, result);
  return *this;
}

Statement& Statement::BindNull(int index) {
  if (const int result = sqlite3_bind_null(statement_, index); result != SQLITE_OK) RaiseSqlite(db_, result);
  return *this;
}

bool Statement::Step() {
  const int result = sqlite3_step(statement_);
  if (result == SQLITE_ROW) return true;
  if (result == SQLITE_DONE) return false;
  RaiseSqlite(db_, sqlite3_extended_errcode(db_));
}

void Statement::Reset() {
  sqlite3_reset(statement_);
  // Bindings are cleared as well as reset, so every reuse must bind all parameters again; any left
  // unbound are null.
  sqlite3_clear_bindings(statement_);
}

std::string Statement::Text(int column) const {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
  // The length comes from SQLite rather than from the first NUL, so embedded zero bytes are kept;
  // a null column gives an empty string.
  return std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(statement_, column)));
}

Savepoint::Savepoint(sqlite3* db) : db_(db) { Exec(db, "SAVEPOINT dao_step"); }

Savepoint::~Savepoint() {
  // Without Release, destruction undoes everything since the savepoint and then releases it; the
  // results of both calls are not checked.
  if (done_) return;
  sqlite3_exec(db_, "ROLLBACK TO dao_step", nullptr, nullptr, nullptr);
  sqlite3_exec(db_, "RELEASE dao_step", nullptr, nullptr, nullptr);
}

void Savepoint::Release() {
  Exec(db_, "RELEASE dao_step");
  done_ = true;
}

}  // namespace dao::detail
