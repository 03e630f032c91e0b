// The test drivers through the conformance suite: TestDrv with a table it creates, TestDrvRO on
// the table it is seeded with. Both serve a table that throws from inside the driver.
#include "tests/conformance/DriverConformance.h"
#include "tests/support/NvTestSupport.h"

namespace {

const char* kFolder = nvtest::kTestDriverFolder;

class WritableTestDrv : public WritableFixtureProvider {
 public:
  WritableTestDrv() : WritableFixtureProvider(kFolder, "TestDrv") {}
  std::optional<std::string> Prepare(ConformanceFixture& f) override {
    f.throwingTable = {"Seeded", "Throwing"};
    return WritableFixtureProvider::Prepare(f);
  }
};

class SeededTestDrvRO : public FixtureProvider {
 public:
  std::string ModuleFolder() const override { return kFolder; }
  std::optional<std::string> Prepare(ConformanceFixture& f) override {
    f = ConformanceFixture{};
    f.server = "TestDrvRO";
    f.database = "Seeded";
    f.table = "Quotes";
    f.throwingTable = std::make_pair(std::string("Seeded"), std::string("Throwing"));
    return std::nullopt;
  }
};

INSTANTIATE_TEST_SUITE_P(TestDrivers, DriverConformance,
                         testing::Values(DriverUnderTest{"TestDrv", [] { return std::make_unique<WritableTestDrv>(); }},
                                         DriverUnderTest{"TestDrvRO",
                                                         [] { return std::make_unique<SeededTestDrvRO>(); }}),
                         DriverUnderTest::Name);

}  // namespace
