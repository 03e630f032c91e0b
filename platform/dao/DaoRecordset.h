// A table-type recordset: a cursor over one table in the order of its current index, with seeks,
// moves, record counts, and field values read and written by field name or number.
//
// Positions follow DAO: before the first record (BOF), on a record, after the last (EOF), or none
// after a failed seek. After a delete the cursor stands where the record was (MoveNext goes on
// after it); after AddNew and Update it stays where it was. Reading or editing without a current
// record raises kErrNoCurrentRecord. One thread at a time uses a recordset and its database.
#pragma once

#include "platform/dao/DaoTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace dao {

class Database;
namespace detail {
class Statement;
}

class Recordset {
 public:
  explicit Recordset(Database& db);
  ~Recordset();
  Recordset(const Recordset&) = delete;
  Recordset& operator=(const Recordset&) = delete;

  // Opens the cursor on the table, before its first record, in physical order.
  void Open(const std::string& table);
  // Closes the cursor; a pending AddNew or Edit is dropped. Nothing when closed.
  void Close();
  bool IsOpen() const { return open_; }
  const std::string& TableName() const { return table_; }

  // Makes the named index the cursor's order; its fields must be ascending.
  void SetIndex(const std::string& name);

  // Seeks on the current index with "=", "<", "<=", ">" or ">="; true when a record was found,
  // which becomes the current one ("=" and ">"-ish seeks take the first in order, "<"-ish the last).
  bool Seek(std::string_view op, const std::vector<Value>& key);
  bool Seek(std::string_view op, const Value& key) { return Seek(op, std::vector<Value>{key}); }

  void MoveFirst();
  void MoveLast();
  void MoveNext();
  void MovePrevious();
  void Move(long rows);
  bool IsBOF() const { return position_ == Position::BeforeFirst || (position_ == Position::AfterLast && empty_); }
  bool IsEOF() const { return position_ == Position::AfterLast || (position_ == Position::BeforeFirst && empty_); }
  // The exact number of records.
  long RecordCount();

  int FieldCount() const { return static_cast<int>(fields_.size()); }
  const FieldInfo& Field(int index) const;
  // The number of the field of that name (without case); kErrItemNotFound when there is none.
  int FieldIndex(std::string_view name) const;

  // The current record's value, or the edited value during AddNew and Edit.
  const Value& GetValue(int field) const;
  const Value& GetValue(std::string_view name) const { return GetValue(FieldIndex(name)); }
  // Sets a value of the record being added or edited, converted to the field's type.
  void SetValue(int field, const Value& value);
  void SetValue(std::string_view name, const Value& value) { SetValue(FieldIndex(name), value); }

  // Lets go of the statements reading ahead, and with them the read lock that keeps other programs
  // from writing the file; the position stays. Writes settle every recordset of their database
  // first; callers settle when their operation ends (SettleOnExit), so that no lock outlives a call.
  void Settle();
  // Copies what the statement standing on the current record holds, before anything writes to the
  // file; other fields of the record are read by its rowid when asked for.
  void Materialize() const;

  void AddNew();
  void Edit();
  // Writes the added record, or the edited fields; Jet's rules (duplicate key, required, zero
  // length, size) raise a DaoError and leave the edit pending.
  void Update();
  void CancelUpdate();
  // Deletes the current record; the cursor then has no current record until it moves.
  void Delete();

 private:
  enum class Position { BeforeFirst, OnRecord, AfterLast, None, Deleted };
  enum class EditMode { None, Edit, AddNew };
  // The walking and seeking queries (before kFetchRow) select rowid and the projection.
  enum Query {
    kForwardAll,
    kForwardAfter,
    kForwardFromKey,
    kForwardAfterKey,
    kBackwardAll,
    kBackwardBefore,
    kBackwardToKey,
    kBackwardBeforeKey,
    kFetchRow,
    kCount,
    kInsert,
    kDelete,
    kQueryCount
  };

  detail::Statement& Prepare(Query query);
  void InvalidateStatements();
  void RequireOpen() const;
  // After a read missed the projection: select the key fields and those read on that record.
  void ApplyProjection();
  void SetProjection(const std::vector<char>& wanted);
  // Steps statement once: on a row, makes it current; else goes to the given end.
  bool Fetch(detail::Statement& statement, bool forward, Position end);
  void BindKey(detail::Statement& statement, const std::vector<Value>& key, bool withRowid);
  std::vector<Value> CurrentKey() const;
  bool KeyHasNull() const;
  // Field i of the current record, read from SQLite on first use.
  const Value& RowValue(std::size_t i) const;
  void LoadByRowid() const;
  void MoveNextSlow();
  void CheckForWrite() const;

  Database& db_;
  bool open_ = false;
  std::string table_;
  std::vector<FieldInfo> fields_;
  std::string indexName_;
  std::vector<int> keyFields_;  // field numbers of the current index
  std::vector<IndexInfo> indexes_;

  Position position_ = Position::BeforeFirst;
  bool empty_ = false;  // known to be empty since the last move
  int64_t rowid_ = 0;
  // The current record. A walk mostly reads one field of many, so the walking statements select
  // only the projection (the key fields and the fields lately read), values are taken from source_
  // (the statement standing on the record) when first asked for, and a field outside the
  // projection is read by rowid and widens the projection from the next move on.
  std::vector<int> columnOf_;  // field -> result column of the walking statements, or -1
  mutable std::vector<Value> row_;
  mutable std::vector<char> loaded_;
  mutable std::vector<char> asked_;
  mutable bool projectionMissed_ = false;
  mutable detail::Statement* source_ = nullptr;

  EditMode editMode_ = EditMode::None;
  std::vector<Value> buffer_;
  std::vector<char> dirty_;  // fields set since AddNew or Edit

  std::unique_ptr<detail::Statement> statements_[kQueryCount];
  std::vector<char> updateFields_;  // the fields that update_ writes
  std::unique_ptr<detail::Statement> update_;
  detail::Statement* stream_ = nullptr;  // forward statement standing on the current record
  uint64_t streamGeneration_ = 0;
};

// Settles the recordset that recordset holds at the end of a scope, whichever it is by then.
class SettleOnExit {
 public:
  explicit SettleOnExit(const std::unique_ptr<Recordset>& recordset) : recordset_(recordset) {}
  ~SettleOnExit() {
    if (recordset_ && recordset_->IsOpen()) recordset_->Settle();
  }
  SettleOnExit(const SettleOnExit&) = delete;
  SettleOnExit& operator=(const SettleOnExit&) = delete;

 private:
  const std::unique_ptr<Recordset>& recordset_;
};

}  // namespace dao
