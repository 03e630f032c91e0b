// The QuotesPlus driver's application object, made when the module loads: it enters the loading
// thread's apartment for the automation calls, which run on that thread, and holds the only server.
#include <memory>

#include "drivers/quotesplus/NvQuotesPlusServer.h"
#include "platform/com/Client.h"
#include "platform/registry/Profile.h"

namespace {

constexpr const char* kRegistryKey = "Norvale\\Tessel Server\\Version 1.0\\DB Drivers\\QuotesPlus";

class CQuotesPlusApp {
 public:
  CQuotesPlusApp()
      : oleStarted_(nvcom::SUCCEEDED(nvcom::CoInitialize(nullptr))), server_(std::make_unique<NvQuotesPlusServer>()) {
    SetRegistryKey(kRegistryKey);
  }
  ~CQuotesPlusApp() {
    server_.reset();  // releases QuotesPlus's objects inside the apartment
    if (oleStarted_) nvcom::CoUninitialize();
  }
  NvQuotesPlusServer* Server() { return server_.get(); }

 private:
  bool oleStarted_;
  std::unique_ptr<NvQuotesPlusServer> server_;
};

CQuotesPlusApp theApp;

}  // namespace

NvQuotesPlusServer* GetDriverServer() { return theApp.Server(); }
