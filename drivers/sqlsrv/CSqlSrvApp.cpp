#include "drivers/sqlsrv/CSqlSrvApp.h"

#include "drivers/framework/core/NvNameQueue.h"
#include "drivers/framework/util/DriverLog.h"
#include "drivers/sqlsrv/CSQLInfoEnumerator.h"
#include "drivers/sqlsrv/SqlSrvSettings.h"
#include "platform/registry/Profile.h"

CSqlSrvApp::CSqlSrvApp() {
  // The queue must outlive the tables, which leave it as they close on unload.
  OpenTableQueue();
  SetRegistryKey(sqlsrv::kRegistryKey);
  LimitLogSize(100000);
  CSQLInfoEnumerator enumerator;
  enumerator.EnumerateServers();
  for (const auto& name : enumerator.servers) {
    if (servers_.Find(name.c_str()) || !servers_.Add(name.c_str(), 1)) continue;
    servers_.Find(name.c_str())->SetName(name.c_str());
  }
}

CSqlSrvApp& TheSqlSrvApp() {
  // Built on the first call that reaches a server, not while the module's static objects are still
  // being constructed: the profile's store is one of them.
  static CSqlSrvApp app;
  return app;
}
