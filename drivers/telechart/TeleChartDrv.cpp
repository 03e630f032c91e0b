// TeleChartDrv: the read-only data driver over the TeleChart developer component. One server,
// "TeleChart", with one database, "All symbols"; each table is one security, whose daily bars are
// read into memory on first use.
#include "drivers/framework/core/NvExportMacros.h"
#include "drivers/telechart/NvTeleChartServer.h"
#include "platform/com/Client.h"
#include "platform/registry/ModuleFile.h"
#include "platform/registry/Profile.h"

#include <limits>
#include <memory>

namespace {

constexpr const char* kServerName = "TeleChart";
constexpr const char* kRegistryKey = "Norvale\\Tessel Server\\Version 1.0\\DB Drivers\\TeleChart";
constexpr int kMaxName = 260;
constexpr double kMissing = std::numeric_limits<double>::infinity();

// The driver's application object, made when the module loads: it enters the loading thread's
// apartment for the automation calls, which run on that thread, and holds the only server.
class CTeleChartApp {
 public:
  CTeleChartApp()
      : oleStarted_(nvcom::SUCCEEDED(nvcom::CoInitialize(nullptr))), server_(std::make_unique<NvTeleChartServer>()) {
    SetRegistryKey(kRegistryKey);
  }
  ~CTeleChartApp() {
    server_.reset();  // releases the component inside the apartment
    if (oleStarted_) nvcom::CoUninitialize();
  }
  NvTeleChartServer* Server() { return server_.get(); }

 private:
  bool oleStarted_;
  std::unique_ptr<NvTeleChartServer> server_;
};

CTeleChartApp theApp;

NvTeleChartDB* FindDatabase(const char* database) {
  NvTeleChartServer* server = GetDriverServer();
  return server && database ? server->Find(database) : nullptr;
}

NvTeleChartTable* FindTable(const char* database, const char* table) {
  NvTeleChartDB* db = FindDatabase(database);
  return db ? db->Find(table) : nullptr;
}

// The table, with its bars loaded; null when unknown or it cannot be loaded.
NvTeleChartTable* LoadedTable(const char* database, const char* table) {
  NvTeleChartTable* t = FindTable(database, table);
  return t && t->Load() ? t : nullptr;
}

struct TeleChartExports {
  static const char* ModuleName() {
    static const std::string title = nvreg::CurrentModuleTitle();
    return title.c_str();
  }
  static int MaxServerName() { return kMaxName; }
  static int NumServers() { return 1; }
  static int GetServerName(int index, char* name, int size) {
    return NvCopyName(name, size, index == 0 ? kServerName : nullptr);
  }
  static int OpenServer(const char*) {
    NvTeleChartServer* server = GetDriverServer();
    return server ? server->Open() : 0;
  }
  static int CloseServer(const char*) {
    NvTeleChartServer* server = GetDriverServer();
    return server ? server->Close() : 0;
  }

  static int MaxDatabaseName(const char*) { return kMaxName; }
  static int NumDatabases(const char*) {
    NvTeleChartServer* server = GetDriverServer();
    return server ? server->NumDatabases() : 0;
  }
  static int GetDatabaseName(const char*, int index, char* name, int size) {
    NvTeleChartServer* server = GetDriverServer();
    const std::string* text = server ? server->DatabaseName(index) : nullptr;
    return NvCopyName(name, size, text ? text->c_str() : nullptr);
  }
  // Nothing to open or close; a database that does not exist is not reported as opened.
  // The one database needs no opening or closing: any name answers 1.
  static int OpenDatabase(const char*, const char*) { return 1; }
  static int CloseDatabase(const char*, const char*) { return 1; }

  static int MaxTableName(const char*, const char*) { return kMaxName; }
  static int NumTables(const char*, const char* database) {
    NvTeleChartDB* db = FindDatabase(database);
    return db ? db->NumTables() : -1;
  }
  static int GetTableName(const char*, const char* database, int index, char* name, int size) {
    NvTeleChartDB* db = FindDatabase(database);
    const bool valid = db && index >= 0 && index < db->NumTables();
    return NvCopyName(name, size, valid ? db->TableAt(index).Name().c_str() : nullptr);
  }
  static int OpenTable(const char*, const char* d, const char* t) {
    NvTeleChartDB* db = FindDatabase(d);
    return db && t ? db->OpenTable(t) : -1;
  }
  static int CloseTable(const char*, const char* d, const char* t) {
    NvTeleChartDB* db = FindDatabase(d);
    return db && t ? db->CloseTable(t) : -1;
  }

  // The dates cached by the last load; a table never loaded has none.
  static double FirstDateTime(const char*, const char* d, const char* t) {
    NvTeleChartTable* table = FindTable(d, t);
    return table ? table->FirstDate() : kMissing;
  }
  static double LastDateTime(const char*, const char* d, const char* t) {
    NvTeleChartTable* table = FindTable(d, t);
    return table ? table->LastDate() : kMissing;
  }
  static int GetDates(const char*, const char* d, const char* t, double from, double to, double* dates, int count) {
    NvTeleChartTable* table = LoadedTable(d, t);
    return table && dates ? table->GetDates(from, to, dates, count) : 0;
  }

  static int MaxColumnName(const char*, const char*, const char*) { return kMaxName; }
  static int NumColumns(const char*, const char* d, const char* t) {
    NvTeleChartTable* table = FindTable(d, t);
    return table ? table->NumColumns() : -1;
  }
  static int GetColumnName(const char*, const char* d, const char* t, int index, char* name, int size) {
    NvTeleChartTable* table = FindTable(d, t);
    return NvCopyName(name, size, table ? table->GetColumnName(index) : nullptr);
  }
  static int GetColumn(const char*, const char* d, const char* t, const char* column, double from, double to,
                       double* values, int count) {
    NvTeleChartTable* table = LoadedTable(d, t);
    return table && column && values ? table->GetColumn(column, from, to, values, count) : 0;
  }

  static int NumRecords(const char*, const char* d, const char* t, double from, double to) {
    NvTeleChartTable* table = FindTable(d, t);
    return table ? table->NumRecordsInRange(from, to) : -1;
  }
  static double GetRecordDate(const char*, const char* d, const char* t, int index) {
    NvTeleChartTable* table = LoadedTable(d, t);
    return table ? table->GetRecordDate(index) : kMissing;
  }
  static int GetRecord(const char*, const char* d, const char* t, double date, double* values, int count) {
    NvTeleChartTable* table = LoadedTable(d, t);
    return table && values ? table->GetRecord(date, values, count) : 0;
  }

  static int NumComments(const char*, const char* d, const char* t) {
    NvTeleChartTable* table = FindTable(d, t);
    return table ? table->NumComments() : 0;
  }
  static int MaxCommentText(const char*, const char*, const char*) { return kMaxName; }
  static int GetCommentName(const char*, const char* d, const char* t, int index, char* name, int size) {
    NvTeleChartTable* table = FindTable(d, t);
    return NvCopyName(name, size, table ? table->GetCommentName(index) : nullptr);
  }
  static int GetCommentText(const char*, const char* d, const char* t, const char* comment, char* text, int size) {
    NvTeleChartTable* table = FindTable(d, t);
    return NvCopyName(text, size, table ? table->GetComment(comment) : nullptr);
  }
};

}  // namespace

NvTeleChartServer* GetDriverServer() { return theApp.Server(); }

NV_EXPORT_READ_INTERFACE(TeleChartExports)
