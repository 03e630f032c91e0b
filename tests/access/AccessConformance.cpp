// Access.so through the driver conformance suite: the fixture's database is a fresh .mdb below the
// test root, created through the interface, with a registry store of its own.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "libs/dtmgr/NvDtMgr.h"
#include "tests/conformance/DriverConformance.h"
#include "tests/support/NvTestSupport.h"

namespace {

std::string FreshFile() {
  static int serial = 0;
  const std::string stem = "conf_" + std::to_string(getpid()) + "_" + std::to_string(++serial);
  const auto file = nvtest::TestRoot() / (stem + ".mdb");
  std::filesystem::remove(file);
  setenv("NV_REGISTRY_PATH", (nvtest::TestRoot() / (stem + "_registry.db")).c_str(), 1);
  return file.string();
}

class AccessFile : public WritableFixtureProvider {
 public:
  AccessFile() : WritableFixtureProvider("DataDrv", "MS Access", FreshFile()) {}
  std::optional<std::string> Prepare(ConformanceFixture& fixture) override {
    if (OpenServer(server_.c_str()) != 1) return "OpenServer failed";
    if (CreateDatabase(server_.c_str(), database_.c_str()) != 1) return "CreateDatabase failed";
    return WritableFixtureProvider::Prepare(fixture);
  }
  void CleanUp(const ConformanceFixture& fixture) override {
    WritableFixtureProvider::CleanUp(fixture);
    DeleteDatabase(server_.c_str(), database_.c_str());
  }
};

INSTANTIATE_TEST_SUITE_P(Access, DriverConformance,
                         testing::Values(DriverUnderTest{"Access", [] { return std::make_unique<AccessFile>(); }}),
                         DriverUnderTest::Name);

}  // namespace
