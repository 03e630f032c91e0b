#include "drivers/yahoo/YahooApp.h"

#include "drivers/framework/core/NvNameQueue.h"
#include "drivers/framework/util/DriverLog.h"
#include "drivers/yahoo/NvYahooServer.h"
#include "drivers/yahoo/YahooSettings.h"
#include "platform/registry/Profile.h"

#include <ctime>
#include <memory>

namespace {

constexpr long long kMaxLogBytes = 100000;
constexpr double kUnixEpoch = 25569.0;  // 1 January 1970 as an OLE date

double SystemUtcNow() { return kUnixEpoch + double(std::time(nullptr)) / 86400.0; }

// The open-table queue closes the series used least recently through here.
void CloseQueuedSeries(const char*, const char* series) {
  NvYahooServer* server = GetDriverServer();
  if (NvTimeSeriesDaoTable* table = server && series ? server->Cache().Find(series) : nullptr) table->Close();
}

class CYahooApp {
 public:
  CYahooApp() {
    OpenTableQueue();  // the queue must outlive the series, which leave it as they close
    SetRegistryKey(yahoo::kRegistryKey);
    SetProfileName(yahoo::kProfileName);
    SetLogFilePath(ProgramLogFilePath().c_str());
    LimitLogSize(kMaxLogBytes);
    server_ = std::make_unique<NvYahooServer>(&SystemUtcNow);
    SetOpenTableCloser(&CloseQueuedSeries);
  }
  NvYahooServer* Server() { return server_.get(); }

 private:
  std::unique_ptr<NvYahooServer> server_;
};

}  // namespace

NvYahooServer* GetDriverServer() {
  static CYahooApp app;
  return app.Server();
}
