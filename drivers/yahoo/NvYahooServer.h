// The Yahoo server: the exchanges of the catalog as databases, their companies as tables, and the
// quote cache, a DAO time-series store with one series per company that was read. Every read of a
// company first brings its cached series up to date (EnsureCached, Refresh) by downloading the
// missing days, and is then answered from the cache.
//
// Refresh policy: the earlier history is fetched until the series is marked "FullLoaded"; newer
// days at most once per UTC day, as recorded by "LastTimeLoaded" (an ISO date). A download is
// imported whole, in one transaction, or not at all.
#pragma once

#include "drivers/framework/dao/NvTimeSeriesDaoDB.h"
#include "drivers/framework/dataserver/NvVDataServer.h"
#include "drivers/yahoo/NvYahooDB.h"
#include "drivers/yahoo/YahooSettings.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class NvDaoTable;
struct QuoteBody;

class NvYahooServer : public NvVDataServer<NvYahooDB> {
 public:
  // The current UTC time as an OLE date.
  using Clock = std::function<double()>;
  explicit NvYahooServer(Clock clock);
  ~NvYahooServer() override;

  // Used by the next Open and by every download.
  void SetSettings(yahoo::Settings settings) { settings_ = std::move(settings); }
  const yahoo::Settings& Settings() const { return settings_; }

  // Adds the exchange with its catalog table, creating the table when it is missing; 0 (and the
  // exchange left out) when the table can be neither opened nor created.
  int AddDatabase(const std::string& name) override;
  // Opens the catalog, lists its exchanges and opens the cache (created when missing). 1 when open
  // already. When the catalog or the cache cannot be opened everything is closed again and 0 returned,
  // so that the next Open tries again.
  int Open();
  // Drops the exchanges and closes the cache and the catalog; 1.
  int Close();
  bool IsOpen() const { return open_; }

  // Today at midnight, from the UTC calendar date of the clock.
  double TodayUtc() const;

  bool CompanyExists(const char* exchange, const char* company);
  // The columns of a company: those of its cached series, else the five a download gives ("Open",
  // "High", "Low", "Close", "Volume"). -1 or nothing for an unknown company or column.
  int NumColumns(const char* exchange, const char* company);
  std::optional<std::string> ColumnName(const char* exchange, const char* company, int index);
  // The six comments of a company ("Symbol", "Frame", "Exchange", "Country", "Full Symbol",
  // "Suffix"); nothing for another name, an unknown company or an empty text.
  static constexpr int kNumComments = 6;
  // The comment name at index, or null outside 0 .. kNumComments - 1.
  static const char* CommentName(int index);
  std::optional<std::string> GetCommentText(const char* exchange, const char* company, const char* comment);
  // The company's "Full Symbol" with every "." as "_"; nothing without a symbol.
  std::optional<std::string> CacheTableName(const char* exchange, const char* company);
  // The company's cached series, or null.
  NvTimeSeriesDaoTable* FindCached(const char* exchange, const char* company);

  // The company's cached series, refreshed for [from, to] (EnsureCached, Refresh); null when a
  // step fails.
  NvTimeSeriesDaoTable* RefreshedSeries(const char* exchange, const char* company, double from, double to);
  // Creates and opens the company's cached series and downloads up to today unless that was done
  // today (the download's result is not used); 0 without a symbol or when the series fails.
  int EnsureCached(const char* exchange, const char* company);
  // Downloads what [from, to] (+infinity: the whole history, up to today) lacks in the cache.
  // Without a quote host nothing is downloaded and the cache answers as it is (1).
  int Refresh(const char* exchange, const char* company, double from, double to);
  // Downloads [from, to] (from +infinity: from 30 December 1899; to +infinity: today) into the
  // cache. 0, with a log line and the cache unchanged, when anything fails or no host is set.
  int Download(const char* exchange, const char* company, double from, double to);

  // First cached date once the whole history is cached, else +infinity.
  double FirstDateTime(const char* exchange, const char* company);
  // Last cached date, or +infinity.
  double LastDateTime(const char* exchange, const char* company);

  NvTimeSeriesDaoDB& Cache() { return *cache_; }

 private:
  std::optional<std::string> ExchangeField(const char* exchange, const char* field);
  // The refresh marks of a cached series, kept in its comments.
  bool IsLoadedToday(const std::string& series);
  bool SetLoadedToday(const std::string& series, double date);
  bool IsFullLoaded(const std::string& series);
  bool SetFullLoaded(const std::string& series);
  bool Import(NvTimeSeriesDaoTable& series, const QuoteBody& body, bool fullLoaded, bool loadedToday,
              std::string* error);
  bool WriteBody(NvTimeSeriesDaoTable& series, const QuoteBody& body);

  Clock clock_;
  yahoo::Settings settings_;
  bool open_ = false;
  bool hostMissingLogged_ = false;
  std::unique_ptr<dao::Database> catalog_;
  std::unique_ptr<NvDaoTable> exchanges_;
  std::unique_ptr<NvTimeSeriesDaoDB> cache_;
};
