/*
 * Helpers over the test drivers' state. DriverCallLog points the drivers' log at a file through
 * NV_TESTDRV_LOG and reads it back. The listing and reset functions walk servers, databases,
 * tables and comments by index through the data manager.
 */
#include "tests/support/TestDriverState.h"

#include "libs/dtmgr/NvDtMgr.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>

namespace nvtest {

DriverCallLog::DriverCallLog(std::filesystem::path file) : file_(std::move(file)) {
  // Any old file is removed, so the first Take sees only calls made while this object lives.
  std::filesystem::remove(file_);
  setenv("NV_TESTDRV_LOG", file_.c_str(), 1);
}

DriverCallLog::~DriverCallLog() {
  unsetenv("NV_TESTDRV_LOG");
  std::error_code ignored;
  std::filesystem::remove(file_, ignored);
}

std::vector<std::string> DriverCallLog::Take() {
  std::vector<std::string> lines;
  {
    std::ifstream in(file_);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
  }
  // Removing the file after reading it is what starts the log anew for the next Take.
  std::filesystem::remove(file_);
  return lines;
}

int DriverCallLog::Count(std::string_view ending) {
  // Count goes through Take, so it also empties the log.
  const std::vector<std::string> lines = Take();
  return static_cast<int>(
      std::count_if(lines.begin(), lines.end(), [&](const std::string& line) { return line.ends_with(ending); }));
}

std::vector<std::string> DatabaseNames(const char* server) {
  std::vector<std::string> names;
  char name[260];
  // The count is asked for again on each pass, and a name whose lookup does not return 1 is
  // skipped.
  for (int i = 0; i < NumDatabases(server); ++i)
    if (GetDatabaseName(server, i, name, sizeof name) == 1) names.push_back(name);
  return names;
}

std::vector<std::string> TableNames(const char* server, const char* database) {
  std::vector<std::string> names;
  char name[260];
  for (int i = 0; i < NumTables(server, database); ++i)
    if (GetTableName(server, database, i, name, sizeof name) == 1) names.push_back(name);
  return names;
}

void ResetTestServer(const char* server) {
  char name[260];
  // Walking from the last index down keeps a deletion from shifting the indexes not yet visited.
  for (int i = NumDatabases(server) - 1; i >= 0; --i)
    if (GetDatabaseName(server, i, name, sizeof name) > 0 && std::string(name) != "Seeded")
      DeleteDatabase(server, name);
  for (int i = NumTables(server, "Seeded") - 1; i >= 0; --i)
    if (GetTableName(server, "Seeded", i, name, sizeof name) > 0 && std::string(name) != "Quotes" &&
        std::string(name) != "Throwing")
      DeleteTable(server, "Seeded", name);
  // The seeded table's comments as seeded: "Symbol" alone, "QTS".
  for (int i = NumComments(server, "Seeded", "Quotes") - 1; i >= 0; --i)
    if (GetCommentName(server, "Seeded", "Quotes", i, name, sizeof name) == 1 && std::string(name) != "Symbol")
      SetCommentText(server, "Seeded", "Quotes", name, nullptr, 0);
  SetCommentText(server, "Seeded", "Quotes", "Symbol", "QTS", 0);
}

}  // namespace nvtest
