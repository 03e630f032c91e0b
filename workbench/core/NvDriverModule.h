#pragma once

#include "workbench/core/NvDriverDll.h"
#include "workbench/core/NvDriverEntries.h"

#include <memory>
#include <string>

// The driver interface of one library, bound entry point by entry point. Every wrapper tests its
// entry point first: an unbound one answers 0 (+infinity for a date) and nothing is called. The
// arguments and results are those of the driver interface (NvDriverApi.h).
class NvDriverModule {
 public:
  NvDriverModule() = default;
  virtual ~NvDriverModule();
  NvDriverModule(const NvDriverModule&) = delete;
  NvDriverModule& operator=(const NvDriverModule&) = delete;

  // Closes, loads path and binds its entry points; false (and nothing loaded) when the library
  // cannot be loaded or lacks "ModuleName".
  virtual bool Open(const char* path);
  // Unloads the library and clears every entry point.
  virtual void Close();

  // Whether such objects can be created and deleted: here, when both entry points of the pair
  // are bound. Asking never changes data.
  virtual bool CanEditServers();
  virtual bool CanEditDatabases(const char* server);
  virtual bool CanEditTables(const char* server, const char* database);
  virtual bool CanEditColumns(const char* server, const char* database, const char* table);
  virtual bool CanEditRecords(const char* server, const char* database, const char* table);
  virtual bool CanEditComments(const char* server, const char* database, const char* table);

  bool IsOpen() const { return dll_ != nullptr; }
  // The copy of the library's "ModuleName" text; empty when closed.
  const std::string& ModuleName() const { return moduleName_; }
  const std::string& Path() const;

#define NV_DRIVER_WRAPPER(name, Result, params, args) \
  Result name params const { return entries_.name ? entries_.name args : UnboundResult<Result>(); }
  NV_DRIVER_ENTRIES(NV_DRIVER_WRAPPER)
#undef NV_DRIVER_WRAPPER

 protected:
  // The address of an exported name of the open library; null when closed or missing.
  void* Lookup(const char* name) const { return dll_ ? dll_->GetProc(name) : nullptr; }

  struct Entries {
#define NV_DRIVER_ENTRY(name, Result, params, args) Result(*name) params = nullptr;
    NV_DRIVER_ENTRIES(NV_DRIVER_ENTRY)
#undef NV_DRIVER_ENTRY
  };
  Entries entries_;

 private:
  std::unique_ptr<NvDriverDll> dll_;
  std::string moduleName_;
};
