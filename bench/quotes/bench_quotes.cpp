// Reads quotes through QuotesPlusDrv.so and TeleChartDrv.so, loaded by the data manager, from
// their fake automation servers registered in a fresh registry store, and compares:
// - QuotesPlus: GetDates plus the six GetColumn over 5000 bars, against the same per-bar calls
//   made on the fake's price object through its vtable (aim: within 3x);
// - TeleChart: OpenTable of 15000 bars (closed again between rounds), against filling an
//   NvTimeSeriesMemTable from the same arrays (aim: within 1.5x).
// Prints both times of each and their ratio.
#include "common/memtable/NvTimeSeriesMemTable.h"
#include "libs/dtmgr/NvDtMgr.h"
#include "platform/com/Client.h"
#include "platform/oledate/OleDate.h"
#include "tests/quotesplus/FakeQuotesPlusControl.h"
#include "tests/support/FakeComServer.h"
#include "tests/support/NvTestSupport.h"
#include "tests/telechart/FakeTeleChartControl.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace nvcom;

namespace {

// Each timing is the best of this many rounds.
constexpr int kRounds = 5;
constexpr int kQuotesPlusBars = 5000;
constexpr int kTeleChartBars = 15000;
// QuotesPlus bars start at kLastDay - 5000 + 1, so both fakes' series end on this day.
constexpr double kLastDay = 45000;

template <class F>
double BestSeconds(F&& work) {
  double best = 1e30;
  for (int round = 0; round < kRounds; ++round) {
    const auto start = std::chrono::steady_clock::now();
    // The result goes into a volatile so the work cannot be dropped as unused.
    volatile double sink = work();
    (void)sink;
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  return best;
}

// The ratio is driver over baseline, so a value at or below aim meets it.
void Report(const char* what, double baseline, double driver, double aim) {
  std::printf("%s\n  baseline:   %8.2f ms\n  driver:     %8.2f ms\n  ratio:      %8.2f (aim: within %.1f)\n", what,
              baseline * 1e3, driver * 1e3, driver / baseline, aim);
}

// ---- QuotesPlus ----

double ReadQuotesPlus() {
  // "Bench Corp" is the name main gives the fake security.
  const char *s = "QuotesPlus", *d = "All Stocks", *t = "Bench Corp";
  std::vector<double> buffer(kQuotesPlusBars);
  const double first = FirstDateTime(s, d, t), last = LastDateTime(s, d, t);
  double sum = 0;
  // GetDates and every GetColumn share one buffer. Only the last value of each read is added to
  // the sum.
  GetDates(s, d, t, first, last, buffer.data(), kQuotesPlusBars);
  sum += buffer.back();
  for (const char* column : {"Open", "High", "Low", "Close", "Volume", "OI"}) {
    GetColumn(s, d, t, column, first, last, buffer.data(), kQuotesPlusBars);
    sum += buffer.back();
  }
  return sum;
}

// The per-bar calls of the same reads, made on the price object through its vtable.
double ReadPriceDirectly(fakeqp::IPrice& price) {
  // "BENCH" is the symbol main gives the fake security.
  Bstr symbol("BENCH");
  price.put_Symbol(symbol.get());
  price.put_Setting2(0);
  price.put_Setting3(0);
  LONG count = 0;
  price.get_Count(&count);
  using Member = HRESULT (fakeqp::IPrice::*)(LONG, VARIANT*);
  // There are seven members, the date plus six columns, matching the reads in ReadQuotesPlus.
  const Member members[] = {&fakeqp::IPrice::Date,        &fakeqp::IPrice::Open,  &fakeqp::IPrice::High,
                            &fakeqp::IPrice::Low,         &fakeqp::IPrice::Close, &fakeqp::IPrice::Volume,
                            &fakeqp::IPrice::OpenInterest};
  double sum = 0;
  std::vector<double> buffer(static_cast<std::size_t>(count));
  for (const Member member : members) {
    // Bars are addressed from 1 - count up to 0. With count 5000, bar -4999 lands in buffer[0] and
    // bar 0 in buffer[4999].
    for (LONG bar = 1 - count; bar <= 0; ++bar) {
      Variant value;
      (price.*member)(bar, &value);
      // The field is picked by the variant's type: a float for VT_R4, a long for VT_I4, and the
      // date field otherwise.
      buffer[std::size_t(bar + count - 1)] = value.vt == VT_R4   ? value.fltVal
                                             : value.vt == VT_I4 ? value.lVal
                                                                 : value.date;
    }
    sum += buffer.back();
  }
  return sum;
}

// ---- TeleChart ----

double OpenTeleChartTable() {
  const char *s = "TeleChart", *d = "All symbols", *t = "Bench Corp";
  const int opened = OpenTable(s, d, t);
  const double last = LastDateTime(s, d, t);
  // The table is closed so the next round opens it afresh. The opened flag and last date are
  // returned so the work is used.
  CloseTable(s, d, t);
  return opened + last;
}

// The fill of the driver's table from arrays already in hand: newest first, yyyymmdd dates.
double FillFromArrays(const faketc::Security& security) {
  NvTimeSeriesMemTable table;
  int position = 0;
  for (const char* column : {"Open", "High", "Low", "Close", "Volume"}) table.CreateColumn(position++, column);
  // The bars are walked from the end of the vector to its start.
  for (auto bar = security.bars.rbegin(); bar != security.bars.rend(); ++bar) {
    // The yyyymmdd number is split by division: 12345678 gives 1234, 56 and 78. That is no valid
    // date, so FromDateTime yields nothing and the bar is skipped.
    const auto date = ole::FromDateTime({int(bar->date / 10000), int(bar->date % 10000 / 100), int(bar->date % 100)});
    if (!date) continue;
    table.CreateRecord(*date);
    const double values[] = {bar->open, bar->high, bar->low, bar->close, double(bar->volume)};
    // FindDate locates the record just created for this date.
    table.SetRecord(table.FindDate(*date), values, 5);
  }
  return table.LastDate();
}

}  // namespace

int main() {
  const fs::path folder = fs::temp_directory_path() / ("bench_quotes_" + std::to_string(getpid()));
  fs::create_directories(folder / "Lists");
  // The registry store and test root point into this run's own folder, so registering the fakes
  // leaves no trace after remove_all.
  setenv("NV_REGISTRY_PATH", (folder / "registry.db").c_str(), 1);
  setenv("NV_TEST_ROOT", folder.c_str(), 1);
  // Both fakes are registered before any check. The first error found is printed and the run ends
  // with 1.
  for (const auto& error : {fakeqp::RegisterFake(), faketc::RegisterFake()})
    if (error) return std::fprintf(stderr, "%s\n", error->c_str()), 1;
  fakeqp::SetDataDir(folder.string());

  fakeqp::State& qp = fakeqp::ResetFake();
  // Call recording is turned off in both fakes, so it is not part of the timings.
  qp.recordCalls = false;
  qp.securities = {fakeqp::MakeSecurity("BENCH", "Bench Corp", 2, kQuotesPlusBars, kLastDay - kQuotesPlusBars + 1)};
  faketc::State& tc = faketc::ResetFake();
  tc.recordCalls = false;
  tc.securities = {faketc::MakeSecurity(1, "BENCH", "Bench Corp", kTeleChartBars, kLastDay)};

  const fs::path drivers = nvtest::ProgramFolder() / "DataDrv";
  // Both drivers must report 1 when loaded, or the run ends.
  if (OpenModule((drivers / "QuotesPlusDrv.so").c_str()) != 1 || OpenModule((drivers / "TeleChartDrv.so").c_str()) != 1)
    return std::fprintf(stderr, "cannot load the drivers\n"), 1;
  if (OpenServer("QuotesPlus") != 1 || OpenDatabase("QuotesPlus", "All Stocks") != 1 || OpenServer("TeleChart") != 1)
    return std::fprintf(stderr, "cannot open the fake servers\n"), 1;

  // COM is initialised before the price object is created. The baseline calls that object
  // directly, without the driver.
  CoInitialize(nullptr);
  ComPtr<fakeqp::IPrice> price;
  if (FAILED(
          CoCreateInstance(fakeqp::kPriceClass, nullptr, CLSCTX_INPROC_SERVER, fakeqp::IPrice::kIid, price.PutVoid())))
    return std::fprintf(stderr, "cannot create the price object\n"), 1;

  // Report takes the baseline time first and the driver time second.
  Report("QuotesPlus: GetDates and six GetColumn over 5000 bars (baseline: the per-bar vtable calls)",
         BestSeconds([&] { return ReadPriceDirectly(*price.get()); }), BestSeconds(ReadQuotesPlus), 3);
  Report("TeleChart: OpenTable of 15000 bars (baseline: filling a memory table from the same arrays)",
         BestSeconds([&] { return FillFromArrays(tc.securities[0]); }), BestSeconds(OpenTeleChartTable), 1.5);

  // The price object is released before the servers close and COM is uninitialised.
  price = nullptr;
  CloseServer("QuotesPlus");
  CloseServer("TeleChart");
  CloseModule(nullptr);
  CoUninitialize();
  fs::remove_all(folder);
  return 0;
}
