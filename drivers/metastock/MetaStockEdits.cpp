/*
 * Maps the caller's folder and security names to the driver server's objects and wraps each edit
 * in its checks. Every lookup goes through GetDriverServer, so the first call creates the
 * application object. Each edit first gets an EditableTable (writable folder, then PrepareEdit),
 * then checks row capacity or value range, logging any refusal before a change is made.
 */
#include "drivers/metastock/MetaStockEdits.h"

#include <algorithm>
#include <string>

#include "drivers/framework/util/DriverLog.h"
#include "drivers/metastock/CMetaStockApp.h"
#include "drivers/metastock/MsDataFile.h"
#include "drivers/metastock/MsFiles.h"

namespace {

// Why an edit was refused, for the driver log.
void LogRefusal(const char* database, const char* table, const std::string& reason) {
  // The table may be null, in which case only the folder is named.
  WriteStoredLogLine("MetaStock", std::string(database) + (table ? table : "") + " not changed: " + reason);
}

// Whether the table can take that many more rows; logged when not.
bool HasRoomFor(const char* database, const char* table, NvMetaStockTable& t, int addedRows) {
  // A shrinking edit counts as adding 0 rows: with 10 rows and addedRows -3, 10 is compared to the
  // limit.
  if (t.Data()->NumRows() + std::max(addedRows, 0) > kMaxDataRecords) {
    LogRefusal(database, table, "a data file holds at most " + std::to_string(kMaxDataRecords) + " records");
    return false;
  }
  return true;
}

// Whether the data file can hold every value; a refusal is logged.
bool StorableValues(const char* database, const char* table, const double* values, int count) {
  // It stops at the first value the file cannot hold, so nothing is written when any value fails.
  for (int i = 0; i < count; ++i)
    if (!IsStorableValue(values[i])) {
      LogRefusal(database, table, "a value lies outside the range a MetaStock file holds");
      return false;
    }
  return true;
}

}  // namespace

NvMetaStockDatabase* FindFolder(const char* database) {
  NvMetaStockServer* server = GetDriverServer();
  // AppendSlash lets "dir" and "dir/" find the same folder.
  return server && database ? server->Find(AppendSlash(database)) : nullptr;
}

NvMetaStockTable* FindSecurity(const char* database, const char* table) {
  NvMetaStockDatabase* db = FindFolder(database);
  if (!db || !table) return nullptr;
  const int position = db->IndexOf(table);
  return position < 0 ? nullptr : &db->TableAt(position);
}

NvMetaStockTable* LoadedTable(const char* database, const char* table) {
  NvMetaStockTable* t = FindSecurity(database, table);
  // t was found, so FindFolder succeeds here too; after opening, the table is looked up again
  // rather than reusing t.
  if (!t || t->IsLoaded()) return t;
  return FindFolder(database)->OpenTable(table) ? FindSecurity(database, table) : nullptr;
}

int RangeCount(NvMetaStockTable& table, double from, double to, int count) {
  // For example, with count 5 and 3 records in the range, the answer is 3.
  return std::min(count, table.NumRecordsInRange(from, to));
}

NvMetaStockDatabase* WritableDatabase(const char* database, const char* table) {
  NvMetaStockDatabase* db = FindFolder(database);
  if (db && db->IsReadOnly()) {
    // The folder supplies its own reason for being read-only.
    LogRefusal(database, table, "the folder is read-only: " + db->ReadOnlyReason());
    return nullptr;
  }
  return db;
}

NvMetaStockTable* EditableTable(const char* database, const char* table) {
  // A null table name skips the writable check, so nothing is logged.
  NvMetaStockDatabase* db = table ? WritableDatabase(database, table) : nullptr;
  const int position = db ? db->PrepareEdit(table) : -1;
  return position < 0 ? nullptr : &db->TableAt(position);
}

int CreateSecurity(const char* database, const char* table) {
  // -1 marks an unknown folder; 0 marks one that cannot be written or a null name.
  if (!FindFolder(database)) return -1;
  NvMetaStockDatabase* db = WritableDatabase(database, table);
  return db && table ? db->CreateTable(table) : 0;
}

int DeleteSecurity(const char* database, const char* table) {
  if (!FindFolder(database)) return -1;
  NvMetaStockDatabase* db = WritableDatabase(database, table);
  return db && table ? db->DeleteTable(table) : 0;
}

int SetSecurityDates(const char* database, const char* table, double from, double to, double* dates, int count) {
  NvMetaStockTable* t = EditableTable(database, table);
  // The rows added are the new dates minus the records they replace: 5 dates over a range holding
  // 2 add 3.
  if (!t || !HasRoomFor(database, table, *t, count - t->NumRecordsInRange(from, to))) return 0;
  return t->SetDates(from, to, dates, count);
}

int SetSecurityColumn(const char* database, const char* table, const char* column, double from, double to,
                      double* values, int count) {
  NvMetaStockTable* t = EditableTable(database, table);
  if (!t || !values) return 0;
  // Values beyond the range's record count are neither checked nor written.
  const int n = RangeCount(*t, from, to, count);
  return StorableValues(database, table, values, n) ? t->SetColumn(column, from, to, values, n) : 0;
}

int SetSecurityRecord(const char* database, const char* table, double date, double* values, int count) {
  NvMetaStockTable* t = EditableTable(database, table);
  if (!t || !values) return 0;
  // Only as many values as the table has columns are checked, while SetRecord receives the full
  // count.
  return StorableValues(database, table, values, std::min(count, t->NumColumns())) ? t->SetRecord(date, values, count)
                                                                                   : 0;
}

int CreateSecurityRecord(const char* database, const char* table, double date) {
  NvMetaStockTable* t = EditableTable(database, table);
  // A refusal here answers -1 rather than 0.
  return t && HasRoomFor(database, table, *t, 1) ? t->CreateRecord(date) : -1;
}
