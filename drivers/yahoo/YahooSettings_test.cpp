/*
 * Drives ReadSettings through a test registry in three passes: with no entries, with a "Data"
 * folder that cannot be made while XDG_DATA_HOME is set, and with explicit Host, CachePath and a
 * non-numeric TransferTimeout.
 */
#include "drivers/yahoo/YahooSettings.h"

#include "tests/support/NvTestSupport.h"
#include "tests/support/YahooTestCatalog.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(YahooSettings, DefaultsLieInDataBesideTheDriverFolderAndTheCacheFallsBackToXdg) {
  nvtest::TestRegistry registry;
  const auto folder = nvtest::TestFolder();
  // The trailing '/' is what ReadSettings expects; its parents are DataDrv and then bin, so "Data"
  // lands in bin.
  const std::string drivers = (folder / "bin" / "DataDrv").string() + "/";
  yahoo::Settings settings = yahoo::ReadSettings(drivers);
  EXPECT_EQ(settings.host, "");
  EXPECT_EQ(settings.catalogPath, (folder / "bin" / "Data" / "NvYahooCatalog.mdb").string());
  EXPECT_EQ(settings.cachePath, (folder / "bin" / "Data" / "NvYahooCache.mdb").string());
  EXPECT_EQ(settings.connectTimeoutSeconds, 10);
  EXPECT_EQ(settings.transferTimeoutSeconds, 120);

  // A "Data" folder that cannot be made (below /proc): the cache goes to the XDG data folder.
  setenv("XDG_DATA_HOME", (folder / "xdg").c_str(), 1);
  settings = yahoo::ReadSettings("/proc/nv-no-such-folder/DataDrv/");
  // The catalog keeps its unwritable default; only the cache moves.
  EXPECT_EQ(settings.catalogPath, "/proc/nv-no-such-folder/Data/NvYahooCatalog.mdb");
  EXPECT_EQ(settings.cachePath, (folder / "xdg" / "tessel" / "Data" / "NvYahooCache.mdb").string());
  // The variable is process-wide, so it is cleared for the rest of the test binary.
  unsetenv("XDG_DATA_HOME");

  nvtest::WriteYahooSetting("Host", "http://127.0.0.1:1");
  nvtest::WriteYahooSetting("CachePath", "/elsewhere/cache.mdb");
  // A non-numeric entry ends at the fallback 120, as checked below.
  nvtest::WriteYahooSetting("TransferTimeout", "not a number");
  settings = yahoo::ReadSettings(drivers);
  EXPECT_EQ(settings.host, "http://127.0.0.1:1");
  EXPECT_EQ(settings.cachePath, "/elsewhere/cache.mdb");
  EXPECT_EQ(settings.transferTimeoutSeconds, 120);
}

}  // namespace
