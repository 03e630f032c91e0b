// The TeleChart driver's application object, made when the module loads: it enters the loading
// thread's apartment for the automation calls, which run on that thread, and holds the only server.
#include <memory>

#include "drivers/telechart/NvTeleChartServer.h"
#include "platform/com/Client.h"
#include "platform/registry/Profile.h"

namespace {

constexpr const char* kRegistryKey = "Norvale\\Tessel Server\\Version 1.0\\DB Drivers\\TeleChart";

class CTeleChartApp {
 public:
  CTeleChartApp()
      : oleStarted_(nvcom::SUCCEEDED(nvcom::CoInitialize(nullptr))), server_(std::make_unique<NvTeleChartServer>()) {
    SetRegistryKey(kRegistryKey);
  }
  ~CTeleChartApp() {
    server_.reset();  // releases the component inside the apartment
    if (oleStarted_) nvcom::CoUninitialize();
  }
  NvTeleChartServer* Server() { return server_.get(); }

 private:
  bool oleStarted_;
  std::unique_ptr<NvTeleChartServer> server_;
};

CTeleChartApp theApp;

}  // namespace

NvTeleChartServer* GetDriverServer() { return theApp.Server(); }
