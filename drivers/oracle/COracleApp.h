// The Oracle driver's application object: one per loaded module. It sets the driver's profile and
// owns the one server "Oracle"; unloading closes every session.
#pragma once

#include "drivers/oracle/NvOracleServer.h"

class COracleApp {
 public:
  COracleApp();
  NvOracleServer& Server() { return server_; }

 private:
  NvOracleServer server_;
};

COracleApp& TheOracleApp();
