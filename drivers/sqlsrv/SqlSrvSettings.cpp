/*
 * Reads and writes the driver's profile values: the connection values in section "Connection", and
 * the recent path in the driver's own key.
 */
#include "drivers/sqlsrv/SqlSrvSettings.h"

#include "common/Trim.h"
#include "drivers/framework/odbc/NvConnectString.h"
#include "drivers/framework/util/StringUtil.h"
#include "platform/registry/Profile.h"

namespace sqlsrv {

std::vector<std::string> ServerNames() {
  std::vector<std::string> pieces, names;
  const std::string list = GetProfileString(kConnectionSection, "Servers", "");
  SplitList(list.c_str(), ",", pieces);
  // Each piece is trimmed and blank pieces are dropped, so " a, ,b " gives "a" and "b".
  for (const auto& piece : pieces)
    if (!Trim(piece).empty()) names.push_back(Trim(piece));
  return names;
}

// Each getter falls back to its default when the profile has no value.
std::string OdbcDriverName() { return GetProfileString(kConnectionSection, "Driver", "FreeTDS"); }
std::string DefaultLogin() { return GetProfileString(kConnectionSection, "Login", "sa"); }
std::string DefaultPassword() { return GetProfileString(kConnectionSection, "Password", ""); }

std::string StoredConnectString() { return GetProfileString(kConnectionSection, "ConnectionString", ""); }

void StoreConnectString(const std::string& connect) {
  // The password is stripped before writing, so the profile never holds one.
  WriteProfileString(kConnectionSection, "ConnectionString", WithoutPassword(connect).c_str());
}

std::string RecentDirectory() { return GetProfileString("", "Recent Directory", ""); }
void SetRecentDirectory(const std::string& path) { WriteProfileString("", "Recent Directory", path.c_str()); }

}  // namespace sqlsrv
