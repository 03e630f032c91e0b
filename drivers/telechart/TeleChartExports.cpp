// The exports of the read-only TeleChart driver, over the TeleChart developer component. One
// server, "TeleChart", with one database, "All symbols"; each table is one security, whose daily
// bars are read into memory on first use.
#include "drivers/framework/core/NvExportMacros.h"
#include "drivers/framework/core/NvSingleServerExports.h"
#include "drivers/telechart/NvTeleChartServer.h"

namespace {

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

NV_EXPORT_READ_INTERFACE(TeleChartExports)
