// TeleChartDrv.so through the driver conformance suite, on the fake TeleChart component: the table
// is a security whose bars hold the standard series. TeleChart keeps volumes as whole numbers and
// has no missing value, so the fixture's volumes are whole and complete.
#include "libs/dtmgr/NvDtMgr.h"
#include "tests/conformance/DriverConformance.h"
#include "tests/support/NvTestSupport.h"
#include "tests/telechart/FakeTeleChartControl.h"

#include <cmath>
#include <memory>

namespace {

class FakeTeleChartProvider : public FixtureProvider {
 public:
  std::string ModuleFolder() const override { return "DataDrv"; }
  std::optional<std::string> Prepare(ConformanceFixture& f) override {
    registry_ = std::make_unique<nvtest::TestRegistry>();
    if (auto error = faketc::RegisterFake()) return error;
    f.server = "TeleChart";
    f.database = "All symbols";
    f.table = "Conformance Corp";
    f.unknownOpenDatabase = f.unknownCloseDatabase = 1;
    std::vector<double>& volumes = f.series.values[4];
    for (std::size_t row = 0; row < volumes.size(); ++row) volumes[row] = 500 + double(row);
    faketc::Security security{7, "CONF", f.table, 1, 1, true, true, {}};
    for (std::size_t row = f.series.dates.size(); row-- > 0;) {  // newest first
      const auto value = [&](int c) { return float(f.series.values[std::size_t(c)][row]); };
      security.bars.push_back(
          {faketc::DayNumber(f.series.dates[row]), value(0), value(1), value(2), value(3), nvcom::LONG(volumes[row])});
    }
    faketc::ResetFake().securities = {faketc::MakeSecurity(3, "OTHER", "Other Corp", 3, 36000), security};
    if (OpenServer(f.server.c_str()) != 1) return "OpenServer failed";
    return std::nullopt;
  }
  // Releases the component before the store it was found in goes away.
  void CleanUp(const ConformanceFixture& f) override {
    CloseServer(f.server.c_str());
    registry_.reset();
  }

 private:
  std::unique_ptr<nvtest::TestRegistry> registry_;
};

INSTANTIATE_TEST_SUITE_P(TeleChart, DriverConformance,
                         testing::Values(DriverUnderTest{"TeleChartDrv",
                                                         [] { return std::make_unique<FakeTeleChartProvider>(); }}),
                         DriverUnderTest::Name);

}  // namespace
