/*
 * Sets up Udb.so's tests: a registry store and an odbc.ini named after the pid, the driver's
 * connection settings, profile access by section, short unique database names registered for
 * dropping, and the global environment.
 */
#include "tests/support/UdbTestSettings.h"

#include "platform/registry/Profile.h"
#include "tests/support/NvTestSupport.h"
#include "tests/support/OdbcTestBackends.h"
#include "tests/support/PostgresDriverEnvironment.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace udbtest {
namespace {

// Writes the lowest width base-36 digits of value, most significant first and zero-padded; higher
// digits are dropped. Base36(37, 2) is "11" and Base36(5, 2) is "05".
std::string Base36(unsigned long value, std::size_t width) {
  std::string digits;
  for (std::size_t i = 0; i < width; ++i, value /= 36)
    digits.insert(digits.begin(), "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"[value % 36]);
  return digits;
}

}  // namespace

std::string OdbcIniPath() { return (nvtest::TestRoot() / ("udb-odbc-" + std::to_string(getpid()) + ".ini")).string(); }

void UsePostgresSettings() {
  static const bool done = [] {
    // One store and one odbc.ini per process: CTest runs the cases of a program side by side.
    const auto store = nvtest::TestRoot() / ("udb-registry-" + std::to_string(getpid()) + ".db");
    std::filesystem::remove(store);
    // Both files are removed, so nothing from an earlier process with the same pid survives.
    std::filesystem::remove(OdbcIniPath());
    setenv("NV_REGISTRY_PATH", store.c_str(), 1);
    setenv("ODBCINI", OdbcIniPath().c_str(), 1);
    SetRegistryKey("Norvale\\Tessel Server\\Version 1.0\\DB Drivers");
    SetProfileName("Udb");
    WriteSetting("Connection", "Driver", "PostgreSQL Unicode");
    WriteSetting("Connection", "Server", "127.0.0.1");
    WriteSetting("Connection", "Port", "5432");
    WriteSetting("Connection", "Login", kLogin);
    WriteSetting("Connection", "Password", kPassword);
    return true;
  }();
  (void)done;
}

std::string FileText(const std::string& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

std::string ReadSetting(const char* section, const char* entry) { return GetProfileString(section, entry, ""); }
void WriteSetting(const char* section, const char* entry, const char* value) {
  WriteProfileString(section, entry, value);
}

std::string NewDatabaseName(const std::string& prefix) {
  static unsigned serial = 0;
  // The default prefix "U" gives 1 + 5 + 2 = 8 characters: five base-36 digits of the pid, then a
  // two-digit serial that repeats after 1296 calls.
  std::string name = prefix + Base36(static_cast<unsigned long>(getpid()), 5) + Base36(serial++, 8 - 5 - prefix.size());
  odbc::test::DropAtEnd(name);
  return name;
}

testing::Environment* DriverEnvironment() { return nvtest::PostgresDriverEnvironment(UsePostgresSettings, "Udb.so"); }

}  // namespace udbtest
