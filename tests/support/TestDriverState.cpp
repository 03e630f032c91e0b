#include "tests/support/TestDriverState.h"

#include "libs/dtmgr/NvDtMgr.h"

#include <string>

namespace nvtest {

std::vector<std::string> DatabaseNames(const char* server) {
  std::vector<std::string> names;
  char name[260];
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
