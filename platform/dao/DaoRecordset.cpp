/*
 * Implements the table-type recordset on SQLite. Each move or seek prepares an SQL query per Query
 * kind once and reuses it; the query is ordered by the current index's key fields and then rowid,
 * and Fetch steps it to make a row current. Field values are read lazily: RowValue takes them from
 * source_, the statement standing on the record, or by rowid when they are not projected.
 * Materialize copies them out before statements are reset or replaced. Edits collect in buffer_
 * and dirty_ until Update writes them with an INSERT or a cached UPDATE, after settling the
 * database's recordsets.
 */
#include "platform/dao/DaoRecordset.h"

#include "platform/dao/DaoCatalog.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/DaoNames.h"
#include "platform/dao/DaoStatement.h"
#include "platform/dao/DaoValue.h"

#include <algorithm>

namespace dao {

using detail::Quote;
using detail::Statement;

namespace {

// Nulls and text bind as such; every other kind, dates included, binds its number as a double.
void BindValue(Statement& statement, int index, const Value& value) {
  switch (value.kind) {
    case Value::Kind::Null:
      statement.BindNull(index);
      break;
    case Value::Kind::Text:
      statement.Bind(index, value.text);
      break;
    default:
      statement.Bind(index, value.number);
      break;
  }
}

// A column of a row as the field's type reads it. A number field that another program filled with
// text (SQLite keeps what it cannot convert) reads as that text, never as a made-up number.
Value ReadColumn(const Statement& statement, int column, const FieldInfo& field) {
  const int stored = statement.Type(column);
  if (stored == SQLITE_NULL) return Value();
  // A text field always reads as text, even where SQLite stored a number.
  if (field.type == kTypeText || stored == SQLITE_TEXT || stored == SQLITE_BLOB)
    return Value::Text(statement.Text(column));
  const double number = statement.Double(column);
  return field.type == kTypeDate ? Value::Date(number) : Value::Number(number);
}

}  // namespace

Recordset::Recordset(Database& db) : db_(db) {}

Recordset::~Recordset() { Close(); }

void Recordset::Open(const std::string& table) {
  if (open_) Raise(kErrInvalidArgument, "the recordset is open already");
  sqlite3* handle = db_.Handle();
  const auto info = detail::FindTable(handle, table);
  if (!info) Raise(kErrObjectNotFound, "no table '" + table + "'");
  if (info->attributes & kTableSystem) Raise(kErrInvalidArgument, "'" + table + "' is a system table");
  // From here on the catalog's spelling of the table name is used, not the caller's.
  fields_ = detail::ReadFields(handle, info->name);
  indexes_ = detail::ReadIndexes(handle, info->name);
  table_ = info->name;
  indexName_.clear();
  keyFields_.clear();
  position_ = Position::BeforeFirst;
  editMode_ = EditMode::None;
  // Before any record, every field counts as loaded, so RowValue never reads from a statement;
  // Fetch clears these flags on each new row.
  row_.assign(fields_.size(), Value());
  loaded_.assign(fields_.size(), 1);
  asked_.assign(fields_.size(), 0);
  source_ = nullptr;
  // With no index yet, the walking queries select only rowid; fields join the projection as they
  // are read.
  SetProjection(std::vector<char>(fields_.size(), 0));
  detail::CheckTableIntact(handle, table_, fields_);
  open_ = true;
  db_.AddRecordset(this);
  // Probes for any row, so that IsBOF and IsEOF can report an empty table before the first move.
  Statement probe(handle, "SELECT 1 FROM " + Quote(table_) + " LIMIT 1");
  empty_ = !probe.Step();
}

void Recordset::Close() {
  if (!open_) return;
  // Copies the current record out of its statement first, since destroying the statements would
  // leave source_ pointing at nothing.
  InvalidateStatements();
  db_.RemoveRecordset(this);
  open_ = false;
  editMode_ = EditMode::None;
  position_ = Position::BeforeFirst;
}

void Recordset::InvalidateStatements() {
  Materialize();
  // Destroys every prepared statement; Prepare rebuilds them on demand with the current index and
  // projection.
  for (auto& statement : statements_) statement.reset();
  update_.reset();
  stream_ = nullptr;
}

void Recordset::Settle() {
  Materialize();
  // Only busy statements are reset, which ends their read but keeps the prepared SQL; rowid_ and
  // the position stay, so the next move finds its place again by key.
  for (auto& statement : statements_)
    if (statement && statement->IsBusy()) statement->Reset();
  if (update_ && update_->IsBusy()) update_->Reset();
  stream_ = nullptr;
}

void Recordset::RequireOpen() const {
  if (!open_) Raise(kErrNotOpen, "the recordset is not open");
}

void Recordset::SetIndex(const std::string& name) {
  RequireOpen();
  // Index names match without case; the catalog's spelling is kept in indexName_.
  const auto index =
      std::find_if(indexes_.begin(), indexes_.end(), [&](const IndexInfo& i) { return SameName(i.name, name); });
  if (index == indexes_.end()) Raise(kErrItemNotFound, "no index '" + name + "' on '" + table_ + "'");
  std::vector<int> keyFields;
  for (const IndexField& key : index->fields) {
    // The walking queries compare key tuples in ascending order only, so a descending key is
    // refused.
    if (key.descending) Raise(kErrInvalidArgument, "a cursor cannot follow the descending index '" + name + "'");
    keyFields.push_back(FieldIndex(key.name));
  }
  // All checks run before the statements are dropped, so a refused index leaves the old order and
  // its statements in place.
  InvalidateStatements();
  indexName_ = index->name;
  keyFields_ = std::move(keyFields);
  position_ = Position::BeforeFirst;
  SetProjection(std::vector<char>(fields_.size(), 0));
}

void Recordset::SetProjection(const std::vector<char>& wanted) {
  columnOf_.assign(fields_.size(), -1);
  // Result column 0 is rowid and each projected field takes the next column, key fields always:
  // with fields A, B, C, key B and A wanted, A is column 1 and B column 2.
  int column = 1;  // after rowid
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    const bool key = std::find(keyFields_.begin(), keyFields_.end(), static_cast<int>(i)) != keyFields_.end();
    if (key || wanted[i]) columnOf_[i] = column++;
  }
}

void Recordset::ApplyProjection() {
  // Runs only after RowValue had to read a field by rowid; the walking queries are then rebuilt to
  // select every field asked for on the last record.
  if (!projectionMissed_) return;
  projectionMissed_ = false;
  Materialize();
  // Drops only the walking and seeking statements, those before kFetchRow; fetch, count, insert
  // and delete do not depend on the projection.
  for (int query = kForwardAll; query < kFetchRow; ++query) statements_[query].reset();
  stream_ = nullptr;
  SetProjection(asked_);
}

Statement& Recordset::Prepare(Query query) {
  RequireOpen();
  std::unique_ptr<Statement>& statement = statements_[query];
  // Resetting the statement that still feeds the current record would lose its values, so they are
  // copied out first.
  if (statement.get() == source_) Materialize();
  if (statement) {
    statement->Reset();
    return *statement;
  }
  std::string projected, all, keys, keyMarks, values;
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    if (columnOf_[i] >= 0) projected += "," + Quote(fields_[i].name);
    all += (i ? "," : "") + Quote(fields_[i].name);
    values += i ? ",?" : "?";
  }
  for (std::size_t i = 0; i < keyFields_.size(); ++i) {
    keys += (i ? "," : "") + Quote(fields_[size_t(keyFields_[i])].name);
    keyMarks += i ? ",?" : "?";
  }
  const std::string select = "SELECT rowid" + projected + " FROM " + Quote(table_);
  // rowid breaks ties, so the order is total and a position can be resumed from (key, rowid).
  const std::string ascending = " ORDER BY " + (keys.empty() ? "" : keys + ",") + "rowid";
  std::string descending = " ORDER BY ";
  for (int field : keyFields_) descending += Quote(fields_[size_t(field)].name) + " DESC,";
  // Backward queries take only the nearest row, so each backward move runs a fresh query.
  descending += "rowid DESC LIMIT 1";
  // A row-value comparison such as (A,rowid) > (?,?) resumes right after the current record even
  // when others share its key: from A=5 and rowid 7 it takes A=5 with rowid above 7 first, then A
  // above 5.
  const std::string withRowid = "(" + (keys.empty() ? "" : keys + ",") + "rowid)";
  const std::string marksRowid = "(" + (keyMarks.empty() ? "" : keyMarks + ",") + "?)";
  std::string sql;
  switch (query) {
    case kForwardAll:
      sql = select + ascending;
      break;
    case kForwardAfter:
      sql = select + " WHERE " + withRowid + " > " + marksRowid + ascending;
      break;
    case kForwardFromKey:
      // The key seeks compare only the key fields, without rowid, so forward seeks take the first
      // record in order with a qualifying key and backward seeks the last.
      sql = select + " WHERE (" + keys + ") >= (" + keyMarks + ")" + ascending;
      break;
    case kForwardAfterKey:
      sql = select + " WHERE (" + keys + ") > (" + keyMarks + ")" + ascending;
      break;
    case kBackwardAll:
      sql = select + descending;
      break;
    case kBackwardBefore:
      sql = select + " WHERE " + withRowid + " < " + marksRowid + descending;
      break;
    case kBackwardToKey:
      sql = select + " WHERE (" + keys + ") <= (" + keyMarks + ")" + descending;
      break;
    case kBackwardBeforeKey:
      sql = select + " WHERE (" + keys + ") < (" + keyMarks + ")" + descending;
      break;
    case kFetchRow:
      // Selects every field in field order, so result column i is field i, as LoadByRowid reads
      // it.
      sql = "SELECT " + all + " FROM " + Quote(table_) + " WHERE rowid=?";
      break;
    case kCount:
      sql = "SELECT count(*) FROM " + Quote(table_);
      break;
    case kInsert:
      sql = "INSERT INTO " + Quote(table_) + "(" + all + ") VALUES(" + values + ")";
      break;
    case kDelete:
      sql = "DELETE FROM " + Quote(table_) + " WHERE rowid=?";
      break;
    // kQueryCount only sizes the statement array and builds no SQL.
    case kQueryCount:
      break;
  }
  statement = std::make_unique<Statement>(db_.Handle(), sql);
  return *statement;
}

void Recordset::BindKey(Statement& statement, const std::vector<Value>& key, bool withRowid) {
  int index = 1;
  // Key values bind to parameters 1 to n in key order, then rowid to n+1, matching marksRowid.
  for (const Value& value : key) BindValue(statement, index++, value);
  if (withRowid) statement.Bind(index, rowid_);
}

std::vector<Value> Recordset::CurrentKey() const {
  std::vector<Value> key;
  for (int field : keyFields_) key.push_back(RowValue(size_t(field)));
  return key;
}

bool Recordset::KeyHasNull() const {
  return std::any_of(keyFields_.begin(), keyFields_.end(), [&](int field) { return RowValue(size_t(field)).IsNull(); });
}

const Value& Recordset::RowValue(std::size_t i) const {
  // Marks the field as asked even when it is already loaded, so ApplyProjection keeps it in the
  // next projection.
  asked_[i] = 1;
  if (loaded_[i]) return row_[i];
  // With no source statement, or a field the walk did not select, the whole record is read by
  // rowid; such a miss while a source exists widens the projection at the next move.
  if (!source_ || columnOf_[i] < 0) {
    if (source_) projectionMissed_ = true;
    LoadByRowid();
    return row_[i];
  }
  row_[i] = ReadColumn(*source_, columnOf_[i], fields_[i]);
  loaded_[i] = 1;
  return row_[i];
}

// The fields of the current record that no statement holds any more, read by its rowid.
void Recordset::LoadByRowid() const {
  // Filling in the current record changes nothing that callers see.
  Statement& row = const_cast<Recordset*>(this)->Prepare(kFetchRow);
  row.Bind(1, rowid_);
  // The rowid no longer exists: the record was deleted since it became current.
  if (!row.Step()) Raise(kErrRecordDeleted, "the record was deleted");
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    // Fields already loaded, including values just written by Update, are kept.
    if (loaded_[i]) continue;
    row_[i] = ReadColumn(row, static_cast<int>(i), fields_[i]);
    loaded_[i] = 1;
  }
  // Resets at once, so the fetch holds no read on the file.
  row.Reset();
}

void Recordset::Materialize() const {
  if (!source_) return;
  for (std::size_t i = 0; i < row_.size(); ++i) {
    if (loaded_[i] || columnOf_[i] < 0) continue;
    // RowValue marks every field it reads as asked; restoring the flag keeps this copying from
    // widening the projection.
    const bool asked = asked_[i];
    RowValue(i);
    asked_[i] = asked;
  }
  // After this every projected value is in row_, and any other field is read by rowid when asked
  // for.
  source_ = nullptr;
}

bool Recordset::Fetch(Statement& statement, bool forward, Position end) {
  // The old stream and source are dropped before stepping, so a failed step leaves no statement
  // standing for the record.
  stream_ = nullptr;
  source_ = nullptr;
  if (!statement.Step()) {
    position_ = end;
    return false;
  }
  rowid_ = statement.Int(0);
  source_ = &statement;
  // A new row invalidates every loaded value and every asked flag.
  std::fill(loaded_.begin(), loaded_.end(), 0);
  std::fill(asked_.begin(), asked_.end(), 0);
  position_ = Position::OnRecord;
  empty_ = false;
  if (forward) {
    // Only forward statements become stream_, since MoveNext can step them to the next row
    // directly; streamGeneration_ records the database generation for that check.
    stream_ = &statement;
    streamGeneration_ = db_.Generation();
  }
  return true;
}

void Recordset::MoveFirst() {
  RequireOpen();
  editMode_ = EditMode::None;
  ApplyProjection();
  // An empty table sets empty_ so that IsBOF and IsEOF both hold, then raises.
  if (!Fetch(Prepare(kForwardAll), true, Position::AfterLast)) {
    empty_ = true;
    Raise(kErrNoCurrentRecord, "no current record: '" + table_ + "' is empty");
  }
}

void Recordset::MoveLast() {
  RequireOpen();
  editMode_ = EditMode::None;
  ApplyProjection();
  if (!Fetch(Prepare(kBackwardAll), false, Position::BeforeFirst)) {
    empty_ = true;
    Raise(kErrNoCurrentRecord, "no current record: '" + table_ + "' is empty");
  }
}

void Recordset::MoveNext() {
  RequireOpen();
  editMode_ = EditMode::None;
  ApplyProjection();
  switch (position_) {
    case Position::BeforeFirst:
      // From BOF, MoveNext acts like MoveFirst but does not raise on an empty table; it just lands
      // after the last record.
      Fetch(Prepare(kForwardAll), true, Position::AfterLast);
      return;
    case Position::AfterLast:
    case Position::None:
      Raise(kErrNoCurrentRecord, "no current record");
    default:
      break;
  }
  // The statement already standing on this record is stepped only while the database generation
  // matches the one stored by Fetch; otherwise the next record is found again by key.
  if (stream_ && streamGeneration_ == db_.Generation()) {
    Fetch(*stream_, true, Position::AfterLast);
  } else if (KeyHasNull()) {
    MoveNextSlow();
  } else {
    const std::vector<Value> key = CurrentKey();
    Statement& after = Prepare(kForwardAfter);
    BindKey(after, key, true);
    Fetch(after, true, Position::AfterLast);
  }
}

// A null key compares with nothing in SQL: walk the whole order to the record after this one.
void Recordset::MoveNextSlow() {
  // Steps through the whole order until it meets the current rowid, then steps once more; if the
  // rowid is never met, the loop ends after the last record.
  const int64_t current = rowid_;
  Statement& all = Prepare(kForwardAll);
  while (Fetch(all, true, Position::AfterLast)) {
    if (rowid_ == current) {
      Fetch(all, true, Position::AfterLast);
      return;
    }
  }
}

void Recordset::MovePrevious() {
  RequireOpen();
  editMode_ = EditMode::None;
  ApplyProjection();
  switch (position_) {
    case Position::AfterLast:
      Fetch(Prepare(kBackwardAll), false, Position::BeforeFirst);
      return;
    case Position::BeforeFirst:
    case Position::None:
      Raise(kErrNoCurrentRecord, "no current record");
    default:
      break;
  }
  // Walks forward, remembering the last rowid seen before the current one; found stays false when
  // the current record comes first.
  if (KeyHasNull()) {
    // Rare: the record before one with a null key, found by walking forward.
    const int64_t current = rowid_;
    int64_t previous = 0;
    bool found = false;
    Statement& all = Prepare(kForwardAll);
    while (Fetch(all, true, Position::AfterLast) && rowid_ != current) {
      previous = rowid_;
      found = true;
    }
    // The walk's statement has moved past the target, so it cannot serve as the record's source;
    // values are read by rowid when asked for.
    stream_ = nullptr;
    source_ = nullptr;
    if (!found) {
      // The current record was the first, so the cursor goes to BOF.
      position_ = Position::BeforeFirst;
      return;
    }
    rowid_ = previous;
    std::fill(loaded_.begin(), loaded_.end(), 0);
    position_ = Position::OnRecord;
    return;
  }
  const std::vector<Value> key = CurrentKey();
  Statement& before = Prepare(kBackwardBefore);
  BindKey(before, key, true);
  // Fetched as a backward query, so the statement is not kept as stream_.
  Fetch(before, false, Position::BeforeFirst);
}

void Recordset::Move(long rows) {
  // Moves one record at a time and stops early at EOF or BOF; any rows left then raise. Move(3)
  // from the second-to-last record reaches the last record, then EOF, with one row left, and
  // raises.
  for (; rows > 0 && position_ != Position::AfterLast; --rows) MoveNext();
  for (; rows < 0 && position_ != Position::BeforeFirst; ++rows) MovePrevious();
  if (rows != 0) Raise(kErrNoCurrentRecord, "no current record: moved past the end");
}

bool Recordset::Seek(std::string_view op, const std::vector<Value>& givenKey) {
  RequireOpen();
  if (keyFields_.empty()) Raise(kErrInvalidArgument, "seek needs a current index");
  if (givenKey.size() != keyFields_.size()) Raise(kErrInvalidArgument, "the seek key has the wrong number of values");
  editMode_ = EditMode::None;
  ApplyProjection();
  std::vector<Value> key;
  for (size_t i = 0; i < givenKey.size(); ++i)
    key.push_back(ConvertForField(fields_[size_t(keyFields_[i])], givenKey[i]));
  Query query;
  bool forward = true;
  // "=" seeks like ">=" and then checks that the found record's key equals the given one.
  if (op == "=" || op == ">=")
    query = kForwardFromKey;
  else if (op == ">")
    query = kForwardAfterKey;
  else if (op == "<=")
    query = kBackwardToKey, forward = false;
  else if (op == "<")
    query = kBackwardBeforeKey, forward = false;
  else
    Raise(kErrInvalidArgument, "unknown seek comparison '" + std::string(op) + "'");
  Statement& statement = Prepare(query);
  BindKey(statement, key, false);
  bool found = Fetch(statement, forward, Position::None);
  if (found && op == "=") {
    for (size_t i = 0; i < key.size() && found; ++i) {
      const int field = keyFields_[i];
      // The first key field that differs ends the check with found false.
      found = SameFieldValue(fields_[size_t(field)], RowValue(size_t(field)), key[i]);
    }
  }
  // A failed seek leaves no current record, so MoveNext and MovePrevious raise until MoveFirst,
  // MoveLast or a seek finds one.
  if (!found) {
    position_ = Position::None;
    stream_ = nullptr;
    source_ = nullptr;
  }
  return found;
}

long Recordset::RecordCount() {
  Statement& count = Prepare(kCount);
  // count(*) always yields one row; the statement is reset right after it is read.
  count.Step();
  const long records = static_cast<long>(count.Int(0));
  count.Reset();
  return records;
}

const FieldInfo& Recordset::Field(int index) const {
  RequireOpen();
  if (index < 0 || index >= FieldCount())
    Raise(kErrItemNotFound, "no field " + std::to_string(index) + " in '" + table_ + "'");
  return fields_[size_t(index)];
}

int Recordset::FieldIndex(std::string_view name) const {
  RequireOpen();
  for (size_t i = 0; i < fields_.size(); ++i)
    if (SameName(fields_[i].name, name)) return static_cast<int>(i);
  Raise(kErrItemNotFound, "no field '" + std::string(name) + "' in '" + table_ + "'");
}

const Value& Recordset::GetValue(int field) const {
  Field(field);
  // During AddNew every field reads from the buffer, null until set; during Edit only the fields
  // set so far do, and the others come from the record.
  if (editMode_ == EditMode::AddNew || (editMode_ == EditMode::Edit && dirty_[size_t(field)]))
    return buffer_[size_t(field)];
  if (position_ == Position::Deleted) Raise(kErrRecordDeleted, "the record is deleted");
  if (position_ != Position::OnRecord) Raise(kErrNoCurrentRecord, "no current record");
  return RowValue(size_t(field));
}

void Recordset::SetValue(int field, const Value& value) {
  const FieldInfo& info = Field(field);
  if (editMode_ == EditMode::None) Raise(kErrNotInEdit, "set a value without AddNew or Edit");
  // The value is stored converted, so GetValue returns the converted form.
  buffer_[size_t(field)] = ConvertForField(info, value);
  dirty_[size_t(field)] = 1;
}

void Recordset::AddNew() {
  RequireOpen();
  buffer_.assign(fields_.size(), Value());
  dirty_.assign(fields_.size(), 1);  // every field is written, null when not set
  editMode_ = EditMode::AddNew;
}

void Recordset::Edit() {
  RequireOpen();
  if (position_ == Position::Deleted) Raise(kErrRecordDeleted, "the record is deleted");
  if (position_ != Position::OnRecord) Raise(kErrNoCurrentRecord, "no current record");
  buffer_.assign(fields_.size(), Value());
  // Edit starts with no field dirty, so Update writes only the fields set after it.
  dirty_.assign(fields_.size(), 0);
  editMode_ = EditMode::Edit;
}

// Jet's rules on the fields being written.
void Recordset::CheckForWrite() const {
  for (size_t i = 0; i < fields_.size(); ++i)
    if (dirty_[i]) CheckFieldValue(fields_[i], buffer_[i]);
  for (const IndexInfo& index : indexes_) {
    if (!index.required) continue;
    for (const IndexField& key : index.fields) {
      // Only fields being written are checked, so an Edit that leaves the required index's fields
      // alone passes.
      const size_t field = size_t(FieldIndex(key.name));
      if (dirty_[field] && buffer_[field].IsNull())
        Raise(kErrRequired, "index '" + index.name + "' cannot hold a null value in '" + key.name + "'");
    }
  }
}

void Recordset::Update() {
  RequireOpen();
  if (editMode_ == EditMode::None) Raise(kErrNotInEdit, "Update without AddNew or Edit");
  CheckForWrite();
  // An Edit with nothing set writes nothing and just ends the edit.
  if (editMode_ == EditMode::Edit && std::none_of(dirty_.begin(), dirty_.end(), [](char d) { return d; })) {
    editMode_ = EditMode::None;
    return;
  }
  // A reader of ours would keep the write from waiting for another program's lock.
  db_.SettleRecordsets();
  Statement* write = nullptr;
  if (editMode_ == EditMode::AddNew) {
    write = &Prepare(kInsert);
    // The insert binds every field in order, nulls included, since AddNew marks all fields dirty.
    for (size_t i = 0; i < buffer_.size(); ++i) BindValue(*write, static_cast<int>(i) + 1, buffer_[i]);
  } else {
    // The UPDATE is rebuilt only when the dirty fields differ from those it was built for; editing
    // field A twice reuses it the second time.
    if (!update_ || updateFields_ != dirty_) {
      std::string sets;
      for (size_t i = 0; i < fields_.size(); ++i)
        if (dirty_[i]) sets += (sets.empty() ? "" : ",") + Quote(fields_[i].name) + "=?";
      update_ =
          std::make_unique<Statement>(db_.Handle(), "UPDATE " + Quote(table_) + " SET " + sets + " WHERE rowid=?");
      updateFields_ = dirty_;
    }
    write = update_.get();
    write->Reset();
    int index = 1;
    for (size_t i = 0; i < buffer_.size(); ++i)
      if (dirty_[i]) BindValue(*write, index++, buffer_[i]);
    // rowid binds after the SET values, as the last parameter.
    write->Bind(index, rowid_);
  }
  // A failing step raises before editMode_ is cleared, so the edit stays pending, as it does when
  // CheckForWrite raises.
  write->Step();
  write->Reset();  // lets go of the row, so that readers see it settled
  db_.Touch();
  if (editMode_ == EditMode::Edit) {
    for (size_t i = 0; i < fields_.size(); ++i) {
      if (!dirty_[i]) continue;
      // Written values move into the current record and count as loaded; after AddNew the current
      // record is left as it was.
      row_[i] = std::move(buffer_[i]);
      loaded_[i] = 1;
    }
  } else {
    empty_ = false;
  }
  editMode_ = EditMode::None;
}

void Recordset::CancelUpdate() { editMode_ = EditMode::None; }

void Recordset::Delete() {
  RequireOpen();
  if (position_ != Position::OnRecord) Raise(kErrNoCurrentRecord, "no current record");
  editMode_ = EditMode::None;
  // Settles the readers first, as Update does, then deletes by rowid.
  db_.SettleRecordsets();
  Statement& remove = Prepare(kDelete);
  remove.Bind(1, rowid_);
  remove.Step();
  remove.Reset();
  db_.Touch();
  // In this position GetValue and Edit raise kErrRecordDeleted, while rowid_ and the row values
  // stay for the next move.
  position_ = Position::Deleted;
}

}  // namespace dao
