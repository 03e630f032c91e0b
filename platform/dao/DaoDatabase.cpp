#include "platform/dao/DaoDatabase.h"

#include "platform/dao/DaoCatalog.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/DaoFileCheck.h"
#include "platform/dao/DaoNames.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/dao/DaoStatement.h"

#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace dao {

namespace {

constexpr int kBusyTimeoutMs = 5000;  // how long a second program waits for another's lock

}  // namespace

Database::~Database() {
  try {
    Close();
  } catch (const DaoError&) {
  }
}

void Database::Connect(const std::string& path, int flags) {
  if (db_) Raise(kErrInvalidArgument, "the database is open already");
  // SQLite gives "" a temporary database and ":memory:" one in memory; here both are file names.
  if (path.empty()) Raise(kErrCannotOpen, "no file name");
  const std::string file = path[0] == ':' ? "./" + path : path;
  sqlite3* db = nullptr;
  // A database object serves one thread at a time, so SQLite's own mutexes would only cost time.
  const int result = sqlite3_open_v2(file.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
  if (result != SQLITE_OK) {
    const std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(result);
    sqlite3_close_v2(db);
    Raise(kErrCannotOpen, "cannot open '" + path + "': " + message);
  }
  sqlite3_extended_result_codes(db, 1);
  // A double-quoted name is a name: SQLite would otherwise read a missing field as a text literal.
  sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  db_ = db;
  name_ = path;
}

void Database::Create(const std::string& path, const std::string& locale, long /*options*/) {
  struct stat info {};
  if (lstat(path.c_str(), &info) == 0) Raise(kErrDatabaseExists, "'" + path + "' exists already");
  Connect(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  readOnly_ = false;
  try {
    detail::Exec(db_, "BEGIN IMMEDIATE");
    detail::CreateCatalog(db_, locale);
    detail::Exec(db_, "COMMIT");
  } catch (const DaoError&) {
    sqlite3_close_v2(db_);
    db_ = nullptr;
    unlink(path.c_str());  // ours: made a moment ago
    name_.clear();
    throw;
  }
}

void Database::Open(const std::string& path, bool exclusive, bool readOnly, const std::string& /*connect*/) {
  if (db_) Raise(kErrInvalidArgument, "the database is open already");
  detail::CheckFileHeader(path);
  Connect(path, readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE);
  readOnly_ = readOnly;
  try {
    if (exclusive) detail::Exec(db_, "PRAGMA locking_mode = EXCLUSIVE");
    detail::CheckCatalog(db_);
  } catch (const DaoError&) {
    sqlite3_close_v2(db_);
    db_ = nullptr;
    name_.clear();
    throw;
  }
}

void Database::Close() {
  if (!db_) return;
  // Closing a database closes its recordsets, as DAO does.
  const std::vector<Recordset*> open(recordsets_.begin(), recordsets_.end());
  for (Recordset* recordset : open) recordset->Close();
  recordsets_.clear();
  if (transactionDepth_ > 0) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  transactionDepth_ = 0;
  const int result = sqlite3_close_v2(db_);
  db_ = nullptr;
  ++generation_;
  if (result != SQLITE_OK) Raise(kErrEngine, "closing '" + name_ + "' failed");
}

sqlite3* Database::Handle() const {
  if (!db_) Raise(kErrNotOpen, "the database is not open");
  return db_;
}

int Database::TableDefCount() { return static_cast<int>(detail::ReadTables(Handle()).size()); }

TableInfo Database::TableDefInfo(int index) {
  const std::vector<TableInfo> tables = detail::ReadTables(Handle());
  if (index < 0 || static_cast<size_t>(index) >= tables.size())
    Raise(kErrItemNotFound, "no table definition " + std::to_string(index));
  return tables[static_cast<size_t>(index)];
}

void Database::DeleteTableDef(const std::string& name) {
  CheckNotInUse(name);
  SettleRecordsets();
  detail::DropTable(Handle(), name);
  Touch();
}

// The outermost transaction takes the write lock at once, so that a second program waits for it
// (SQLite waits only when a transaction starts, not when a reader turns writer).
void Database::BeginTrans() {
  // SQLite does not wait for a writer while this connection holds a read lock: let go of it first.
  if (transactionDepth_ == 0) SettleRecordsets();
  detail::Exec(Handle(), transactionDepth_ > 0 ? "SAVEPOINT dao_transaction" : readOnly_ ? "BEGIN" : "BEGIN IMMEDIATE");
  ++transactionDepth_;
}

void Database::CommitTrans() {
  if (transactionDepth_ == 0) Raise(kErrNoTransaction, "commit without BeginTrans");
  detail::Exec(Handle(), transactionDepth_ > 1 ? "RELEASE dao_transaction" : "COMMIT");
  --transactionDepth_;
}

void Database::Rollback() {
  if (transactionDepth_ == 0) Raise(kErrNoTransaction, "rollback without BeginTrans");
  MaterializeRecordsets();
  --transactionDepth_;
  ++generation_;
  if (transactionDepth_ == 0) {
    detail::Exec(Handle(), "ROLLBACK");
  } else {
    detail::Exec(Handle(), "ROLLBACK TO dao_transaction");
    detail::Exec(Handle(), "RELEASE dao_transaction");
  }
}

Transaction::~Transaction() {
  if (done_) return;
  try {
    db_.Rollback();
  } catch (const DaoError&) {
    // The database was closed meanwhile, which rolled back already.
  }
}

void Transaction::Commit() {
  db_.CommitTrans();
  done_ = true;
}

void Database::MaterializeRecordsets() {
  for (Recordset* recordset : recordsets_) recordset->Materialize();
}

void Database::SettleRecordsets() {
  for (Recordset* recordset : recordsets_) recordset->Settle();
}

void Database::CheckNotInUse(const std::string& table) const {
  for (const Recordset* recordset : recordsets_)
    if (SameName(recordset->TableName(), table)) Raise(kErrTableInUse, "table '" + table + "' is in use");
}

}  // namespace dao
