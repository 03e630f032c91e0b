#include "CUdbApp.h"

#include "DriverLog.h"
#include "NvNameQueue.h"
#include "Profile.h"
#include "UdbSettings.h"

std::string UdbLogFilePath() { return ProgramLogFilePath(); }

CUdbApp::CUdbApp() : server_(std::make_unique<PostgresDirectory>()) {
  // The queue must outlive the tables, which leave it as they close on unload.
  OpenTableQueue();
  SetRegistryKey(udb::kRegistryKey);
  SetProfileName(udb::kProfileName);
  SetLogFilePath(UdbLogFilePath().c_str());
  LimitLogSize(100000);
}

CUdbApp& TheUdbApp() {
  // Built on the first call that reaches the server, once the module's static objects exist.
  static CUdbApp app;
  return app;
}
