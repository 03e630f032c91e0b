/*
 * Serves the catalog's exchanges as databases and their companies as tables, and answers reads
 * from a DAO time-series cache that it fills by downloading quote CSV over HTTP. Open must run
 * first: it opens the catalog, lists the exchanges through AddDatabase and opens the cache, and
 * the cache lookups give nothing while the server is closed. A read runs EnsureCached and then
 * Refresh, which call Download for the missing spans. Download fetches, checks and parses the
 * body, and Import writes it through WriteBody together with the refresh marks in one cache
 * transaction. Dates are OLE day numbers.
 */
#include "drivers/yahoo/NvYahooServer.h"

#include "drivers/framework/dao/NvDaoTable.h"
#include "drivers/framework/util/DriverLog.h"
#include "drivers/yahoo/HttpGet.h"
#include "drivers/yahoo/QuoteCsv.h"
#include "drivers/yahoo/QuoteRequest.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoError.h"
#include "platform/oledate/OleDate.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Marks a missing date or value: an empty series reports its first and last date as this, a
// caller's from or to of +infinity means an open end, and a +infinity value in a row leaves the
// cached number alone.
constexpr double kNoDate = std::numeric_limits<double>::infinity();
// The earliest date Refresh asks for when the caller gives no start; a download that starts
// exactly here sets FullLoaded.
constexpr double kHistoryStart = 20000.0;  // 3 October 1954

// The columns of a company before its first download.
constexpr std::array<const char*, 5> kDownloadColumns = {"Open", "High", "Low", "Close", "Volume"};
// Indexed by CommentName, so this order is the order the comments are listed in; the array type
// ties its length to kNumComments.
constexpr std::array<const char*, NvYahooServer::kNumComments> kCommentNames = {"Symbol",  "Frame",       "Exchange",
                                                                                "Country", "Full Symbol", "Suffix"};

// Upper bound on the body size for each requested day, capped by kMaxBodyBytes; a three-day span
// allows 450 bytes.
constexpr double kBytesPerDay = 150;
constexpr double kMaxBodyBytes = 256.0 * 1024 * 1024;
// Comment fields on each cached series that hold the refresh marks; Open adds both to the cache
// when they are missing.
constexpr const char* kLastTimeLoaded = "LastTimeLoaded";
constexpr const char* kFullLoaded = "FullLoaded";

bool IsMissing(double date) { return date == kNoDate; }

// The rows in date order, one per date: a later line's numbers overwrite an earlier one's.
std::vector<QuoteRow> MergedByDate(std::vector<QuoteRow> rows) {
  // stable_sort keeps lines of the same date in body order, so the loop below lets the later line
  // win: two 15 March lines closing at 4.0 and then 4.25 merge to one row closing at 4.25.
  std::stable_sort(rows.begin(), rows.end(), [](const QuoteRow& a, const QuoteRow& b) { return a.date < b.date; });
  std::vector<QuoteRow> merged;
  for (QuoteRow& row : rows) {
    if (merged.empty() || merged.back().date != row.date) {
      merged.push_back(std::move(row));
      continue;
    }
    // A +infinity field of the later line keeps the earlier line's number.
    for (std::size_t i = 0; i < row.values.size(); ++i)
      if (row.values[i] != kNoDate) merged.back().values[i] = row.values[i];
  }
  return merged;
}

// Inserts rows of dates the series does not hold, in one block write.
bool AppendRows(NvTimeSeriesDaoTable& series, const std::vector<std::string>& columns,
                const std::vector<const QuoteRow*>& rows) {
  // Returns before rows.front() and rows.back() are read.
  if (rows.empty()) return true;
  std::string names = "Date";
  for (const std::string& column : columns) names += "," + column;
  const std::size_t n = rows.size();
  // Column-major block: first the n dates, then the n values of each column in turn. With two rows
  // and the columns Open and Close it is [d0, d1, Open0, Open1, Close0, Close1].
  std::vector<double> block(n * (columns.size() + 1));
  for (std::size_t i = 0; i < n; ++i) {
    block[i] = rows[i]->date;
    for (std::size_t j = 0; j < columns.size(); ++j) block[i + n * (j + 1)] = rows[i]->values[j];
  }
  // The span comes from the first and last row, so rows must be in date order, as MergedByDate
  // leaves them; the write counts only when SetData returns 1.
  return series.SetData(names.c_str(), rows.front()->date, rows.back()->date, block.data(), int(block.size())) == 1;
}

// An HTML or XHTML media type, whatever its parameters and letter case.
bool IsWebPage(const std::string& contentType) {
  // Drops the parameters after ';', lowercases and trims, so "Text/HTML; charset=utf-8" compares
  // as "text/html".
  std::string type = contentType.substr(0, contentType.find(';'));
  for (char& c : type) c = char(std::tolower(static_cast<unsigned char>(c)));
  // For a type of only blanks find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
  // string is erased.
  type.erase(type.find_last_not_of(" \t") + 1);
  type.erase(0, type.find_first_not_of(" \t"));
  return type == "text/html" || type == "application/xhtml+xml";
}

void Log(const std::string& line) { WriteStoredLogLine("Yahoo", line); }

}  // namespace

// catalog_ is declared before exchanges_, so it already exists when exchanges_ is bound to it.
NvYahooServer::NvYahooServer(Clock clock)
    : clock_(std::move(clock)),
      catalog_(std::make_unique<dao::Database>()),
      exchanges_(std::make_unique<NvDaoTable>(catalog_.get())),
      cache_(std::make_unique<NvTimeSeriesDaoDB>()) {}

NvYahooServer::~NvYahooServer() { Close(); }

// Flooring drops the time of day: 45366.5, noon on 15 March 2024, gives 45366.
double NvYahooServer::TodayUtc() const { return std::floor(clock_()); }

int NvYahooServer::AddDatabase(const std::string& name) {
  // When the base class does not add the name, nothing more is done.
  if (!NvVDataServer::AddDatabase(name)) return 0;
  NvYahooDB* db = Find(name);
  db->SetName(name);
  db->SetCatalog(catalog_.get());
  // An existing table is opened, a missing one created; either way the database is closed again,
  // so the exchange starts out closed and lists no tables until it is opened.
  if (db->Open() || db->CreateTable()) {
    db->Close();
    return 1;
  }
  // Neither worked, so the entry the base class added is taken out again.
  RemoveDatabase(name);
  return 0;
}

int NvYahooServer::Open() {
  // A second Open changes nothing, new settings included; they take effect only after Close.
  if (open_) return 1;
  try {
    catalog_->Open(settings_.catalogPath, false, false, "");
  } catch (const dao::DaoError& error) {
    Log("cannot open the catalog " + settings_.catalogPath + ": " + error.what());
    return 0;
  }
  // Without the Exchanges table nothing can be listed; Close undoes the catalog open, so the next
  // Open starts over.
  if (!exchanges_->Open("Exchanges")) {
    Log("the catalog has no table \"Exchanges\"");
    Close();
    return 0;
  }
  // Each row name is an exchange. A row without a name is skipped, and an exchange whose table
  // fails is logged and left out while the others still load.
  for (long i = 0, n = exchanges_->GetRowCount(); i < n; ++i)
    if (const auto name = exchanges_->GetRowName(int(i)); name && !AddDatabase(*name))
      Log("the exchange " + *name + " has no usable table");
  // The cache path is read at each Open, so the settings in force at Open choose the cache file.
  cache_->SetName(settings_.cachePath);
  // The refresh marks are written inside each download's transaction, so their fields exist first.
  if (!cache_->Open() || (cache_->FindCommentField(kFullLoaded) < 0 && !cache_->AddCommentField(kFullLoaded)) ||
      (cache_->FindCommentField(kLastTimeLoaded) < 0 && !cache_->AddCommentField(kLastTimeLoaded))) {
    Log("cannot open the cache " + settings_.cachePath);
    Close();
    return 0;
  }
  // Set only once the catalog, the exchanges and the cache are all in place; FindCached and
  // EnsureCached give nothing before.
  open_ = true;
  return 1;
}

int NvYahooServer::Close() {
  // Removing from the last index down keeps the lower indexes valid while entries go.
  for (int i = NumDatabases() - 1; i >= 0; --i) RemoveDatabase(i);
  // A fresh store object: the next Open lists the series of whatever file the settings then name.
  cache_ = std::make_unique<NvTimeSeriesDaoDB>();
  exchanges_->Close();
  // A DaoError from closing the catalog is swallowed, so Close always returns 1.
  try {
    catalog_->Close();
  } catch (const dao::DaoError&) {
  }
  open_ = false;
  return 1;
}

std::optional<std::string> NvYahooServer::ExchangeField(const char* exchange, const char* field) {
  // Only a listed exchange is read. An empty field counts as absent, so an exchange with an empty
  // Suffix gets a Full Symbol without a dot.
  if (!exchange || !Find(exchange)) return std::nullopt;
  std::optional<std::string> text = exchanges_->GetFieldText(exchange, field);
  if (text && text->empty()) return std::nullopt;
  return text;
}

bool NvYahooServer::CompanyExists(const char* exchange, const char* company) {
  NvYahooDB* db = exchange ? Find(exchange) : nullptr;
  return db && db->HasCompany(company);
}

int NvYahooServer::NumColumns(const char* exchange, const char* company) {
  // -1 covers an unknown exchange as well as an unknown company.
  if (!CompanyExists(exchange, company)) return -1;
  NvTimeSeriesDaoTable* series = FindCached(exchange, company);
  // Before the first download there is no series, so the five download columns are reported; after
  // it the series' own count is used, six after a body with Adj Close.
  return series ? series->NumColumns() : int(kDownloadColumns.size());
}

std::optional<std::string> NvYahooServer::ColumnName(const char* exchange, const char* company, int index) {
  if (!CompanyExists(exchange, company)) return std::nullopt;
  // Once a series exists it answers every index, out-of-range ones included.
  if (NvTimeSeriesDaoTable* series = FindCached(exchange, company)) return series->GetColumnName(index);
  if (index < 0 || index >= int(kDownloadColumns.size())) return std::nullopt;
  return kDownloadColumns[std::size_t(index)];
}

const char* NvYahooServer::CommentName(int index) {
  return index >= 0 && index < kNumComments ? kCommentNames[std::size_t(index)] : nullptr;
}

std::optional<std::string> NvYahooServer::GetCommentText(const char* exchange, const char* company,
                                                         const char* comment) {
  NvYahooDB* db = exchange ? Find(exchange) : nullptr;
  // The symbol is looked up first, so every comment, even Frame, is absent for a company without a
  // symbol.
  const std::optional<std::string> symbol = db ? db->GetSymbol(company) : std::nullopt;
  if (!symbol || !comment) return std::nullopt;
  if (std::strcmp(comment, "Symbol") == 0) return symbol;
  if (std::strcmp(comment, "Frame") == 0) return "Day";
  if (std::strcmp(comment, "Exchange") == 0) return ExchangeField(exchange, "Short");
  if (std::strcmp(comment, "Country") == 0) return ExchangeField(exchange, "Country");
  if (std::strcmp(comment, "Suffix") == 0) return ExchangeField(exchange, "Suffix");
  if (std::strcmp(comment, "Full Symbol") == 0) {
    const auto suffix = ExchangeField(exchange, "Suffix");
    // BT.A on an exchange with suffix L gives BT.A.L; with no suffix the bare symbol is returned.
    return suffix ? *symbol + "." + *suffix : *symbol;
  }
  return std::nullopt;
}

std::optional<std::string> NvYahooServer::CacheTableName(const char* exchange, const char* company) {
  std::optional<std::string> name = GetCommentText(exchange, company, "Full Symbol");
  // Only dots change: BT.A.L names the series BT_A_L, while "A&B C" stays as it is.
  if (name) std::replace(name->begin(), name->end(), '.', '_');
  return name;
}

NvTimeSeriesDaoTable* NvYahooServer::FindCached(const char* exchange, const char* company) {
  if (!open_) return nullptr;
  const auto name = CacheTableName(exchange, company);
  return name ? cache_->Find(*name) : nullptr;
}

bool NvYahooServer::IsLoadedToday(const std::string& series) {
  const auto text = cache_->GetCommentText(series.c_str(), kLastTimeLoaded);
  const auto date = text ? ole::FromIsoText(*text) : std::nullopt;
  // The mark is a midnight from TodayUtc, so a difference under one day means the same UTC date: a
  // stored 45366 against a today of 45367 differs by exactly 1, so not today.
  return date && std::fabs(TodayUtc() - *date) < 1;
}

bool NvYahooServer::IsFullLoaded(const std::string& series) {
  const auto text = cache_->GetCommentText(series.c_str(), kFullLoaded);
  // Any non-empty text counts; SetFullLoaded writes "ALL".
  return text && !text->empty();
}

bool NvYahooServer::SetLoadedToday(const std::string& series, double date) {
  return cache_->SetCommentText(series.c_str(), kLastTimeLoaded, ole::ToIsoText(date).c_str()) == 1;
}

bool NvYahooServer::SetFullLoaded(const std::string& series) {
  return cache_->SetCommentText(series.c_str(), kFullLoaded, "ALL") == 1;
}

NvTimeSeriesDaoTable* NvYahooServer::RefreshedSeries(const char* exchange, const char* company, double from,
                                                     double to) {
  // EnsureCached must run first, because it creates the series that Refresh and FindCached look
  // up.
  if (!EnsureCached(exchange, company) || !Refresh(exchange, company, from, to)) return nullptr;
  return FindCached(exchange, company);
}

int NvYahooServer::EnsureCached(const char* exchange, const char* company) {
  if (!open_) return 0;
  const auto name = CacheTableName(exchange, company);
  if (!name) return 0;
  NvTimeSeriesDaoTable* series = cache_->Find(*name);
  // A company read for the first time gets an empty series, which is looked up again after
  // creation because CreateSeries's result is not used.
  if (!series) {
    cache_->CreateSeries(*name);
    series = cache_->Find(*name);
    if (!series) return 0;
  }
  if (!series->Open()) return 0;
  // An empty series has LastDate +infinity, so the first read asks for the whole history and marks
  // it full loaded. The result is ignored: a failed download still returns 1 with an open series.
  if (!IsLoadedToday(*name)) Download(exchange, company, series->LastDate(), TodayUtc());
  return 1;
}

int NvYahooServer::Refresh(const char* exchange, const char* company, double from, double to) {
  NvTimeSeriesDaoTable* series = FindCached(exchange, company);
  if (!series || !series->Open()) return 0;
  if (settings_.host.empty()) return 1;  // no quote service: the cache is all there is
  const double first = series->FirstDate(), last = series->LastDate();
  // An empty series has no span to extend, so the caller's range goes to Download unchanged, and
  // the marks then follow that range.
  if (IsMissing(first) || IsMissing(last)) return Download(exchange, company, from, to);
  // Open ends are resolved here, from to kHistoryStart and to to today, so both gaps below have
  // finite bounds.
  const double f = IsMissing(from) ? kHistoryStart : from;
  const double t = IsMissing(to) ? TodayUtc() : to;
  const std::string name = series->Name();
  int result = 1;
  // The earlier gap [f, first] is fetched until the series is FullLoaded, and the boundary day is
  // asked again and merged. With 6–8 July 2009 cached (40000–40002), Refresh(39990, 40001)
  // downloads only [39990, 40000], because last 40002 is not before 40001.
  if (first > f && !IsFullLoaded(name)) {
    result = Download(exchange, company, f, first);
    // When the earlier gap fails, the newer one is not tried.
    if (!result) return 0;
  }
  // The newer gap runs from the last cached day to t, at most once per UTC day: last 14 March with
  // today 16 March asks for 14–16 March and marks the day.
  if (last < t && !IsLoadedToday(name)) return Download(exchange, company, last, t);
  return result;
}

int NvYahooServer::Download(const char* exchange, const char* company, double from, double to) {
  NvTimeSeriesDaoTable* series = FindCached(exchange, company);
  const auto symbol = GetCommentText(exchange, company, "Full Symbol");
  if (!series || !symbol) return 0;
  if (settings_.host.empty()) {
    // Logged once per server, not on every call.
    if (!hostMissingLogged_) Log("no quote host is set (setting \"Host\"); tables answer from the cache");
    hostMissingLogged_ = true;
    return 0;
  }
  const double today = TodayUtc();
  // An open start becomes day 0 of the OLE calendar and an open end becomes today.
  const double start = IsMissing(from) ? 0.0 : from;
  const double end = IsMissing(to) ? today : to;
  std::string error;
  auto fail = [&] {
    Log("no quotes for " + *symbol + ": " + error);
    return 0;
  };
  const auto url = QuoteUrl(settings_.host, *symbol, start, end, &error);
  if (!url) return fail();
  // Inclusive day count: 14 to 16 March gives 3 days, so 450 body bytes; a span that ends before
  // it starts gives less than 1.
  const double days = std::floor(end - start + 1);
  if (days < 1) {
    error = "the date span is empty";
    return fail();
  }
  HttpLimits limits;
  limits.connectTimeoutSeconds = settings_.connectTimeoutSeconds;
  limits.transferTimeoutSeconds = settings_.transferTimeoutSeconds;
  limits.maxBodyBytes = std::size_t(std::min(days * kBytesPerDay, kMaxBodyBytes));
  const auto answer = HttpGet(*url, limits, &error);
  if (!answer) return fail();
  // A login, consent or error page comes with a success status: it is no quote list, whole or cut.
  if (IsWebPage(answer->contentType)) {
    error = "the server answered a web page (Content-Type: " + answer->contentType + "), not quotes";
    return fail();
  }
  const std::string& text = answer->text;
  // A server that closes early without a Content-Length leaves a body that looks whole to HTTP;
  // the service ends every line, so a last line without its end was cut short.
  if (!text.empty() && text.back() != '\n') {
    error = "the body ends inside a line: the transfer was cut short";
    return fail();
  }
  const auto body = ReadQuoteBody(text, &error);
  if (!body) return fail();
  // The marks follow the requested range: FullLoaded when it starts open or at kHistoryStart,
  // LastTimeLoaded when it reaches today. Refresh passes TodayUtc() for an open end, so that end
  // also matches today.
  const bool fullLoaded = IsMissing(from) || from == kHistoryStart;
  const bool loadedToday = IsMissing(to) || to == today;
  // Import keeps nothing on failure, so a failed download changes neither the rows nor the marks.
  if (!Import(*series, *body, fullLoaded, loadedToday, &error)) return fail();
  // Skipped lines do not fail the download; they are only logged.
  if (body->skippedLines > 0)
    Log(*symbol + ": " + std::to_string(body->skippedLines) + " lines without a readable date were skipped");
  return 1;
}

bool NvYahooServer::Import(NvTimeSeriesDaoTable& series, const QuoteBody& body, bool fullLoaded, bool loadedToday,
                           std::string* error) {
  const std::string name = series.Name();
  bool written = false;
  try {
    // The rows and both marks share this transaction, and Commit runs only when the body and every
    // earned mark were written, so a mark is never kept without its rows.
    dao::Transaction transaction(cache_->Database());
    // Short-circuit order: the marks are written only after the body succeeds, and only the ones
    // the range earned.
    written = WriteBody(series, body) && (!fullLoaded || SetFullLoaded(name)) &&
              (!loadedToday || SetLoadedToday(name, TodayUtc()));
    if (written) transaction.Commit();
  } catch (const dao::DaoError&) {
    written = false;
  }
  if (!written) {
    *error = "the cache refused the quotes; nothing was kept";
    // The rollback may have taken back columns the open cursor already knows.
    series.Close();
    series.Open();
  }
  return written;
}

bool NvYahooServer::WriteBody(NvTimeSeriesDaoTable& series, const QuoteBody& body) {
  // Columns the body brings and the series lacks are added first; a name the cache refuses, such
  // as "Bad.Name" in the tests, fails the whole import.
  for (const std::string& column : body.columns)
    if (!series.ColumnExists(column.c_str()) && !series.AddColumn(column.c_str())) return false;
  // The series is opened again after the columns change and before its span is read.
  if (!series.Open()) return false;
  const std::vector<QuoteRow> rows = MergedByDate(body.rows);
  // The span is read once, before any write, so every row is placed against the cache as it was.
  const double first = series.FirstDate(), last = series.LastDate();
  // Days beyond either end of the cache are appended as blocks; days inside its span, one by one.
  std::vector<const QuoteRow*> before, after;
  for (const QuoteRow& row : rows) {
    // An empty series has first at +infinity, so every row goes to the front block.
    if (IsMissing(first) || row.date < first) {
      before.push_back(&row);
    } else if (row.date > last) {
      after.push_back(&row);
    } else {
      series.AddRecord(row.date);  // a date already cached keeps its record
      // Only present values are set, so a +infinity field keeps the cached number while a changed
      // one overwrites it: a 14 March close of 3.25 becomes 3.5.
      for (std::size_t i = 0; i < body.columns.size(); ++i)
        if (!IsMissing(row.values[i]) && !series.SetValue(row.date, body.columns[i].c_str(), row.values[i]))
          return false;
    }
  }
  // With 12–14 March cached and rows for 11 and 15 March, 11 goes before and 15 after, and each is
  // written as a one-row block with its +infinity fields as they are.
  return AppendRows(series, body.columns, before) && AppendRows(series, body.columns, after);
}

double NvYahooServer::FirstDateTime(const char* exchange, const char* company) {
  NvTimeSeriesDaoTable* series = FindCached(exchange, company);
  // Before the series is FullLoaded this is +infinity even when rows exist; in the tests 39990
  // appears only once the history request has run.
  if (!series || !IsFullLoaded(series->Name()) || !series->Open()) return kNoDate;
  return series->FirstDate();
}

double NvYahooServer::LastDateTime(const char* exchange, const char* company) {
  NvTimeSeriesDaoTable* series = FindCached(exchange, company);
  return series && series->Open() ? series->LastDate() : kNoDate;
}
