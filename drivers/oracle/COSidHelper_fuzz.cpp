// tnsnames.ora as users and installers leave it (any bytes, any encoding): the server's whole open
// path over its entries must run without fault, down to each alias's connection string.
#include "drivers/oracle/COSidHelper.h"
#include "drivers/oracle/NvOracleServer.h"
#include "drivers/oracle/OracleSettings.h"

#include <cstddef>
#include <cstdint>
#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  const std::vector<TnsEntry> entries = ReadTnsEntries(in);
  for (const TnsEntry& entry : entries) {
    TnsValue(entry.text, "HOST");
    TnsValue(entry.text, "SERVICE_NAME");
  }
  NvOracleServer server;
  server.AddAliases(entries);
  server.AddAliases(entries);  // Open may run again
  for (int i = 0; i < server.NumDatabases(); ++i) {
    NvOracleDB* database = server.Find(server.DatabaseName(i)->c_str());
    if (!database) __builtin_trap();  // every listed alias is found by its name
    oracle::ConnectString("PostgreSQL Unicode", database->Name(), database->TnsEntryText(), "user", "password");
  }
  server.Close();
  return 0;
}
