// Access.so: the data driver for database files of the DAO store. One server, "MS Access"; each
// database is an .mdb file named by its full path; each table one series of the file. The server
// argument of the exports is not looked at.
#include <algorithm>
#include <optional>
#include <string>

#include "drivers/access/AccessLimits.h"
#include "drivers/access/CAccessApp.h"
#include "drivers/framework/core/NvExportMacros.h"
#include "drivers/framework/core/NvSingleServerExports.h"
#include "drivers/framework/util/FileUtil.h"

namespace {

struct AccessExports : NvSingleServerExports<AccessExports> {
  static constexpr const char* kServerName = "MS Access";
  static NvTimeSeriesDaoServer* TheServer() { return &TheAccessServer(); }
  // A read writes no more values than the series has records.
  static int ReadCount(NvTimeSeriesDaoTable& series, double, double, int count) {
    return std::min(count, series.NumRecords());
  }

  static int MaxServerName() { return kMaxDatabasePath; }
  static int MaxDatabaseName(const char*) { return kMaxDatabasePath; }
  // Only a file that exists: naming a new one is CreateDatabase's.
  static int OpenDatabase(const char*, const char* database) {
    return database && FileExists(database) ? TheAccessServer().OpenOrAddDatabase(database) : 0;
  }
  static int CreateDatabase(const char*, const char* database) {
    return database ? TheAccessServer().OpenOrAddDatabase(database) : 0;
  }
  static int DeleteDatabase(const char*, const char* database) {
    return database ? TheAccessServer().DeleteDatabaseFile(database) : 0;
  }
  static int OpenDatabaseDlg(void* owner, const char*, char* database, int size) {
    return ChooseAccessDatabase(owner, database, size);
  }

  static int MaxTableName(const char*, const char*) { return kMaxTableName; }
  static int NumTables(const char* s, const char* database) {
    NvTimeSeriesDaoDB* db = FindDatabase(s, database);
    return db ? int(db->Names().size()) : -1;
  }
  static int GetTableName(const char* s, const char* database, int index, char* name, int size) {
    NvTimeSeriesDaoDB* db = FindDatabase(s, database);
    const bool valid = db && index >= 0 && std::size_t(index) < db->Names().size();
    return NvCopyName(name, size, NvNameWithin(valid ? &db->Names()[std::size_t(index)] : nullptr, kMaxTableName));
  }
  // A null table removes the database from the server (and from the list).
  static int CloseTable(const char* s, const char* database, const char* table) {
    if (table) return NvSingleServerExports::CloseTable(s, database, table);
    if (database) TheAccessServer().ForgetDatabase(database);
    return 1;
  }
  static int CreateTable(const char* s, const char* database, const char* table) {
    NvTimeSeriesDaoDB* db = FindDatabase(s, database);
    if (!db) return -1;
    return FitsName(table, kMaxTableName, "table name") ? db->CreateSeries(table) : 0;
  }
  static int DeleteTable(const char* s, const char* database, const char* table) {
    NvTimeSeriesDaoDB* db = FindDatabase(s, database);
    if (!db) return -1;
    return table ? db->DeleteSeries(table) : 0;
  }

  // The range as stored: the series is opened for it.
  static double FirstDateTime(const char* s, const char* d, const char* t) {
    NvTimeSeriesDaoTable* series = ReadyTable(s, d, t);
    return series ? series->FirstDate() : kNvNoDate;
  }
  static double LastDateTime(const char* s, const char* d, const char* t) {
    NvTimeSeriesDaoTable* series = ReadyTable(s, d, t);
    return series ? series->LastDate() : kNvNoDate;
  }

  static int MaxColumnName(const char*, const char*, const char*) { return kMaxColumnName; }
  static int GetColumnName(const char* s, const char* d, const char* t, int index, char* name, int size) {
    NvTimeSeriesDaoTable* series = FindTable(s, d, t);
    const auto text = series ? series->GetColumnName(index) : std::nullopt;
    return NvCopyName(name, size, NvNameWithin(text ? &*text : nullptr, kMaxColumnName));
  }
  // Without opening the series: the store reopens an open one around the change.
  static int CreateColumn(const char* s, const char* d, const char* t, const char* column) {
    NvTimeSeriesDaoTable* series = FindTable(s, d, t);
    return series && FitsName(column, kMaxColumnName, "column name") ? series->AddColumn(column) : 0;
  }

  // The records of the range, also after the open-table queue closed the series.
  static int NumRecords(const char* s, const char* d, const char* t, double from, double to) {
    NvTimeSeriesDaoTable* series = ReadyTable(s, d, t);
    return series ? series->NumRecords(from, to) : -1;
  }
  static int CreateRecord(const char* s, const char* d, const char* t, double date) {
    NvTimeSeriesDaoTable* series = ReadyTable(s, d, t);
    return series ? series->AddRecord(date) : -1;
  }

  // Comment names belong to the file: the table argument is not used.
  static int NumComments(const char* s, const char* d, const char*) {
    NvTimeSeriesDaoDB* db = FindDatabase(s, d);
    return db ? db->NumComments() : 0;
  }
  static int MaxCommentText(const char*, const char*, const char*) { return kMaxCommentText; }
  static int GetCommentName(const char* s, const char* d, const char*, int index, char* name, int size) {
    NvTimeSeriesDaoDB* db = FindDatabase(s, d);
    const auto text = db ? db->GetCommentName(index) : std::nullopt;
    return NvCopyName(name, size, text ? text->c_str() : nullptr);
  }
  static int GetCommentText(const char* s, const char* d, const char* t, const char* comment, char* text, int size) {
    NvTimeSeriesDaoDB* db = FindDatabase(s, d);
    const auto value = db ? db->GetCommentText(t, comment) : std::nullopt;
    return NvCopyName(text, size, value ? value->c_str() : nullptr);
  }
  // A text is stored only when a buffer of MaxCommentText bytes reads it back whole; a null text
  // removes the comment.
  static int SetCommentText(const char* s, const char* d, const char* t, const char* comment, const char* text) {
    NvTimeSeriesDaoDB* db = FindDatabase(s, d);
    if (!db || (text && !FitsName(text, kMaxCommentText, "comment text"))) return 0;
    return db->SetCommentText(t, comment, text);
  }
};

}  // namespace

NV_EXPORT_READ_INTERFACE(AccessExports)
NV_EXPORT_WRITE_INTERFACE(AccessExports)
NV_EXPORT_GET_DATA(AccessExports)
NV_EXPORT_SET_DATA(AccessExports)
NV_EXPORT_REPLACE_DATA(AccessExports)
