// MetaStockDrv: the data driver for MetaStock data folders. One server, "MetaStock"; each
// database is a folder path ending in '/'; each table one security of the folder.
#include <locale.h>
#include <clocale>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>

#include "common/NvUtil.h"
#include "drivers/framework/core/NvExportMacros.h"
#include "drivers/framework/core/NvSingleServerExports.h"
#include "drivers/framework/util/DriverLog.h"
#include "drivers/framework/util/StringUtil.h"
#include "drivers/metastock/MsDataFile.h"
#include "drivers/metastock/MsFiles.h"
#include "drivers/metastock/MsIndexFormat.h"
#include "drivers/metastock/NvMetaStockServer.h"
#include "libs/dtmgr/NvPrompts.h"
#include "platform/oledate/OleDate.h"
#include "platform/registry/Profile.h"

namespace {

constexpr const char* kRegistryKey = "Norvale\\Tessel Server\\Version 1.0\\DB Drivers\\MetaStock";
constexpr const char* kRecentDirectory = "Recent Directory";
constexpr const char* kChooseFolderTitle = "Please choose MetaStock directory";
constexpr long long kMaxLogBytes = 100000;

// The driver's application object: one per loaded module, holding the only server. It is made
// on the first call into the driver rather than during loading, when the profile's own globals
// (in another translation unit) may not be constructed yet.
class CMetaStockApp {
 public:
  CMetaStockApp() : server_(std::make_unique<NvMetaStockServer>()) {
    SetRegistryKey(kRegistryKey);
    LimitLogSize(kMaxLogBytes);
    // Reaching the profile here builds the registry store's connection before this object is
    // complete, so it is destroyed after it: the destructor still writes the folder list.
    GetProfileString("", kRecentDirectory);
  }
  // Unloading the driver loses nothing: changed tables are written and the open folders listed.
  ~CMetaStockApp() {
    try {
      server_->CloseOnUnload();
    } catch (...) {
    }
  }
  NvMetaStockServer* Server() { return server_.get(); }

 private:
  std::unique_ptr<NvMetaStockServer> server_;
};

}  // namespace

NvMetaStockServer* GetDriverServer() {
  static CMetaStockApp theApp;
  return theApp.Server();
}

namespace {

NvMetaStockDatabase* FindFolder(const char* database) {
  NvMetaStockServer* server = GetDriverServer();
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
  if (!t || t->IsLoaded()) return t;
  return FindFolder(database)->OpenTable(table) ? FindSecurity(database, table) : nullptr;
}

// Why an edit was refused, for the driver log (no error text reaches the user).
void LogRefusal(const char* database, const char* table, const char* reason) {
  WriteLogLine(("MetaStock: " + std::string(database) + (table ? table : "") + " not changed: " + reason).c_str());
}

// The folder when the driver may write it, else null (logged).
NvMetaStockDatabase* WritableDatabase(const char* database, const char* table) {
  NvMetaStockDatabase* db = FindFolder(database);
  if (db && db->IsReadOnly()) {
    LogRefusal(database, table,
               "the folder is read-only (not writable, indexed by XMASTER, or its index a link out of it)");
    return nullptr;
  }
  return db;
}

// The loaded table, as another program may have left it on disk, when it may be edited; else
// null (logged).
NvMetaStockTable* EditableTable(const char* database, const char* table) {
  NvMetaStockDatabase* db = table ? WritableDatabase(database, table) : nullptr;
  const int position = db ? db->PrepareEdit(table) : -1;
  return position < 0 ? nullptr : &db->TableAt(position);
}

// Whether the table can take that many more rows; logged when not.
bool HasRoomFor(const char* database, const char* table, NvMetaStockTable& t, int addedRows) {
  if (t.Data()->NumRows() + std::max(addedRows, 0) > kMaxDataRecords) {
    LogRefusal(database, table, ("a data file holds at most " + std::to_string(kMaxDataRecords) + " records").c_str());
    return false;
  }
  return true;
}

// Whether the data file can hold every value; a refusal is logged.
bool StorableValues(const char* database, const char* table, const double* values, int count) {
  for (int i = 0; i < count; ++i)
    if (!IsStorableValue(values[i])) {
      LogRefusal(database, table, "a value lies outside the range a MetaStock file holds");
      return false;
    }
  return true;
}

// The date in the user's locale: the date alone at midnight, else date and time.
std::string LocalDateText(double date) {
  const auto fields = ole::ToDateTime(date);
  if (!fields) return {};
  std::tm tm{};
  tm.tm_year = fields->year - 1900;
  tm.tm_mon = fields->month - 1;
  tm.tm_mday = fields->day;
  tm.tm_hour = fields->hour;
  tm.tm_min = fields->minute;
  tm.tm_sec = fields->second;
  const bool midnight = fields->hour == 0 && fields->minute == 0 && fields->second == 0;
  locale_t user = newlocale(LC_TIME_MASK, "", nullptr);
  if (!user) user = newlocale(LC_TIME_MASK, "C", nullptr);
  char text[128] = "";
  strftime_l(text, sizeof text, midnight ? "%x" : "%x %X", &tm, user);
  freelocale(user);
  return text;
}

struct MetaStockExports : NvSingleServerExports<MetaStockExports> {
  static constexpr const char* kServerName = "MetaStock";
  static NvMetaStockServer* TheServer() { return GetDriverServer(); }
  static NvMetaStockDatabase* FindDatabase(const char*, const char* d) { return FindFolder(d); }
  static NvMetaStockTable* FindTable(const char*, const char* d, const char* t) { return FindSecurity(d, t); }
  static NvMetaStockTable* ReadyTable(const char*, const char* d, const char* t) { return LoadedTable(d, t); }
  static NvMetaStockTable* WritableTable(const char*, const char* d, const char* t) { return EditableTable(d, t); }
  // A read writes no more values than the range has records.
  static int ReadCount(NvMetaStockTable& table, double from, double to, int count) {
    return std::min(count, table.NumRecordsInRange(from, to));
  }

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
    if (!database) return 1;
    char path[kMaxName + 1];
    CopyBounded(path, *database ? database : GetProfileString("", kRecentDirectory).c_str(), sizeof path);
    if (!NvPromptOpenPath(owner, kChooseFolderTitle, nullptr, NV_PATH_FOLDER, path, sizeof path)) return 0;
    const std::string chosen = AppendSlash(path);
    NvCopyName(database, size, chosen.c_str());
    WriteProfileString("", kRecentDirectory, chosen.c_str());
    return 1;
  }

  // A long name may fill its whole EMASTER field: a buffer of this size holds it with its terminator.
  static int MaxTableName(const char*, const char*) { return int(kLongNameLength) + 1; }
  // -1 for an unknown database or table, as everywhere in the driver interface.
  static int OpenTable(const char*, const char* database, const char* table) {
    NvMetaStockDatabase* db = FindFolder(database);
    if (!db || !table || db->IndexOf(table) < 0) return -1;
    return db->OpenTable(table);
  }
  static int CloseTable(const char*, const char* database, const char* table) {
    NvMetaStockServer* server = GetDriverServer();
    if (!server || !database) return -1;
    if (!table) return server->CloseFolder(database);
    NvMetaStockDatabase* db = FindFolder(database);
    const int position = db ? db->IndexOf(table) : -1;
    if (position < 0) return -1;
    return db->SaveTable(position) ? 1 : 0;
  }
  static int CreateTable(const char*, const char* database, const char* table) {
    if (!FindFolder(database)) return -1;
    NvMetaStockDatabase* db = WritableDatabase(database, table);
    return db && table ? db->CreateTable(table) : 0;
  }
  static int DeleteTable(const char*, const char* database, const char* table) {
    if (!FindFolder(database)) return -1;
    NvMetaStockDatabase* db = WritableDatabase(database, table);
    return db && table ? db->DeleteTable(table) : 0;
  }

  static int SetDates(const char*, const char* d, const char* t, double from, double to, double* dates, int count) {
    NvMetaStockTable* table = EditableTable(d, t);
    if (!table || !HasRoomFor(d, t, *table, count - table->NumRecordsInRange(from, to))) return 0;
    return table->SetDates(from, to, dates, count);
  }
  static int SetColumn(const char*, const char* d, const char* t, const char* column, double from, double to,
                       double* values, int count) {
    NvMetaStockTable* table = EditableTable(d, t);
    if (!table || !values) return 0;
    const int n = ReadCount(*table, from, to, count);
    return StorableValues(d, t, values, n) ? table->SetColumn(column, from, to, values, n) : 0;
  }
  static int CreateColumn(const char*, const char* d, const char* t, const char* column) {
    NvMetaStockTable* table = EditableTable(d, t);
    return table ? table->CreateColumn(column) : 0;
  }

  static int SetRecord(const char*, const char* d, const char* t, double date, double* values, int count) {
    NvMetaStockTable* table = EditableTable(d, t);
    if (!table || !values) return 0;
    return StorableValues(d, t, values, std::min(count, table->NumColumns())) ? table->SetRecord(date, values, count)
                                                                              : 0;
  }
  static int CreateRecord(const char*, const char* d, const char* t, double date) {
    NvMetaStockTable* table = EditableTable(d, t);
    return table && HasRoomFor(d, t, *table, 1) ? table->CreateRecord(date) : -1;
  }

  static int GetCommentText(const char*, const char* d, const char* t, const char* comment, char* text, int size) {
    NvMetaStockTable* table = FindSecurity(d, t);
    if (!table || !comment || !text || size < 1) return 0;
    text[0] = '\0';
    if (size < 20) return 0;
    std::string value;
    const bool dateComment = std::strcmp(comment, "FirstDateTime") == 0 || std::strcmp(comment, "LastDateTime") == 0;
    if (dateComment || std::strcmp(comment, "NumberOfColumns") == 0) {
      if (!dateComment) {
        value = std::to_string(unsigned(table->NumColumns()));
      } else {
        const double date = comment[0] == 'F' ? table->FirstDate() : table->LastDate();
        if (IsValidDate(date)) value = LocalDateText(date);
      }
    } else if (const char* stored = table->GetComment(comment)) {
      value = stored;
    }
    CopyBounded(text, value.c_str(), unsigned(size));
    return text[0] ? 1 : 0;
  }
  static int SetCommentText(const char*, const char* d, const char* t, const char* comment, const char* text) {
    NvMetaStockTable* table = FindSecurity(d, t);
    // An empty comment reads as absent here, so removing one empties it.
    if (!table || !WritableDatabase(d, t) || table->OverCapacity() || !table->SetComment(comment, text ? text : ""))
      return 0;
    table->SetCommentsChanged(true);  // saved with the table even when its data did not change
    return 1;
  }
};

}  // namespace

NV_EXPORT_READ_INTERFACE(MetaStockExports)
NV_EXPORT_WRITE_INTERFACE(MetaStockExports)
