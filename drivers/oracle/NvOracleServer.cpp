#include "NvOracleServer.h"

#include "COSidHelper.h"

int NvOracleServer::Open() {
  const COSidHelper aliases;
  for (const TnsEntry& entry : aliases.Entries()) {
    if (entry.alias.find("EXTPROC") != std::string::npos || entry.alias.find("HTTP") != std::string::npos) continue;
    AddNamedDatabase(entry.alias);
    // A changed address reaches the next logon.
    Find(entry.alias.c_str())->SetTnsEntry(entry.text);
  }
  return 1;
}

int NvOracleServer::Close() {
  for (int i = NumDatabases() - 1; i >= 0; --i) Find(DatabaseName(i)->c_str())->Close();
  return 1;
}
