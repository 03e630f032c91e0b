/*
 * Builds the Yahoo driver's Settings from its profile section. Unset paths default to a "Data"
 * folder two levels above the driver folder string, and the cache moves to the per-user XDG folder
 * when that "Data" folder cannot be written.
 */
#include "drivers/yahoo/YahooSettings.h"

#include "platform/registry/Profile.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace yahoo {
namespace {

namespace fs = std::filesystem;

constexpr const char* kCatalogFile = "NvYahooCatalog.mdb";
constexpr const char* kCacheFile = "NvYahooCache.mdb";

// The folder exists writable, or can be made.
bool CanWriteIn(const fs::path& folder) {
  std::error_code error;
  // Creation errors are ignored; only the check below decides.
  if (!fs::is_directory(folder, error)) fs::create_directories(folder, error);
  return fs::is_directory(folder, error) && access(folder.c_str(), W_OK) == 0;
}

fs::path XdgDataFolder() {
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data && *data == '/') return fs::path(data) / "tessel" / "Data";
  const char* home = std::getenv("HOME");
  return fs::path(home ? home : "") / ".local" / "share" / "tessel" / "Data";
}

long Seconds(const char* entry, long fallback) {
  const int value = GetProfileInt(kSection, entry, int(fallback));
  // A value that is not positive, such as 0, keeps the fallback.
  return value > 0 ? value : fallback;
}

}  // namespace

Settings ReadSettings(const std::string& driverFolder) {
  Settings settings;
  // driverFolder ends in '/', so "/opt/bin/DataDrv/" gives "/opt/bin/DataDrv", then "/opt/bin",
  // then "/opt/bin/Data".
  const fs::path data = fs::path(driverFolder).parent_path().parent_path() / "Data";
  settings.host = GetProfileString(kSection, "Host", "");
  settings.catalogPath = GetProfileString(kSection, "CatalogPath", (data / kCatalogFile).c_str());
  settings.cachePath = GetProfileString(kSection, "CachePath", "");
  // An empty entry counts as unset; only the cache falls back, while the catalog keeps its
  // default.
  if (settings.cachePath.empty()) {
    const fs::path folder = CanWriteIn(data) ? data : XdgDataFolder();
    CanWriteIn(folder);  // makes the fallback folder
    settings.cachePath = (folder / kCacheFile).string();
  }
  settings.connectTimeoutSeconds = Seconds("ConnectTimeout", settings.connectTimeoutSeconds);
  settings.transferTimeoutSeconds = Seconds("TransferTimeout", settings.transferTimeoutSeconds);
  return settings;
}

}  // namespace yahoo
