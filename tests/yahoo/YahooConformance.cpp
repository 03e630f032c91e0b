// Yahoo.so through the driver conformance suite: a catalog with one company, whose quotes a
// loopback HTTP server serves as the standard series.
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "libs/dtmgr/NvDtMgr.h"
#include "platform/oledate/OleDate.h"
#include "tests/conformance/DriverConformance.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/NvTestSupport.h"
#include "tests/support/YahooTestCatalog.h"

namespace {

// Non-finite values become an empty field. to_chars writes the shortest text that reads back to
// the same double, within 32 characters.
std::string Number(double value) {
  if (!std::isfinite(value)) return "";
  char text[32];
  return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

// The series as the quote service wrote its tables: newest day first.
std::string SeriesCsv(const SeriesData& data) {
  std::string csv = "Date";
  for (const std::string& column : data.columns) csv += "," + column;
  csv += "\n";
  // row-- > 0 counts down without unsigned wrap-around: with 3 dates it writes rows 2, 1, 0,
  // newest first. Values are indexed by column, then row.
  for (std::size_t row = data.dates.size(); row-- > 0;) {
    csv += ole::ToIsoText(data.dates[row]);
    for (const auto& column : data.values) csv += "," + Number(column[row]);
    csv += "\n";
  }
  return csv;
}

class YahooCatalogProvider : public FixtureProvider {
 public:
  std::string ModuleFolder() const override { return "DataDrv"; }
  std::optional<std::string> Prepare(ConformanceFixture& fixture) override {
    // The process id and a per-process counter give every fixture its own folder. The registry
    // path is set before the settings are written and the server is opened.
    static int serial = 0;
    const auto folder =
        nvtest::TestRoot() / ("yahoo_conf_" + std::to_string(getpid()) + "_" + std::to_string(++serial));
    std::filesystem::create_directories(folder);
    setenv("NV_REGISTRY_PATH", (folder / "registry.db").c_str(), 1);
    nvtest::WriteYahooCatalog((folder / "catalog.mdb").string(),
                              {{"Conformance Exchange", "CONF", "Nowhere", "", {{"Standard Company", "STD"}}}});
    // Quotes are fetched from the loopback server below, and the catalog and cache are files in
    // the fixture's folder.
    nvtest::WriteYahooSetting("Host", http_.BaseUrl().c_str());
    nvtest::WriteYahooSetting("CatalogPath", (folder / "catalog.mdb").c_str());
    nvtest::WriteYahooSetting("CachePath", (folder / "cache.mdb").c_str());
    fixture.server = "Yahoo";
    fixture.database = "Conformance Exchange";
    fixture.table = "Standard Company";
    // Returns the failure text for the suite, or nullopt when ready.
    if (OpenServer("Yahoo") != 1) return "OpenServer failed";
    if (OpenDatabase("Yahoo", fixture.database.c_str()) != 1) return "OpenDatabase failed";
    return std::nullopt;
  }
  void CleanUp(const ConformanceFixture&) override { CloseServer("Yahoo"); }

 private:
  // Every request gets the same standard series whatever its path, so the driver's query
  // parameters do not change the answer.
  nvtest::LoopbackHttpServer http_{[](const nvtest::HttpRequest&) {
    return nvtest::HttpResponse{200, SeriesCsv(StandardSeries()), {}};
  }};
};

INSTANTIATE_TEST_SUITE_P(Yahoo, DriverConformance,
                         testing::Values(DriverUnderTest{"Yahoo",
                                                         [] { return std::make_unique<YahooCatalogProvider>(); }}),
                         DriverUnderTest::Name);

}  // namespace
