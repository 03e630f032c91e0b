// QuotesPlusDrv.so through the driver conformance suite, on the fake QuotesPlus server: the table
// is a security whose bars hold the standard series, with the open interest QuotesPlus adds.
#include "libs/dtmgr/NvDtMgr.h"
#include "tests/conformance/DriverConformance.h"
#include "tests/quotesplus/FakeQuotesPlusControl.h"
#include "tests/support/NvTestSupport.h"

#include <cmath>
#include <filesystem>
#include <memory>

namespace {

class FakeQuotesPlusProvider : public FixtureProvider {
 public:
  std::string ModuleFolder() const override { return "DataDrv"; }
  std::optional<std::string> Prepare(ConformanceFixture& f) override {
    registry_ = std::make_unique<nvtest::TestRegistry>();
    if (auto error = fakeqp::RegisterFake()) return error;
    const auto dataDir = nvtest::TestFolder() / "QP";
    std::filesystem::create_directories(dataDir / "Lists");
    fakeqp::SetDataDir(dataDir.string());

    f.server = "QuotesPlus";
    f.database = "All Stocks";
    f.table = "Conformance Corp";
    f.unknownCloseDatabase = 1;
    // QuotesPlus gives volumes and open interest as whole numbers.
    for (double& volume : f.series.values[4])
      if (std::isfinite(volume)) volume = std::floor(volume);
    f.series.columns.push_back("OI");
    f.series.values.push_back({7, 8, 9, 10, 11});
    fakeqp::Security security{"CONF", f.table, "NYSE", 2, false, false, {}};
    for (std::size_t row = 0; row < f.series.dates.size(); ++row) {
      fakeqp::Bar bar{f.series.dates[row], {}};
      for (std::size_t c = 0; c < bar.values.size(); ++c) bar.values[c] = f.series.values[c][row];
      security.bars.push_back(bar);
    }
    fakeqp::State& state = fakeqp::ResetFake();
    state.securities = {fakeqp::MakeSecurity("IDX", "Some Index", 1, 3, 36000), security};
    if (OpenServer(f.server.c_str()) != 1) return "OpenServer failed";
    if (OpenDatabase(f.server.c_str(), f.database.c_str()) != 1) return "OpenDatabase failed";
    return std::nullopt;
  }
  // Releases QuotesPlus's objects before the store they were found in goes away.
  void CleanUp(const ConformanceFixture& f) override {
    CloseServer(f.server.c_str());
    registry_.reset();
  }

 private:
  std::unique_ptr<nvtest::TestRegistry> registry_;
};

INSTANTIATE_TEST_SUITE_P(QuotesPlus, DriverConformance,
                         testing::Values(DriverUnderTest{"QuotesPlusDrv",
                                                         [] { return std::make_unique<FakeQuotesPlusProvider>(); }}),
                         DriverUnderTest::Name);

}  // namespace
