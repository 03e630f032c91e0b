/*
 * Fills the server's database list from tnsnames.ora entries and refreshes each alias's entry
 * text. Close closes the databases from the last one listed back to the first.
 */
#include "drivers/oracle/NvOracleServer.h"

int NvOracleServer::Open() {
  AddAliases(COSidHelper().Entries());
  return 1;
}

void NvOracleServer::AddAliases(const std::vector<TnsEntry>& entries) {
  for (const TnsEntry& entry : entries) {
    if (entry.alias.find("EXTPROC") != std::string::npos || entry.alias.find("HTTP") != std::string::npos) continue;
    AddNamedDatabase(entry.alias);
    if (NvOracleDB* database = NvVDataServer::Find(entry.alias)) database->SetTnsEntry(entry.text);
  }
}

int NvOracleServer::Close() {
  for (int i = NumDatabases() - 1; i >= 0; --i) NvVDataServer::Find(*DatabaseName(i))->Close();
  return 1;
}
