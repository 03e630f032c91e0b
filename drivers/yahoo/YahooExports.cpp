// Yahoo.so: the read side of the driver interface over the Yahoo server. One server, "Yahoo";
// the catalog's exchanges are its databases and their companies its tables.
#include "common/ModulePath.h"
#include "drivers/framework/core/NvExportMacros.h"
#include "drivers/yahoo/NvYahooServer.h"
#include "drivers/yahoo/YahooApp.h"
#include "drivers/yahoo/YahooSettings.h"
#include "platform/registry/ModuleFile.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <string>

namespace {

constexpr const char* kServerName = "Yahoo";
constexpr double kNoDate = std::numeric_limits<double>::infinity();
constexpr std::array<const char*, 6> kCommentNames = {"Symbol",  "Frame",       "Exchange",
                                                      "Country", "Full Symbol", "Suffix"};
constexpr int kMaxColumnName = 30;
constexpr std::array<const char*, 5> kFixedColumns = {"Open", "High", "Low", "Close", "Volume"};

NvYahooServer* ServerNamed(const char* server) {
  return server && std::strcmp(server, kServerName) == 0 ? GetDriverServer() : nullptr;
}

NvYahooDB* Exchange(const char* server, const char* exchange) {
  NvYahooServer* s = ServerNamed(server);
  return s && exchange ? s->Find(exchange) : nullptr;
}

// The company's series, refreshed for [from, to]; null when a step fails.
NvTimeSeriesDaoTable* Refreshed(const char* server, const char* exchange, const char* company, double from, double to) {
  NvYahooServer* s = ServerNamed(server);
  if (!s || !s->EnsureCached(exchange, company) || !s->Refresh(exchange, company, from, to)) return nullptr;
  return s->FindCached(exchange, company);
}

int CopyText(char* buffer, int size, const std::optional<std::string>& text) {
  return NvCopyName(buffer, size, text ? text->c_str() : nullptr);
}

struct YahooExports {
  static const char* ModuleName() {
    static const std::string title = nvreg::CurrentModuleTitle();
    return title.c_str();
  }
  static int MaxServerName() { return 260; }
  static int NumServers() { return 1; }
  static int GetServerName(int index, char* name, int size) {
    return NvCopyName(name, size, index == 0 ? kServerName : nullptr);
  }
  static int OpenServer(const char* server) {
    NvYahooServer* s = ServerNamed(server);
    if (!s) return 0;
    if (!s->IsOpen()) s->SetSettings(yahoo::ReadSettings(GetModuleFolder()));
    return s->Open();
  }
  static int CloseServer(const char* server) {
    NvYahooServer* s = ServerNamed(server);
    return s ? s->Close() : 0;
  }

  static int MaxDatabaseName(const char*) { return 260; }
  static int NumDatabases(const char* server) {
    NvYahooServer* s = ServerNamed(server);
    return s ? s->NumDatabases() : 0;
  }
  static int GetDatabaseName(const char* server, int index, char* name, int size) {
    NvYahooServer* s = ServerNamed(server);
    const std::string* text = s ? s->DatabaseName(index) : nullptr;
    return NvCopyName(name, size, text ? text->c_str() : nullptr);
  }
  static int OpenDatabase(const char* server, const char* exchange) {
    NvYahooDB* db = Exchange(server, exchange);
    return db ? db->Open() : 0;
  }
  static int CloseDatabase(const char* server, const char* exchange) {
    NvYahooDB* db = Exchange(server, exchange);
    return db ? db->Close() : 0;
  }

  static int MaxTableName(const char*, const char*) { return 255; }
  static int NumTables(const char* server, const char* exchange) {
    NvYahooDB* db = Exchange(server, exchange);
    return db ? db->NumTables() : -1;
  }
  static int GetTableName(const char* server, const char* exchange, int index, char* name, int size) {
    NvYahooDB* db = Exchange(server, exchange);
    return CopyText(name, size, db ? db->GetTableName(index) : std::nullopt);
  }
  static int OpenTable(const char* server, const char* exchange, const char* company) {
    NvYahooServer* s = ServerNamed(server);
    if (!s || !s->CompanyExists(exchange, company)) return -1;
    NvTimeSeriesDaoTable* series = Refreshed(server, exchange, company, kNoDate, kNoDate);
    return series && series->NumRecords() > 0 ? 1 : 0;
  }
  static int CloseTable(const char* server, const char* exchange, const char* company) {
    NvYahooServer* s = ServerNamed(server);
    if (!s) return -1;
    if (!company) {
      if (exchange) s->RemoveDatabase(std::string(exchange));
      return 0;
    }
    NvTimeSeriesDaoTable* series = s->FindCached(exchange, company);
    if (!series) return -1;
    series->Close();
    return 1;
  }

  static double FirstDateTime(const char* server, const char* exchange, const char* company) {
    NvYahooServer* s = ServerNamed(server);
    return s ? s->FirstDateTime(exchange, company) : kNoDate;
  }
  static double LastDateTime(const char* server, const char* exchange, const char* company) {
    NvYahooServer* s = ServerNamed(server);
    return s ? s->LastDateTime(exchange, company) : kNoDate;
  }
  static int GetDates(const char* server, const char* exchange, const char* company, double from, double to,
                      double* dates, int count) {
    NvTimeSeriesDaoTable* series = dates ? Refreshed(server, exchange, company, from, to) : nullptr;
    return series ? series->GetDates(from, to, dates, std::min(count, series->NumRecords(from, to))) : 0;
  }

  static int MaxColumnName(const char*, const char*, const char*) { return kMaxColumnName; }
  static int NumColumns(const char* server, const char* exchange, const char* company) {
    NvYahooServer* s = ServerNamed(server);
    if (!s || !s->CompanyExists(exchange, company)) return -1;
    NvTimeSeriesDaoTable* series = s->FindCached(exchange, company);
    return series ? series->NumColumns() : int(kFixedColumns.size());
  }
  static int GetColumnName(const char* server, const char* exchange, const char* company, int index, char* name,
                           int size) {
    NvYahooServer* s = ServerNamed(server);
    if (!s || !s->CompanyExists(exchange, company)) return NvCopyName(name, size, nullptr);
    if (NvTimeSeriesDaoTable* series = s->FindCached(exchange, company)) {
      const auto column = series->GetColumnName(index);
      return NvCopyName(name, size, NvNameWithin(column ? &*column : nullptr, kMaxColumnName));
    }
    const bool fixed = index >= 0 && index < int(kFixedColumns.size());
    return NvCopyName(name, size, fixed ? kFixedColumns[std::size_t(index)] : nullptr);
  }
  static int GetColumn(const char* server, const char* exchange, const char* company, const char* column, double from,
                       double to, double* values, int count) {
    NvTimeSeriesDaoTable* series = values ? Refreshed(server, exchange, company, from, to) : nullptr;
    return series ? series->GetColumn(column, from, to, values, std::min(count, series->NumRecords(from, to))) : 0;
  }
  static int NumRecords(const char* server, const char* exchange, const char* company, double from, double to) {
    NvYahooServer* s = ServerNamed(server);
    if (!s || !s->CompanyExists(exchange, company)) return -1;
    NvTimeSeriesDaoTable* series = s->FindCached(exchange, company);
    return series && series->Open() ? series->NumRecords(from, to) : 0;
  }
  static double GetRecordDate(const char* server, const char* exchange, const char* company, int index) {
    NvYahooServer* s = ServerNamed(server);
    NvTimeSeriesDaoTable* series = s ? Refreshed(server, exchange, company, kNoDate, s->TodayUtc()) : nullptr;
    return series ? series->GetRecordDate(index) : kNoDate;
  }
  static int GetRecord(const char* server, const char* exchange, const char* company, double date, double* values,
                       int count) {
    NvTimeSeriesDaoTable* series = values ? Refreshed(server, exchange, company, date, date) : nullptr;
    return series ? series->GetRecord(date, values, count) : 0;
  }

  static int NumComments(const char*, const char*, const char*) { return int(kCommentNames.size()); }
  static int MaxCommentText(const char*, const char*, const char*) { return 260; }
  static int GetCommentName(const char*, const char*, const char*, int index, char* name, int size) {
    const bool known = index >= 0 && index < int(kCommentNames.size());
    return NvCopyName(name, size, known ? kCommentNames[std::size_t(index)] : nullptr);
  }
  static int GetCommentText(const char* server, const char* exchange, const char* company, const char* comment,
                            char* text, int size) {
    NvYahooServer* s = ServerNamed(server);
    return CopyText(text, size, s ? s->GetCommentText(exchange, company, comment) : std::nullopt);
  }
};

}  // namespace

NV_EXPORT_READ_INTERFACE(YahooExports)
