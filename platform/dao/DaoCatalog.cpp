/*
 * Keeps a Jet-style catalog of tables, fields and indexes in four tables of the layer's own, next
 * to the real SQLite schema, and reads them back as TableInfo, FieldInfo and IndexInfo records.
 * Every change to the schema first validates its input and raises a DaoError on refusal. It then
 * writes the SQL definition and the matching catalog rows inside one Savepoint, which is released
 * only after all of them succeed. Names are compared case-insensitively throughout: SameName in
 * code and COLLATE NOCASE in the catalog tables. The four catalog tables themselves are reported
 * as system tables and cannot be changed.
 */
#include "platform/dao/DaoCatalog.h"

#include "platform/dao/DaoError.h"
#include "platform/dao/DaoNames.h"
#include "platform/dao/DaoStatement.h"

#include <algorithm>

namespace dao::detail {

namespace {

// The layer's own tables, listed after the user's as system objects.
const char* const kCatalogTables[] = {"MSysFields", "MSysIndexes", "MSysInfo", "MSysTables"};

// Names are COLLATE NOCASE, so catalog lookups and the UNIQUE pairs ignore case: fields "Id" and
// "ID" of one table collide.
const char* const kCatalogSchema = R"(
  CREATE TABLE MSysTables(name TEXT NOT NULL COLLATE NOCASE PRIMARY KEY, attributes INTEGER NOT NULL);
  CREATE TABLE MSysFields(tableName TEXT NOT NULL COLLATE NOCASE, name TEXT NOT NULL COLLATE NOCASE,
    type INTEGER NOT NULL, size INTEGER NOT NULL, attributes INTEGER NOT NULL, required INTEGER NOT NULL,
    allowZeroLength INTEGER NOT NULL, collatingOrder INTEGER NOT NULL, ordinal INTEGER NOT NULL,
    UNIQUE(tableName, name));
  CREATE TABLE MSysIndexes(tableName TEXT NOT NULL COLLATE NOCASE, name TEXT NOT NULL COLLATE NOCASE,
    fields TEXT NOT NULL, isPrimary INTEGER NOT NULL, isUnique INTEGER NOT NULL, clustered INTEGER NOT NULL,
    ignoreNulls INTEGER NOT NULL, required INTEGER NOT NULL, UNIQUE(tableName, name));
  CREATE TABLE MSysInfo(key TEXT NOT NULL PRIMARY KEY, value TEXT NOT NULL);
)";

// An index's fields as stored: "+name" or "-name", separated by line feeds (names hold none).
std::string JoinIndexFields(const std::vector<IndexField>& fields) {
  // Fields a ascending and b descending join to "+a\n-b".
  std::string text;
  for (const IndexField& field : fields)
    text += (text.empty() ? "" : "\n") + std::string(field.descending ? "-" : "+") + field.name;
  return text;
}

std::vector<IndexField> SplitIndexFields(const std::string& text) {
  std::vector<IndexField> fields;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    // The first character gives the direction and the rest gives the name: "-b" reads as b
    // descending. Any sign other than '-' reads as ascending, and empty or sign-only lines are
    // skipped.
    if (end > start + 1) fields.push_back({text.substr(start + 1, end - start - 1), text[start] == '-'});
    start = end + 1;
  }
  return fields;
}

// SQLite's index names are global to the file; a table name never holds '.', so this is unique.
std::string PhysicalIndexName(const std::string& table, const std::string& index) { return table + "." + index; }

std::string ColumnDefinition(const FieldInfo& field) {
  // NormalizeField admits only text, double and date, so double and date both become REAL columns.
  if (field.type != kTypeText) return Quote(field.name) + " REAL";
  return Quote(field.name) + (field.collatingOrder == kCollateGeneral ? " TEXT COLLATE NOCASE" : " TEXT");
}

// Fills in what Jet fixes itself and refuses what it refuses.
void NormalizeField(FieldInfo& field) {
  CheckName("field", field.name);
  switch (field.type) {
    case kTypeText:
      // A text size of 0 means the largest text size.
      if (field.size == 0) field.size = kMaxTextSize;
      if (field.size < 1 || field.size > kMaxTextSize)
        Raise(kErrInvalidArgument, "a text field holds 1 to 255 characters");
      break;
    case kTypeDouble:
    case kTypeDate:
      // Doubles and dates always take 8 bytes, are fixed size and never allow zero length,
      // whatever the caller passed.
      field.size = 8;
      field.attributes |= kFieldFixed;
      field.allowZeroLength = false;
      break;
    default:
      Raise(kErrInvalidArgument, "field type " + std::to_string(field.type) + " is not supported");
  }
}

void CheckIndexFields(const IndexInfo& index, const std::vector<FieldInfo>& fields) {
  CheckName("index", index.name);
  // Every key must name a field of the given list, compared case-insensitively.
  if (index.fields.empty()) Raise(kErrInvalidArgument, "index '" + index.name + "' has no field");
  for (const IndexField& key : index.fields) {
    const bool known =
        std::any_of(fields.begin(), fields.end(), [&](const FieldInfo& f) { return SameName(f.name, key.name); });
    if (!known) Raise(kErrItemNotFound, "index '" + index.name + "' names the unknown field '" + key.name + "'");
  }
}

void InsertFieldRow(sqlite3* db, const std::string& table, const FieldInfo& field) {
  Statement insert(db, "INSERT INTO MSysFields VALUES(?,?,?,?,?,?,?,?,?)");
  // Bind positions follow the MSysFields column order in kCatalogSchema.
  insert.Bind(1, table).Bind(2, field.name).Bind(3, int64_t{field.type}).Bind(4, int64_t{field.size});
  insert.Bind(5, int64_t{field.attributes}).Bind(6, int64_t{field.required}).Bind(7, int64_t{field.allowZeroLength});
  insert.Bind(8, int64_t{field.collatingOrder}).Bind(9, int64_t{field.ordinal});
  insert.Step();
}

void CreateIndexRows(sqlite3* db, const std::string& table, const IndexInfo& index) {
  Statement insert(db, "INSERT INTO MSysIndexes VALUES(?,?,?,?,?,?,?,?)");
  insert.Bind(1, table).Bind(2, index.name).Bind(3, JoinIndexFields(index.fields)).Bind(4, int64_t{index.primary});
  // A primary index is stored as unique and required, whatever its own flags say. Clustered and
  // ignoreNulls are only recorded and do not reach the SQL index.
  insert.Bind(5, int64_t{index.primary || index.unique}).Bind(6, int64_t{index.clustered});
  insert.Bind(7, int64_t{index.ignoreNulls}).Bind(8, int64_t{index.primary || index.required});
  insert.Step();
  // For table T, index ix and fields a and b descending, this builds a plain index named T.ix on
  // T(a, b DESC). A primary or unique index gets CREATE UNIQUE INDEX.
  std::string sql = std::string(index.primary || index.unique ? "CREATE UNIQUE INDEX " : "CREATE INDEX ") +
                    Quote(PhysicalIndexName(table, index.name)) + " ON " + Quote(table) + "(";
  for (size_t i = 0; i < index.fields.size(); ++i) {
    sql += (i ? "," : "") + Quote(index.fields[i].name) + (index.fields[i].descending ? " DESC" : "");
  }
  Exec(db, sql + ")");
}

TableInfo RequireTable(sqlite3* db, const std::string& name) {
  auto table = FindTable(db, name);
  if (!table) Raise(kErrObjectNotFound, "no table '" + name + "'");
  // Refusing system tables keeps every change away from the catalog tables.
  if (table->attributes & kTableSystem) Raise(kErrInvalidArgument, "'" + name + "' is a system table");
  return *table;
}

}  // namespace

void CreateCatalog(sqlite3* db, const std::string& locale) {
  Exec(db, kCatalogSchema);
  Statement(db, "INSERT INTO MSysInfo VALUES('Locale', ?)").Bind(1, locale).Step();
  // The application id marks the file as one of this layer's.
  Exec(db, "PRAGMA application_id = " + std::to_string(kApplicationId));
}

void CheckCatalog(sqlite3* db) {
  Statement count(db,
                  "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name IN "
                  "('MSysTables','MSysFields','MSysIndexes','MSysInfo')");
  // Only the four catalog names are counted, so a file missing any of them is refused.
  if (!count.Step() || count.Int(0) != 4) Raise(kErrUnrecognizedFormat, "the file lacks the layer's tables");
}

std::vector<TableInfo> ReadTables(sqlite3* db) {
  std::vector<TableInfo> tables;
  Statement select(db, "SELECT name, attributes FROM MSysTables ORDER BY name");
  while (select.Step()) tables.push_back({select.Text(0), static_cast<long>(select.Int(1))});
  // The catalog tables follow the user's sorted tables, each marked as a system table.
  for (const char* name : kCatalogTables) tables.push_back({name, kTableSystem});
  return tables;
}

std::optional<TableInfo> FindTable(sqlite3* db, const std::string& name) {
  // Catalog names match first, in any case, and come back in their own spelling.
  for (const char* system : kCatalogTables)
    if (SameName(system, name)) return TableInfo{system, kTableSystem};
  Statement select(db, "SELECT name, attributes FROM MSysTables WHERE name = ?");
  select.Bind(1, name);
  if (!select.Step()) return std::nullopt;
  // The NOCASE key lets "orders" find "Orders", and the stored spelling is returned.
  return TableInfo{select.Text(0), static_cast<long>(select.Int(1))};
}

std::vector<FieldInfo> ReadFields(sqlite3* db, const std::string& table) {
  std::vector<FieldInfo> fields;
  Statement select(db,
                   "SELECT name, type, size, attributes, required, allowZeroLength, collatingOrder, ordinal "
                   "FROM MSysFields WHERE tableName = ? ORDER BY ordinal, rowid");
  select.Bind(1, table);
  while (select.Step()) {
    FieldInfo field;
    field.name = select.Text(0);
    field.type = static_cast<int>(select.Int(1));
    field.size = static_cast<int>(select.Int(2));
    field.attributes = static_cast<long>(select.Int(3));
    field.required = select.Int(4) != 0;
    field.allowZeroLength = select.Int(5) != 0;
    field.collatingOrder = static_cast<int>(select.Int(6));
    field.ordinal = static_cast<int>(select.Int(7));
    fields.push_back(std::move(field));
  }
  return fields;
}

std::vector<IndexInfo> ReadIndexes(sqlite3* db, const std::string& table) {
  std::vector<IndexInfo> indexes;
  Statement select(db,
                   "SELECT name, fields, isPrimary, isUnique, clustered, ignoreNulls, required "
                   "FROM MSysIndexes WHERE tableName = ? ORDER BY name");
  select.Bind(1, table);
  while (select.Step()) {
    IndexInfo index;
    index.name = select.Text(0);
    index.fields = SplitIndexFields(select.Text(1));
    index.primary = select.Int(2) != 0;
    index.unique = select.Int(3) != 0;
    index.clustered = select.Int(4) != 0;
    index.ignoreNulls = select.Int(5) != 0;
    index.required = select.Int(6) != 0;
    indexes.push_back(std::move(index));
  }
  return indexes;
}

void CreateTable(sqlite3* db, const TableInfo& table, const std::vector<FieldInfo>& givenFields,
                 const std::vector<IndexInfo>& indexes) {
  CheckName("table", table.name);
  // Every check comes before the Savepoint, so refused input writes nothing.
  if (FindTable(db, table.name)) Raise(kErrTableExists, "table '" + table.name + "' already exists");
  if (givenFields.empty()) Raise(kErrNoFields, "table '" + table.name + "' has no field");
  if (givenFields.size() > static_cast<size_t>(kMaxFields)) Raise(kErrTooManyFields, "more than 255 fields");
  // Normalizing works on a copy, and the catalog records the normalized values, such as a
  // filled-in text size.
  std::vector<FieldInfo> fields = givenFields;
  std::string sql = "CREATE TABLE " + Quote(table.name) + "(";
  for (size_t i = 0; i < fields.size(); ++i) {
    NormalizeField(fields[i]);
    // Each field is compared, case-insensitively, with every field before it.
    for (size_t k = 0; k < i; ++k)
      if (SameName(fields[k].name, fields[i].name))
        Raise(kErrDuplicateName, "field '" + fields[i].name + "' appears twice");
    sql += (i ? "," : "") + ColumnDefinition(fields[i]);
  }
  // Indexes are checked against the normalized fields, after every field has passed.
  for (const IndexInfo& index : indexes) CheckIndexFields(index, fields);
  Savepoint step(db);
  Exec(db, sql + ")");
  Statement(db, "INSERT INTO MSysTables VALUES(?,?)")
      .Bind(1, table.name)
      .Bind(2, int64_t{table.attributes & ~kTableSystem})
      .Step();
  for (const FieldInfo& field : fields) InsertFieldRow(db, table.name, field);
  for (const IndexInfo& index : indexes) CreateIndexRows(db, table.name, index);
  step.Release();
}

void DropTable(sqlite3* db, const std::string& name) {
  const TableInfo table = RequireTable(db, name);
  Savepoint step(db);
  Exec(db, "DROP TABLE " + Quote(table.name));
  // The table's catalog rows go in the same savepoint as its DROP TABLE.
  for (const char* sql : {"DELETE FROM MSysTables WHERE name = ?", "DELETE FROM MSysFields WHERE tableName = ?",
                          "DELETE FROM MSysIndexes WHERE tableName = ?"}) {
    Statement(db, sql).Bind(1, table.name).Step();
  }
  step.Release();
}

void CheckTableIntact(sqlite3* db, const std::string& table, const std::vector<FieldInfo>& fields) {
  // Counting walks every page of the table (NOT INDEXED) and of the index SQLite counts with, so a
  // page that cannot be read fails here instead of reading later as fewer or no records. The pages
  // walked stay in the cache for the reads that follow.
  try {
    for (const char* how : {" NOT INDEXED", ""}) Statement(db, "SELECT count(*) FROM " + Quote(table) + how).Step();
  } catch (const DaoError& error) {
    // A read failure during counting is raised again as damage, with SQLite's message kept.
    Raise(kErrDamaged, "table '" + table + "' is damaged: " + error.what());
  }
  std::vector<std::string> columns;
  Statement info(db, "PRAGMA table_info(" + Quote(table) + ")");
  while (info.Step()) columns.push_back(info.Text(1));
  // Only the catalog's fields are looked for, case-insensitively, so extra physical columns go
  // unreported.
  for (const FieldInfo& field : fields) {
    const bool present =
        std::any_of(columns.begin(), columns.end(), [&](const std::string& c) { return SameName(c, field.name); });
    if (!present) Raise(kErrDamaged, "table '" + table + "' has lost its field '" + field.name + "'");
  }
}

void AddField(sqlite3* db, const std::string& name, FieldInfo field) {
  const TableInfo table = RequireTable(db, name);
  NormalizeField(field);
  const std::vector<FieldInfo> fields = ReadFields(db, table.name);
  // A table with 255 fields already is refused before any change.
  if (fields.size() >= static_cast<size_t>(kMaxFields)) Raise(kErrTooManyFields, "a table holds at most 255 fields");
  for (const FieldInfo& existing : fields)
    if (SameName(existing.name, field.name)) Raise(kErrDuplicateName, "field '" + field.name + "' already exists");
  Savepoint step(db);
  // The new column uses the normalized field, and so does its catalog row.
  Exec(db, "ALTER TABLE " + Quote(table.name) + " ADD COLUMN " + ColumnDefinition(field));
  InsertFieldRow(db, table.name, field);
  step.Release();
}

void DropField(sqlite3* db, const std::string& name, const std::string& fieldName) {
  const TableInfo table = RequireTable(db, name);
  const std::vector<FieldInfo> fields = ReadFields(db, table.name);
  const auto field =
      std::find_if(fields.begin(), fields.end(), [&](const FieldInfo& f) { return SameName(f.name, fieldName); });
  if (field == fields.end()) Raise(kErrItemNotFound, "no field '" + fieldName + "' in '" + table.name + "'");
  // The checks run in order: unknown field, then last field, then a field used by an index.
  if (fields.size() == 1) Raise(kErrNoFields, "the last field of a table cannot be deleted");
  for (const IndexInfo& index : ReadIndexes(db, table.name))
    for (const IndexField& key : index.fields)
      if (SameName(key.name, fieldName))
        Raise(kErrFieldInIndex, "field '" + fieldName + "' is part of index '" + index.name + "'");
  Savepoint step(db);
  // The stored spelling from the catalog is used, not the caller's.
  Exec(db, "ALTER TABLE " + Quote(table.name) + " DROP COLUMN " + Quote(field->name));
  Statement(db, "DELETE FROM MSysFields WHERE tableName = ? AND name = ?")
      .Bind(1, table.name)
      .Bind(2, field->name)
      .Step();
  step.Release();
}

void AddIndex(sqlite3* db, const std::string& name, const IndexInfo& index) {
  const TableInfo table = RequireTable(db, name);
  CheckIndexFields(index, ReadFields(db, table.name));
  const std::vector<IndexInfo> indexes = ReadIndexes(db, table.name);
  for (const IndexInfo& existing : indexes) {
    if (SameName(existing.name, index.name)) Raise(kErrDuplicateName, "index '" + index.name + "' already exists");
    // A table holds one primary index at most.
    if (existing.primary && index.primary)
      Raise(kErrInvalidArgument, "table '" + table.name + "' has a primary key already");
  }
  Savepoint step(db);
  // CreateIndexRows writes the catalog row before the physical index, and the Savepoint covers
  // both.
  CreateIndexRows(db, table.name, index);
  step.Release();
}

}  // namespace dao::detail
