// The exports of the MetaStock driver. One server, "MetaStock"; each database is a folder path
// ending in '/'; each table one security of the folder.
#include "drivers/framework/core/NvExportMacros.h"
#include "drivers/framework/core/NvSingleServerExports.h"
#include "drivers/metastock/CMetaStockApp.h"
#include "drivers/metastock/MetaStockComments.h"
#include "drivers/metastock/MetaStockEdits.h"
#include "drivers/metastock/MsIndexFormat.h"

namespace {

// Adapts each hook of NvSingleServerExports to the MetaStock server, folders and securities; every
// hook ignores its unnamed first argument, and the database argument is the folder path.
struct MetaStockExports : NvSingleServerExports<MetaStockExports> {
  static constexpr const char* kServerName = "MetaStock";
  // May be null; the database hooks below check it before any call.
  static NvMetaStockServer* TheServer() { return GetDriverServer(); }
  static NvMetaStockDatabase* FindDatabase(const char*, const char* d) { return FindFolder(d); }
  static NvMetaStockTable* FindTable(const char*, const char* d, const char* t) { return FindSecurity(d, t); }
  static NvMetaStockTable* ReadyTable(const char*, const char* d, const char* t) { return LoadedTable(d, t); }
  static NvMetaStockTable* WritableTable(const char*, const char* d, const char* t) { return EditableTable(d, t); }
  static int ReadCount(NvMetaStockTable& table, double from, double to, int count) {
    return RangeCount(table, from, to, count);
  }

  // Returns 0 when there is no server or no database name, else what OpenFolderTree returns; the
  // next three hooks follow the same rule.
  static int OpenDatabase(const char*, const char* database) {
    NvMetaStockServer* server = GetDriverServer();
    return server && database ? server->OpenFolderTree(database) : 0;
  }
  static int CloseDatabase(const char*, const char* database) {
    NvMetaStockServer* server = GetDriverServer();
    return server && database ? server->CloseFolder(database) : 0;
  }
  static int CreateDatabase(const char*, const char* database) {
    NvMetaStockServer* server = GetDriverServer();
    return server && database ? server->CreateFolder(database) : 0;
  }
  static int DeleteDatabase(const char*, const char* database) {
    NvMetaStockServer* server = GetDriverServer();
    return server && database ? server->DeleteFolder(database) : 0;
  }
  static int OpenDatabaseDlg(void* owner, const char*, char* database, int size) {
    return ChooseMetaStockFolder(owner, database, size);
  }

  // A long name may fill its whole EMASTER field: a buffer of this size holds it with its terminator.
  static int MaxTableName(const char*, const char*) { return int(kLongNameLength) + 1; }
  // Returns -1 when the folder is not found, the name is null or the folder has no such table;
  // only then is OpenTable called.
  static int OpenTable(const char*, const char* database, const char* table) {
    NvMetaStockDatabase* db = FindFolder(database);
    return db && table && db->IndexOf(table) >= 0 ? db->OpenTable(table) : -1;
  }
  // Saves the table; without one, closes the folder.
  static int CloseTable(const char*, const char* database, const char* table) {
    // Without a server or a database name, returns -1 before any lookup.
    NvMetaStockServer* server = GetDriverServer();
    if (!server || !database) return -1;
    // A null table closes the whole folder and passes on CloseFolder's result.
    if (!table) return server->CloseFolder(database);
    NvMetaStockDatabase* db = FindFolder(database);
    // An unknown folder also yields -1, so db is only used at the save when it was found.
    const int position = db ? db->IndexOf(table) : -1;
    if (position < 0) return -1;
    // A known table gives 1 when SaveTable succeeds and 0 when it fails, while lookup failures
    // give -1.
    return db->SaveTable(position) ? 1 : 0;
  }
  static int CreateTable(const char*, const char* d, const char* t) { return CreateSecurity(d, t); }
  static int DeleteTable(const char*, const char* d, const char* t) { return DeleteSecurity(d, t); }

  static int SetDates(const char*, const char* d, const char* t, double from, double to, double* dates, int count) {
    return SetSecurityDates(d, t, from, to, dates, count);
  }
  static int SetColumn(const char*, const char* d, const char* t, const char* column, double from, double to,
                       double* values, int count) {
    return SetSecurityColumn(d, t, column, from, to, values, count);
  }
  static int CreateColumn(const char*, const char* d, const char* t, const char* column) {
    // The table comes from the editable lookup, so a table that cannot be edited gets no column
    // and the result is 0.
    NvMetaStockTable* table = EditableTable(d, t);
    return table ? table->CreateColumn(column) : 0;
  }
  static int SetRecord(const char*, const char* d, const char* t, double date, double* values, int count) {
    return SetSecurityRecord(d, t, date, values, count);
  }
  static int CreateRecord(const char*, const char* d, const char* t, double date) {
    return CreateSecurityRecord(d, t, date);
  }

  static int GetCommentText(const char*, const char* d, const char* t, const char* comment, char* text, int size) {
    return GetSecurityComment(d, t, comment, text, size);
  }
  static int SetCommentText(const char*, const char* d, const char* t, const char* comment, const char* text) {
    return SetSecurityComment(d, t, comment, text);
  }
};

}  // namespace

NV_EXPORT_READ_INTERFACE(MetaStockExports)
NV_EXPORT_WRITE_INTERFACE(MetaStockExports)
