// The SQL Server driver's application object: one per loaded module. It sets the driver's profile
// key, trims the driver log and creates one server object per configured instance.
#pragma once

#include "drivers/framework/core/NvNameObjPtrMap.h"
#include "drivers/sqlsrv/NvSqlSrvServer.h"

class CSqlSrvApp {
 public:
  CSqlSrvApp();
  NvNameObjPtrMap<NvSqlSrvServer>& Servers() { return servers_; }

 private:
  NvNameObjPtrMap<NvSqlSrvServer> servers_;
};

CSqlSrvApp& TheSqlSrvApp();
