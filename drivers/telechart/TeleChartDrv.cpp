// TeleChartDrv: the read-only data driver over the TeleChart developer component. One server,
// "TeleChart", with one database, "All symbols"; each table is one security, whose daily bars are
// read into memory on first use.
#include "drivers/framework/core/NvExportMacros.h"
#include "drivers/framework/core/NvSingleServerExports.h"
#include "drivers/telechart/NvTeleChartServer.h"
#include "platform/com/Client.h"
#include "platform/registry/Profile.h"

#include <memory>

namespace {

constexpr const char* kRegistryKey = "Norvale\\Tessel Server\\Version 1.0\\DB Drivers\\TeleChart";

// The driver's application object, made when the module loads: it enters the loading thread's
// apartment for the automation calls, which run on that thread, and holds the only server.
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

struct TeleChartExports : NvSingleServerExports<TeleChartExports> {
  static constexpr const char* kServerName = "TeleChart";
  static NvTeleChartServer* TheServer() { return GetDriverServer(); }
  // The table with its bars loaded; null when unknown or they cannot be loaded.
  static NvTeleChartTable* ReadyTable(const char* s, const char* d, const char* t) {
    NvTeleChartTable* table = FindTable(s, d, t);
    return table && table->Load() ? table : nullptr;
  }

  // The one database needs no opening or closing: any name answers 1.
  static int OpenDatabase(const char*, const char*) { return 1; }
  static int CloseDatabase(const char*, const char*) { return 1; }

  static int OpenTable(const char* s, const char* d, const char* t) {
    NvTeleChartDB* db = FindDatabase(s, d);
    return db && t ? db->OpenTable(t) : -1;
  }
  static int CloseTable(const char* s, const char* d, const char* t) {
    NvTeleChartDB* db = FindDatabase(s, d);
    return db && t ? db->CloseTable(t) : -1;
  }
};

}  // namespace

NvTeleChartServer* GetDriverServer() { return theApp.Server(); }

NV_EXPORT_READ_INTERFACE(TeleChartExports)
