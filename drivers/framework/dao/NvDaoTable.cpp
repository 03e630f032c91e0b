/*
 * Wraps one layer table as a keyed text table. Create builds it with a required text field
 * "RowName" and indexes that field. Open finds or makes a one-field index on field 0 and keeps a
 * table cursor on that index. The readers move that cursor by row number or seek it by key. Layer
 * errors are caught and answered with 0 or nothing. GetRowCount keeps its count until Close resets
 * it.
 */
#include "drivers/framework/dao/NvDaoTable.h"

#include "drivers/framework/dao/DaoText.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/dao/DaoTableDef.h"

NvDaoTable::NvDaoTable(dao::Database* db) : db_(db) {}

NvDaoTable::~NvDaoTable() { Close(); }

int NvDaoTable::Create(const char* table) {
  if (!db_ || !table) return 0;
  try {
    dao::TableDef def(*db_);
    def.Create(table);
    dao::FieldInfo field;
    field.name = "RowName";
    field.type = dao::kTypeText;
    field.size = dao::kMaxTextSize;
    field.attributes = dao::kFieldUpdatable;
    field.required = true;
    field.collatingOrder = dao::kCollateGeneral;
    def.CreateField(field);
    def.Append();
  } catch (const dao::DaoError&) {
    return 0;
  }
  // table_ must be set first because CreateIndex opens the definition by table_. A failed index is
  // ignored here, and Open creates it later when it is missing.
  table_ = table;
  CreateIndex("RowName", false);
  return 1;
}

int NvDaoTable::CreateIndex(const char* field, bool primary) {
  if (!db_ || !field) return 0;
  try {
    dao::TableDef def(*db_);
    def.Open(table_);
    def.CreateIndex({std::string("Index") + field, {{field}}, primary, true, false, false, true});
    return 1;
  } catch (const dao::DaoError&) {
    return 0;
  }
}

int NvDaoTable::Drop() {
  Close();
  if (!db_) return 0;
  try {
    db_->DeleteTableDef(table_);
    return 1;
  } catch (const dao::DaoError&) {
    return 0;
  }
}

int NvDaoTable::Open(const char* table) {
  // An open cursor answers 1 whatever table is named, so switching tables needs Close first.
  if (cursor_ && cursor_->IsOpen()) return 1;
  if (!db_ || !table) return 0;
  try {
    dao::TableDef def(*db_);
    def.Open(table);
    table_ = def.Name();
    const std::string key = def.Field(0).name;
    std::string index;
    // Only an index with exactly one field, that field being field 0, is taken. A longer index
    // that merely starts with it is passed over.
    for (int i = 0; i < def.IndexCount() && index.empty(); ++i) {
      const dao::IndexInfo& info = def.Index(i);
      if (info.fields.size() == 1 && info.fields[0].name == key) index = info.name;
    }
    if (index.empty()) {
      if (!CreateIndex(key.c_str(), false)) return 0;
      index = "Index" + key;
    }
    if (!cursor_) cursor_ = std::make_unique<dao::Recordset>(*db_);
    cursor_->Open(table_);
    cursor_->SetIndex(index);
    return 1;
  } catch (const dao::DaoError&) {
    // Closing here leaves the cursor unopened after a failure, so the readers answer nothing.
    if (cursor_) cursor_->Close();
    return 0;
  }
}

int NvDaoTable::Close() {
  if (cursor_) cursor_->Close();
  rowCount_ = 0;
  return 1;
}

long NvDaoTable::GetRowCount() {
  // A count of 0 also means not counted yet, so an empty table is counted again on every call.
  if (rowCount_ != 0) return rowCount_;
  try {
    if (cursor_ && cursor_->IsOpen()) {
      rowCount_ = cursor_->RecordCount();
    } else if (db_) {
      dao::TableDef def(*db_);
      def.Open(table_);
      rowCount_ = def.RecordCount();
    }
  } catch (const dao::DaoError&) {
    return 0;
  }
  return rowCount_;
}

std::optional<std::string> NvDaoTable::GetRowName(int index) {
  const dao::SettleOnExit settle(cursor_);
  if (!cursor_ || !cursor_->IsOpen() || index < 0) return std::nullopt;
  try {
    cursor_->MoveFirst();
    // The row index counts from the first row in index order, so 0 is the lowest key.
    cursor_->Move(index);
    const dao::Value& value = cursor_->GetValue(0);
    if (value.kind != dao::Value::Kind::Text) return std::nullopt;
    return CutToChars(value.text, kMaxResultChars);
  } catch (const dao::DaoError&) {
    return std::nullopt;
  }
}

int NvDaoTable::Seek(const char* key) {
  const dao::SettleOnExit settle(cursor_);
  if (!key || !cursor_ || !cursor_->IsOpen()) return 0;
  try {
    return cursor_->Seek("=", dao::Value::Text(key));
  } catch (const dao::DaoError&) {
    return 0;
  }
}

std::optional<std::string> NvDaoTable::GetFieldText(const char* key, const char* field) {
  const dao::SettleOnExit settle(cursor_);
  if (!field || !Seek(key)) return std::nullopt;
  try {
    const dao::Value& value = cursor_->GetValue(field);
    if (value.kind != dao::Value::Kind::Text) return std::nullopt;
    return CutToChars(value.text, kMaxResultChars);
  } catch (const dao::DaoError&) {
    return std::nullopt;
  }
}
