// The layer's metadata: what Jet knows of tables, fields and indexes and SQLite does not (types,
// sizes, required, zero length, ordinals, collating orders, attributes, index definitions). It
// lives in the layer's own tables beside the data and changes in the same transaction as the
// tables it describes. Internal.
#pragma once

#include "platform/dao/DaoTypes.h"

#include <sqlite3.h>

#include <optional>
#include <string>
#include <vector>

namespace dao::detail {

// Marks a file as one of this layer's: SQLite's application id "NVDM".
constexpr int kApplicationId = 0x4E56444D;

// Creates the metadata tables in a new, empty file and records the locale text.
void CreateCatalog(sqlite3* db, const std::string& locale);

// Raises kErrUnrecognizedFormat unless the file holds the layer's metadata tables.
void CheckCatalog(sqlite3* db);

// Every table, the user's by name and then the layer's own (as system objects).
std::vector<TableInfo> ReadTables(sqlite3* db);
// The table of that name (without case), or nothing.
std::optional<TableInfo> FindTable(sqlite3* db, const std::string& name);
// Fields in ordinal order; indexes by name.
std::vector<FieldInfo> ReadFields(sqlite3* db, const std::string& table);
std::vector<IndexInfo> ReadIndexes(sqlite3* db, const std::string& table);

// Schema changes; each checks Jet's rules and raises a DaoError, changing nothing, when one fails.
void CreateTable(sqlite3* db, const TableInfo& table, const std::vector<FieldInfo>& fields,
                 const std::vector<IndexInfo>& indexes);
void DropTable(sqlite3* db, const std::string& table);
// Raises kErrDamaged when SQLite cannot read every page of the table and its counting index, or when a
// field of its definition is missing from it (both left by other programs).
void CheckTableIntact(sqlite3* db, const std::string& table, const std::vector<FieldInfo>& fields);
void AddField(sqlite3* db, const std::string& table, FieldInfo field);
void DropField(sqlite3* db, const std::string& table, const std::string& field);
void AddIndex(sqlite3* db, const std::string& table, const IndexInfo& index);

}  // namespace dao::detail
