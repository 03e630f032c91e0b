// QuotesPlusDrv: the read-only data driver over the QuotesPlus quote program, reached through its
// automation objects. One server, "QuotesPlus"; its databases are symbol lists, its tables the
// securities, read live from QuotesPlus on every call.
#include "drivers/framework/core/NvExportMacros.h"
#include "drivers/quotesplus/NvQuotesPlusServer.h"
#include "drivers/quotesplus/QuotesPlusLists.h"
#include "platform/com/Client.h"
#include "platform/registry/ModuleFile.h"
#include "platform/registry/Profile.h"

#include <cstring>
#include <limits>
#include <memory>

using namespace nvcom;

namespace {

// The one server name the driver answers to; GetServerName hands it out for index 0 only.
constexpr const char* kServerName = "QuotesPlus";
// The profile key the application object sets as soon as it is built.
constexpr const char* kRegistryKey = "Norvale\\Tessel Server\\Version 1.0\\DB Drivers\\QuotesPlus";
// The buffer size reported for every name and comment text: servers, databases, tables, columns
// and comments alike.
constexpr int kMaxName = 260;
// The date answered for an unknown table; as infinity it compares above every real date.
constexpr double kMissing = std::numeric_limits<double>::infinity();
// The comment names in the order GetCommentName lists them; NumComments and the index check in
// GetCommentName both use the same count of 3.
constexpr const char* kComments[] = {"Symbol", "Frame", "Exchange"};
// Dispatch ids on the company object: 7 is invoked as a method that returns the exchange text, and
// 1 is the property set to the symbol before that call.
constexpr DISPID kExchangeId = 7;
constexpr DISPID kCompanySymbolId = 1;

// The driver's application object, made when the module loads: it enters the loading thread's
// apartment for the automation calls, which run on that thread, and holds the only server.
class CQuotesPlusApp {
 public:
  // Declaration order makes CoInitialize run before the server is built; oleStarted_ is true only
  // when CoInitialize succeeded (S_OK or S_FALSE), so the destructor balances exactly that call.
  CQuotesPlusApp() : oleStarted_(SUCCEEDED(CoInitialize(nullptr))), server_(std::make_unique<NvQuotesPlusServer>()) {
    SetRegistryKey(kRegistryKey);
  }
  // Members are destroyed after the body runs, so without the explicit reset the server would
  // outlive CoUninitialize.
  ~CQuotesPlusApp() {
    server_.reset();  // releases QuotesPlus's objects inside the apartment
    if (oleStarted_) CoUninitialize();
  }
  NvQuotesPlusServer* Server() { return server_.get(); }

 private:
  bool oleStarted_;
  std::unique_ptr<NvQuotesPlusServer> server_;
};

// Built while the module loads and destroyed when it unloads; GetDriverServer hands out the server
// it owns.
CQuotesPlusApp theApp;

// Null when the application holds no server; otherwise the server resolves the list name and the
// security name.
NvQuotesPlusTable* FindTable(const char* database, const char* table) {
  NvQuotesPlusServer* server = GetDriverServer();
  return server ? server->FindTable(database, table) : nullptr;
}

// A null database name also gives null, so the server's Find is never called with one.
NvQuotesPlusDB* FindDatabase(const char* database) {
  NvQuotesPlusServer* server = GetDriverServer();
  return server && database ? server->Find(database) : nullptr;
}

// No null check here: every caller runs it only after FindTable has found a table, and that needs
// a server.
COleDispatchDriver& Price() { return GetDriverServer()->Price(); }

struct QuotesPlusExports {
  static const char* ModuleName() {
    static const std::string title = nvreg::CurrentModuleTitle();
    return title.c_str();
  }
  static int MaxServerName() { return kMaxName; }
  static int NumServers() { return 1; }
  // Only index 0 has a name; any other index passes null to NvCopyName.
  static int GetServerName(int index, char* name, int size) {
    return NvCopyName(name, size, index == 0 ? kServerName : nullptr);
  }
  // The server name argument is ignored because there is only one server.
  static int OpenServer(const char*) {
    NvQuotesPlusServer* server = GetDriverServer();
    return server ? server->Open() : 0;
  }
  static int CloseServer(const char*) {
    NvQuotesPlusServer* server = GetDriverServer();
    return server ? server->Close() : 0;
  }

  static int MaxDatabaseName(const char*) { return kMaxName; }
  static int NumDatabases(const char*) {
    NvQuotesPlusServer* server = GetDriverServer();
    return server ? server->NumDatabases() : 0;
  }
  static int GetDatabaseName(const char*, int index, char* name, int size) {
    NvQuotesPlusServer* server = GetDriverServer();
    // When there is no server or no name for the index, a null name goes on to NvCopyName.
    const std::string* text = server ? server->DatabaseName(index) : nullptr;
    return NvCopyName(name, size, text ? text->c_str() : nullptr);
  }
  static int OpenDatabase(const char*, const char* database) {
    NvQuotesPlusServer* server = GetDriverServer();
    return server && database ? server->OpenList(database) : 0;
  }
  // Nothing is released on closing: any name answers 1.
  static int CloseDatabase(const char*, const char*) { return 1; }

  static int MaxTableName(const char*, const char*) { return kMaxName; }
  // Counts answer -1 for an unknown database, while the reads below answer 0.
  static int NumTables(const char*, const char* database) {
    NvQuotesPlusDB* list = FindDatabase(database);
    return list ? list->NumTables() : -1;
  }
  static int GetTableName(const char*, const char* database, int index, char* name, int size) {
    NvQuotesPlusDB* list = FindDatabase(database);
    const std::string* text = list ? list->TableName(index) : nullptr;
    return NvCopyName(name, size, text ? text->c_str() : nullptr);
  }
  // Securities are read live and nothing is held open, so opening and closing only check that the
  // table is known: 1 if it is, -1 if not.
  static int OpenTable(const char*, const char* d, const char* t) { return FindTable(d, t) ? 1 : -1; }
  static int CloseTable(const char*, const char* d, const char* t) { return FindTable(d, t) ? 1 : -1; }

  static double FirstDateTime(const char*, const char* d, const char* t) {
    NvQuotesPlusTable* table = FindTable(d, t);
    return table ? table->FirstDate(Price()) : kMissing;
  }
  static double LastDateTime(const char*, const char* d, const char* t) {
    NvQuotesPlusTable* table = FindTable(d, t);
    return table ? table->LastDate(Price()) : kMissing;
  }
  // Answers 1 as soon as the table and the buffer exist, even if the range holds no rows; the
  // table writes at most count values.
  static int GetDates(const char*, const char* d, const char* t, double from, double to, double* dates, int count) {
    NvQuotesPlusTable* table = FindTable(d, t);
    if (!table || !dates) return 0;
    table->GetDates(Price(), from, to, dates, count);
    return 1;
  }

  static int MaxColumnName(const char*, const char*, const char*) { return kMaxName; }
  static int NumColumns(const char*, const char* d, const char* t) {
    return FindTable(d, t) ? NvQuotesPlusTable::kNumColumns : -1;
  }
  static int GetColumnName(const char*, const char* d, const char* t, int index, char* name, int size) {
    return NvCopyName(name, size, FindTable(d, t) ? NvQuotesPlusTable::ColumnName(index) : nullptr);
  }
  static int GetColumn(const char*, const char* d, const char* t, const char* column, double from, double to,
                       double* values, int count) {
    NvQuotesPlusTable* table = FindTable(d, t);
    // ColumnId matches exact case, so "close" gives 0 and the call answers 0 before any read.
    const DISPID id = NvQuotesPlusTable::ColumnId(column);
    if (!table || !id || !values) return 0;
    table->GetColumn(Price(), id, from, to, values, count);
    return 1;
  }

  static int NumRecords(const char*, const char* d, const char* t, double from, double to) {
    NvQuotesPlusTable* table = FindTable(d, t);
    return table ? table->NumRecords(Price(), from, to) : -1;
  }
  static double GetRecordDate(const char*, const char* d, const char* t, int index) {
    NvQuotesPlusTable* table = FindTable(d, t);
    return table ? table->GetRecordDate(Price(), index) : kMissing;
  }
  static int GetRecord(const char*, const char* d, const char* t, double date, double* values, int count) {
    NvQuotesPlusTable* table = FindTable(d, t);
    return table && values ? table->GetRecord(Price(), date, values, count) : 0;
  }

  static int NumComments(const char*, const char* d, const char* t) { return FindTable(d, t) ? 3 : 0; }
  static int MaxCommentText(const char*, const char*, const char*) { return kMaxName; }
  static int GetCommentName(const char*, const char* d, const char* t, int index, char* name, int size) {
    // Indexes outside 0..2 give a null name instead of reading past kComments.
    const bool valid = FindTable(d, t) && index >= 0 && index < 3;
    return NvCopyName(name, size, valid ? kComments[index] : nullptr);
  }
  static int GetCommentText(const char*, const char* d, const char* t, const char* comment, char* text, int size) {
    NvQuotesPlusTable* table = FindTable(d, t);
    if (!table || !comment) return NvCopyName(text, size, nullptr);
    std::string value;
    if (std::strcmp(comment, "Symbol") == 0) {
      // The trimmed symbol is shown; the company object below is given the symbol as stored.
      value = TrimWhiteSpace(table->Symbol());
    } else if (std::strcmp(comment, "Frame") == 0) {
      value = "Day";
    } else if (std::strcmp(comment, "Exchange") == 0) {
      // The company object answers for the symbol last set on it, so the property must be set
      // before the method asks for the exchange.
      COleDispatchDriver& company = GetDriverServer()->Company();
      company.SetProperty(kCompanySymbolId, table->Symbol());
      company.InvokeHelper(kExchangeId, DISPATCH_METHOD, VT_BSTR, &value);
      value = TrimWhiteSpace(value);
    } else {
      // Any other comment name gives a null text.
      return NvCopyName(text, size, nullptr);
    }
    return NvCopyName(text, size, value.c_str());
  }
};

}  // namespace

// Defined outside the unnamed namespace so other files can link to it; it returns the server that
// theApp owns.
NvQuotesPlusServer* GetDriverServer() { return theApp.Server(); }

NV_EXPORT_READ_INTERFACE(QuotesPlusExports)
