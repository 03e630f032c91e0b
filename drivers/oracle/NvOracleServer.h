// The one server of the Oracle driver, "Oracle": one database per service alias of tnsnames.ora.
// Empty until Open reads the aliases; Open may run again and adds only new ones; Close closes every
// database and keeps the list. An alias leaves the list only when its logon fails or is cancelled.
#pragma once

#include "drivers/framework/dataserver/NvVDataServer.h"
#include "drivers/oracle/COSidHelper.h"
#include "drivers/oracle/NvOracleDB.h"

class NvOracleServer : public NvVDataServer<NvOracleDB> {
 public:
  using Child = NvOracleDB;

  ~NvOracleServer() override { NvOracleServer::Close(); }

  // Adds the aliases of tnsnames.ora (AddAliases); 1.
  virtual int Open();
  // Closes every database, the last first; 1.
  virtual int Close();

  NvOracleDB* Find(const char* name) { return name ? NvVDataServer::Find(name) : nullptr; }
  // Adds a database for each alias of the entries except those holding "EXTPROC" or "HTTP", and
  // gives every listed alias its entry (a changed address reaches the next logon).
  void AddAliases(const std::vector<TnsEntry>& entries);
};
