// The Yahoo driver's settings, below its registry key in the section "Settings": "Host" (the
// quote service's http:// base; there is no default, since the historical service is gone),
// "CatalogPath", "CachePath", "ConnectTimeout" and "TransferTimeout" (seconds).
#pragma once

#include <string>

namespace yahoo {

inline constexpr const char* kRegistryKey = "Norvale\\Tessel Server\\Version 1.0\\DB Drivers\\Yahoo";
inline constexpr const char* kProfileName = "Yahoo";
inline constexpr const char* kSection = "Settings";

struct Settings {
  std::string host;  // empty: every download fails and tables answer from the cache
  std::string catalogPath;
  std::string cachePath;
  long connectTimeoutSeconds = 10;
  long transferTimeoutSeconds = 120;
};

// The settings of the module's profile; paths left unset lie in "Data" beside the driver's folder
// (the parent of driverFolder, which ends in '/'), the cache in the XDG data folder
// ($XDG_DATA_HOME or ~/.local/share, then "tessel/Data/") when that "Data" is not writable.
Settings ReadSettings(const std::string& driverFolder);

}  // namespace yahoo
