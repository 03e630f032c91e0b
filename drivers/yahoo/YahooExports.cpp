// Yahoo.so: the read side of the driver interface over the Yahoo server. One server, "Yahoo";
// the catalog's exchanges are its databases and their companies its tables.
#include "common/ModulePath.h"
#include "drivers/framework/core/NvExportMacros.h"
#include "drivers/framework/core/NvSingleServerExports.h"
#include "drivers/yahoo/NvYahooServer.h"
#include "drivers/yahoo/YahooApp.h"
#include "drivers/yahoo/YahooSettings.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

namespace {

// MaxColumnName reports this value and GetColumnName trims to it, so the reported limit matches
// the names handed out.
constexpr int kMaxColumnName = 30;

// An empty optional reaches NvCopyName as a null name.
int CopyText(char* buffer, int size, const std::optional<std::string>& text) {
  return NvCopyName(buffer, size, text ? text->c_str() : nullptr);
}

struct YahooExports : NvSingleServerExports<YahooExports> {
  static constexpr const char* kServerName = "Yahoo";
  static NvYahooServer* TheServer() { return GetDriverServer(); }
  // The one server answers to its own name only.
  static NvYahooServer* FindServer(const char* server) {
    // A null name, or any name that is not exactly "Yahoo", finds no server.
    return server && std::strcmp(server, kServerName) == 0 ? TheServer() : nullptr;
  }
  // The company's series, refreshed for [from, to]; null when a step fails.
  static NvTimeSeriesDaoTable* Refreshed(const char* server, const char* exchange, const char* company, double from,
                                         double to) {
    NvYahooServer* s = FindServer(server);
    return s ? s->RefreshedSeries(exchange, company, from, to) : nullptr;
  }

  // The settings beside the driver are read on opening.
  static int OpenServer(const char* server) {
    NvYahooServer* s = FindServer(server);
    if (!s) return 0;
    // Settings are read only while the server is closed, so opening an open server again keeps its
    // current settings.
    if (!s->IsOpen()) s->SetSettings(yahoo::ReadSettings(GetModuleFolder()));
    return s->Open();
  }

  static int MaxTableName(const char*, const char*) { return 255; }
  static int GetTableName(const char* server, const char* exchange, int index, char* name, int size) {
    NvYahooDB* db = FindDatabase(server, exchange);
    return CopyText(name, size, db ? db->GetTableName(index) : std::nullopt);
  }
  // 1 when the company has records after its refresh.
  static int OpenTable(const char* server, const char* exchange, const char* company) {
    NvYahooServer* s = FindServer(server);
    // -1 means an unknown server or company, while 0 means the company exists but has no records
    // after the refresh.
    if (!s || !s->CompanyExists(exchange, company)) return -1;
    // kNvNoDate at both ends asks for a refresh with no explicit span.
    NvTimeSeriesDaoTable* series = Refreshed(server, exchange, company, kNvNoDate, kNvNoDate);
    return series && series->NumRecords() > 0 ? 1 : 0;
  }
  // Without a company, removes the exchange.
  static int CloseTable(const char* server, const char* exchange, const char* company) {
    NvYahooServer* s = FindServer(server);
    if (!s) return -1;
    // A call without a company removes the whole exchange and returns 0, whether or not the
    // exchange was known.
    if (!company) {
      if (exchange) s->RemoveDatabase(std::string(exchange));
      return 0;
    }
    // Only a series already in the cache can be closed; one that was never loaded gives -1.
    NvTimeSeriesDaoTable* series = s->FindCached(exchange, company);
    if (!series) return -1;
    series->Close();
    return 1;
  }

  static double FirstDateTime(const char* server, const char* exchange, const char* company) {
    NvYahooServer* s = FindServer(server);
    return s ? s->FirstDateTime(exchange, company) : kNvNoDate;
  }
  static double LastDateTime(const char* server, const char* exchange, const char* company) {
    NvYahooServer* s = FindServer(server);
    return s ? s->LastDateTime(exchange, company) : kNvNoDate;
  }
  static int GetDates(const char* server, const char* exchange, const char* company, double from, double to,
                      double* dates, int count) {
    // A null buffer skips the refresh and returns 0.
    NvTimeSeriesDaoTable* series = dates ? Refreshed(server, exchange, company, from, to) : nullptr;
    // The count is clamped to the records in [from, to], so the series is never asked for more
    // dates than it holds.
    return series ? series->GetDates(from, to, dates, std::min(count, series->NumRecords(from, to))) : 0;
  }

  static int MaxColumnName(const char*, const char*, const char*) { return kMaxColumnName; }
  static int NumColumns(const char* server, const char* exchange, const char* company) {
    NvYahooServer* s = FindServer(server);
    return s ? s->NumColumns(exchange, company) : -1;
  }
  static int GetColumnName(const char* server, const char* exchange, const char* company, int index, char* name,
                           int size) {
    NvYahooServer* s = FindServer(server);
    const auto column = s ? s->ColumnName(exchange, company, index) : std::nullopt;
    // The name is passed through NvNameWithin with kMaxColumnName before it is copied; a missing
    // column gives a null name.
    return NvCopyName(name, size, NvNameWithin(column ? &*column : nullptr, kMaxColumnName));
  }
  static int GetColumn(const char* server, const char* exchange, const char* company, const char* column, double from,
                       double to, double* values, int count) {
    NvTimeSeriesDaoTable* series = values ? Refreshed(server, exchange, company, from, to) : nullptr;
    return series ? series->GetColumn(column, from, to, values, std::min(count, series->NumRecords(from, to))) : 0;
  }
  static int NumRecords(const char* server, const char* exchange, const char* company, double from, double to) {
    NvYahooServer* s = FindServer(server);
    // No refresh happens here: the count comes from the cached series, opened if needed, and is 0
    // when nothing is cached.
    if (!s || !s->CompanyExists(exchange, company)) return -1;
    NvTimeSeriesDaoTable* series = s->FindCached(exchange, company);
    return series && series->Open() ? series->NumRecords(from, to) : 0;
  }
  static double GetRecordDate(const char* server, const char* exchange, const char* company, int index) {
    NvYahooServer* s = FindServer(server);
    // The index refers to the series refreshed up to today's date in UTC.
    NvTimeSeriesDaoTable* series = s ? Refreshed(server, exchange, company, kNvNoDate, s->TodayUtc()) : nullptr;
    return series ? series->GetRecordDate(index) : kNvNoDate;
  }
  static int GetRecord(const char* server, const char* exchange, const char* company, double date, double* values,
                       int count) {
    // The refresh covers only the requested date, as both ends of the span.
    NvTimeSeriesDaoTable* series = values ? Refreshed(server, exchange, company, date, date) : nullptr;
    return series ? series->GetRecord(date, values, count) : 0;
  }

  // The same fixed count is reported for every company, without any lookup.
  static int NumComments(const char*, const char*, const char*) { return NvYahooServer::kNumComments; }
  static int GetCommentName(const char*, const char*, const char*, int index, char* name, int size) {
    return NvCopyName(name, size, NvYahooServer::CommentName(index));
  }
  static int GetCommentText(const char* server, const char* exchange, const char* company, const char* comment,
                            char* text, int size) {
    NvYahooServer* s = FindServer(server);
    return CopyText(text, size, s ? s->GetCommentText(exchange, company, comment) : std::nullopt);
  }
};

}  // namespace

// The macro exports the static members of YahooExports as the driver's read interface.
NV_EXPORT_READ_INTERFACE(YahooExports)
