#include "OdbcTestBackends.h"

#include <unistd.h>

#include <atomic>

namespace odbc::test {

std::string PostgresConnectString(const std::string& database) {
  return "Driver={PostgreSQL Unicode};Server=127.0.0.1;Port=5432;Uid=nvtest;Pwd=nvtest;Database=" + database;
}

std::string SqliteConnectString(const std::string& path) { return "Driver=SQLite3;Database=" + path; }

std::string UniqueName(const std::string& prefix) {
  static std::atomic<int> counter{0};
  return prefix + std::to_string(getpid()) + "_" + std::to_string(++counter);
}

}  // namespace odbc::test
