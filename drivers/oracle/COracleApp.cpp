#include "drivers/oracle/COracleApp.h"

#include "drivers/oracle/OracleSettings.h"
#include "platform/registry/Profile.h"

COracleApp::COracleApp() {
  SetRegistryKey(oracle::kRegistryKey);
  SetProfileName(oracle::kProfileName);
}

COracleApp& TheOracleApp() {
  // Built on the first call that reaches the server, once the module's static objects exist.
  static COracleApp app;
  return app;
}
