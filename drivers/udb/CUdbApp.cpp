#include "drivers/udb/CUdbApp.h"

#include "drivers/framework/core/NvNameQueue.h"
#include "drivers/framework/util/DriverLog.h"
#include "drivers/udb/UdbSettings.h"
#include "platform/registry/Profile.h"

std::string UdbLogFilePath() { return ProgramLogFilePath(); }

namespace {

// The log is trimmed when the module is loaded, before any call reaches it. Only plain buffers are
// used here, which exist before any static object of the module is built.
[[maybe_unused]] const bool logTrimmed = [] {
  SetLogFilePath(UdbLogFilePath().c_str());
  LimitLogSize(100000);
  return true;
}();

}  // namespace

CUdbApp::CUdbApp() : server_(std::make_unique<PostgresDirectory>()) {
  // The queue must outlive the tables, which leave it as they close on unload.
  OpenTableQueue();
  SetRegistryKey(udb::kRegistryKey);
  SetProfileName(udb::kProfileName);
}

CUdbApp& TheUdbApp() {
  // Built on the first call that reaches the server, once the module's static objects exist.
  static CUdbApp app;
  return app;
}
