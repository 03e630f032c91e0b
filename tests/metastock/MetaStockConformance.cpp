// MetaStockDrv.so through the driver conformance suite: the fixture's database is a fresh folder
// created through the interface, with its own registry store.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "libs/dtmgr/NvDtMgr.h"
#include "tests/conformance/DriverConformance.h"
#include "tests/support/NvTestSupport.h"

namespace {

std::string FreshFolder() {
  static int serial = 0;
  const auto folder = nvtest::TestRoot() / ("conf_" + std::to_string(getpid()) + "_" + std::to_string(++serial));
  std::filesystem::remove_all(folder);
  return folder.string() + "/";
}

class MetaStockFolder : public WritableFixtureProvider {
 public:
  MetaStockFolder() : WritableFixtureProvider("DataDrv", "MetaStock", FreshFolder()) {}
  std::optional<std::string> Prepare(ConformanceFixture& fixture) override {
    setenv("NV_REGISTRY_PATH", (database_ + "../" + std::to_string(getpid()) + "_registry.db").c_str(), 1);
    if (OpenServer(server_.c_str()) != 1) return "OpenServer failed";
    if (CreateDatabase(server_.c_str(), database_.c_str()) != 1) return "CreateDatabase failed";
    const auto error = WritableFixtureProvider::Prepare(fixture);
    // MetaStock files fix their columns and comments: the open-interest column and the symbol
    // are the ones a caller may add or write.
    fixture.extraColumn = "OI";
    fixture.freeComment = "Symbol";
    fixture.minCommentBuffer = 20;  // every comment: a smaller buffer gets nothing
    return error;
  }
  void CleanUp(const ConformanceFixture& fixture) override {
    WritableFixtureProvider::CleanUp(fixture);
    DeleteDatabase(server_.c_str(), database_.c_str());
  }
};

INSTANTIATE_TEST_SUITE_P(MetaStock, DriverConformance,
                         testing::Values(DriverUnderTest{"MetaStockDrv",
                                                         [] { return std::make_unique<MetaStockFolder>(); }}),
                         DriverUnderTest::Name);

}  // namespace
