/*
 * TableDef keeps a table's name, attributes, fields and indexes in memory, in one of three states.
 * Create starts the New state, where field and index calls only edit the in-memory lists until
 * Append writes them to the file as one table. Open reads an existing table into the Appended
 * state. In that state each change first checks the table is not in use and settles recordsets,
 * then applies the change in the file, touches the database and reloads both lists from the
 * catalog, so the lists always mirror the file. Close moves to Closed, where field, index and
 * count calls raise kErrNotOpen.
 */
#include "platform/dao/DaoTableDef.h"

#include "platform/dao/DaoCatalog.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/DaoNames.h"
#include "platform/dao/DaoStatement.h"

namespace dao {

void TableDef::Create(const std::string& name, long attributes) {
  // The name is checked before any member changes, so a refused name leaves the previous
  // definition as it was.
  CheckName("table", name);
  table_ = {name, attributes};
  fields_.clear();
  indexes_.clear();
  state_ = State::New;
}

void TableDef::Open(const std::string& name) {
  // When no table is found, Raise leaves the previous definition and state untouched.
  const auto table = detail::FindTable(db_.Handle(), name);
  if (!table) Raise(kErrObjectNotFound, "no table '" + name + "'");
  table_ = *table;
  state_ = State::Appended;
  Reload();
}

void TableDef::Reload() {
  // Any bit of kTableSystem counts, so a table with only 0x2 set also gets empty lists instead of
  // catalog reads.
  if (table_.attributes & kTableSystem) {
    fields_.clear();
    indexes_.clear();
    return;
  }
  fields_ = detail::ReadFields(db_.Handle(), table_.name);
  indexes_ = detail::ReadIndexes(db_.Handle(), table_.name);
}

void TableDef::Append() {
  // A second Append, or one after Open, raises here before the file is touched.
  if (state_ != State::New) Raise(kErrInvalidArgument, "only a new table definition can be appended");
  db_.SettleRecordsets();
  detail::CreateTable(db_.Handle(), table_, fields_, indexes_);
  db_.Touch();
  state_ = State::Appended;
  // The lists are replaced by what the catalog reports for the table just created.
  Reload();
}

void TableDef::Close() { state_ = State::Closed; }

void TableDef::RequireOpen() const {
  // Both New and Appended pass; only Closed raises.
  if (state_ == State::Closed) Raise(kErrNotOpen, "the table definition is not open");
}

const FieldInfo& TableDef::Field(int index) const {
  RequireOpen();
  // Zero-based: with 3 fields, 3 and -1 both raise kErrItemNotFound.
  if (index < 0 || index >= FieldCount())
    Raise(kErrItemNotFound, "no field " + std::to_string(index) + " in '" + table_.name + "'");
  return fields_[size_t(index)];
}

const FieldInfo& TableDef::Field(const std::string& name) const {
  RequireOpen();
  // The first field whose name matches under SameName's rules is returned.
  for (const FieldInfo& field : fields_)
    if (SameName(field.name, name)) return field;
  Raise(kErrItemNotFound, "no field '" + name + "' in '" + table_.name + "'");
}

void TableDef::CreateField(const FieldInfo& field) {
  RequireOpen();
  if (state_ == State::New) {
    // In the New state only the name is checked here; nothing reaches the file.
    CheckName("field", field.name);
    fields_.push_back(field);  // checked whole at Append
    return;
  }
  // Raises before anything changes when the table is in use.
  db_.CheckNotInUse(table_.name);
  db_.SettleRecordsets();
  detail::AddField(db_.Handle(), table_.name, field);
  db_.Touch();
  Reload();
}

void TableDef::DeleteField(const std::string& name) {
  RequireOpen();
  if (state_ == State::New) {
    // Removes every match; a name that matches nothing is no error.
    std::erase_if(fields_, [&](const FieldInfo& f) { return SameName(f.name, name); });
    return;
  }
  db_.CheckNotInUse(table_.name);
  db_.SettleRecordsets();
  detail::DropField(db_.Handle(), table_.name, name);
  db_.Touch();
  Reload();
}

const IndexInfo& TableDef::Index(int index) const {
  RequireOpen();
  if (index < 0 || index >= IndexCount())
    Raise(kErrItemNotFound, "no index " + std::to_string(index) + " on '" + table_.name + "'");
  return indexes_[size_t(index)];
}

void TableDef::CreateIndex(const IndexInfo& index) {
  RequireOpen();
  if (state_ == State::New) {
    CheckName("index", index.name);
    indexes_.push_back(index);
    return;
  }
  db_.CheckNotInUse(table_.name);
  db_.SettleRecordsets();
  detail::AddIndex(db_.Handle(), table_.name, index);
  db_.Touch();
  Reload();
}

long TableDef::RecordCount() {
  RequireOpen();
  // A New table has no rows in the file yet, and system tables are not counted, so both give 0.
  if (state_ != State::Appended || (table_.attributes & kTableSystem)) return 0;
  detail::Statement count(db_.Handle(), "SELECT count(*) FROM " + detail::Quote(table_.name));
  // count(*) yields exactly one row, so a single Step puts the statement on it.
  count.Step();
  return static_cast<long>(count.Int(0));
}

}  // namespace dao
