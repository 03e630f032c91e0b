#include "TestDriverState.h"

#include "NvDtMgr.h"

#include <string>

namespace nvtest {

void ResetTestServer(const char* server) {
  char name[260];
  for (int i = NumDatabases(server) - 1; i >= 0; --i)
    if (GetDatabaseName(server, i, name, sizeof name) > 0 && std::string(name) != "Seeded")
      DeleteDatabase(server, name);
  for (int i = NumTables(server, "Seeded") - 1; i >= 0; --i)
    if (GetTableName(server, "Seeded", i, name, sizeof name) > 0 && std::string(name) != "Quotes" &&
        std::string(name) != "Throwing")
      DeleteTable(server, "Seeded", name);
}

}  // namespace nvtest
