/*
 * Test helpers build the connect strings of the two backends and give each run its own table names
 * and scratch folder. The process id keeps concurrent test processes apart.
 */
#include "OdbcTestBackends.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>

namespace odbc::test {

std::string PostgresConnectString(const std::string& database) {
  return "Driver={PostgreSQL Unicode};Server=127.0.0.1;Port=5432;Uid=nvtest;Pwd=nvtest;Database=" + database;
}

std::string SqliteConnectString(const std::string& path) { return "Driver=SQLite3;Database=" + path; }

std::string UniqueName(const std::string& prefix) {
  static std::atomic<int> counter{0};
  // The process id plus a counter shared by all callers in the process, e.g. prefix "bulk" in
  // process 4242 gives "bulk4242_1", then "bulk4242_2".
  return prefix + std::to_string(getpid()) + "_" + std::to_string(++counter);
}

std::string TestFolder() {
  const char* root = std::getenv("NV_TEST_ROOT");
  // NV_TEST_ROOT overrides the system temp folder. The per-process subfolder is created, parents
  // included, before the path is returned.
  std::filesystem::path folder = root ? std::filesystem::path(root) : std::filesystem::temp_directory_path() / "nv";
  folder /= "odbc_" + std::to_string(getpid());
  std::filesystem::create_directories(folder);
  return folder.string();
}

}  // namespace odbc::test
