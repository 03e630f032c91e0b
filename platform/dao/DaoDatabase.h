// One database file of the DAO-like layer: an SQLite file with the layer's metadata, kept under
// the .mdb names that callers give. Every failure raises a DaoError; the object stays usable.
// One thread at a time uses a database and its table definitions and recordsets.
#pragma once

#include "platform/dao/DaoTypes.h"

#include <sqlite3.h>

#include <cstdint>
#include <set>
#include <string>

namespace dao {

class Recordset;

class Database {
 public:
  Database() = default;
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // Makes a new file with the locale text; kErrDatabaseExists when something is at path.
  void Create(const std::string& path, const std::string& locale, long options = 0);
  // Opens a file of this layer. The header is checked before SQLite sees the file: a real Jet or
  // ACE database (kErrAccessFile), any other content, a folder, a device or a pipe is refused
  // (kErrUnrecognizedFormat, kErrCannotOpen) and left untouched. Another program's lock is waited
  // for briefly.
  void Open(const std::string& path, bool exclusive = false, bool readOnly = false, const std::string& connect = "");
  // Closes the file and, as DAO does, the database's open recordsets; an open transaction is rolled back.
  void Close();
  bool IsOpen() const { return db_ != nullptr; }
  // The path the database was opened or created with.
  const std::string& Name() const { return name_; }

  // Tables: the user's by name, then the layer's own as system objects (attributes 0x80000002).
  int TableDefCount();
  TableInfo TableDefInfo(int index);
  void DeleteTableDef(const std::string& name);

  // Transactions nest; Rollback undoes everything since the matching BeginTrans.
  void BeginTrans();
  void CommitTrans();
  void Rollback();

  // For the layer's table definitions and recordsets.
  sqlite3* Handle() const;
  // Counts changes of the file's rows or schema made through this object; cursors reading ahead
  // start afresh when it moves.
  uint64_t Generation() const { return generation_; }
  void Touch() { ++generation_; }
  // Open recordsets: Close closes them, and a table in use cannot change its schema (kErrTableInUse).
  void AddRecordset(Recordset* recordset) { recordsets_.insert(recordset); }
  void RemoveRecordset(Recordset* recordset) { recordsets_.erase(recordset); }
  void CheckNotInUse(const std::string& table) const;
  // Before a write or a schema change: lets go of this connection's read lock (SQLite drops no
  // table while a statement is reading, and waits for no other writer while it holds one).
  void SettleRecordsets();
  // Before a write: every recordset copies out its current record.
  void MaterializeRecordsets();

 private:
  void Connect(const std::string& path, int flags);

  sqlite3* db_ = nullptr;
  std::string name_;
  bool readOnly_ = false;
  int transactionDepth_ = 0;
  uint64_t generation_ = 0;
  std::set<Recordset*> recordsets_;
};

// A transaction that rolls back unless committed.
class Transaction {
 public:
  explicit Transaction(Database& db) : db_(db) { db_.BeginTrans(); }
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  void Commit();

 private:
  Database& db_;
  bool done_ = false;
};

}  // namespace dao
