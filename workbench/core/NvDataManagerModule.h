#pragma once

#include "libs/dtmgr/NvPrompts.h"
#include "workbench/core/NvDriverModule.h"

// The binding of the data manager (libNvDtMgr.so): the driver interface, which it routes to the
// driver that reports each server, plus its module functions. An application object owns one
// and keeps it open for its whole life; the destructor closes it.
class NvDataManagerModule : public NvDriverModule {
 public:
  using SetPromptProviderFn = void (*)(const NvPromptProvider*);

  NvDataManagerModule() = default;
  ~NvDataManagerModule() override;

  // The base Open, then the module functions (missing ones stay unbound).
  bool Open(const char* path) override;
  // Unloads the data manager's driver modules, then the data manager.
  void Close() override;

  // Answered by the data manager from what the server's driver exports: no driver is called, so
  // asking writes nothing. Servers: when the data manager exports CreateServer and DeleteServer.
  // Comments: when the data manager binds SetCommentText and the server's driver creates tables
  // (the drivers that write comments are exactly those).
  bool CanEditDatabases(const char* server) override;
  bool CanEditTables(const char* server, const char* database) override;
  bool CanEditColumns(const char* server, const char* database, const char* table) override;
  bool CanEditRecords(const char* server, const char* database, const char* table) override;
  bool CanEditComments(const char* server, const char* database, const char* table) override;

#define NV_MANAGER_WRAPPER(name, Result, params, args) \
  Result name params const { return manager_.name ? manager_.name args : UnboundResult<Result>(); }
  NV_DATA_MANAGER_ENTRIES(NV_MANAGER_WRAPPER)
#undef NV_MANAGER_WRAPPER

  // The data manager's NvSetPromptProvider, for registering the program's dialogs with the data
  // manager it loaded (null when unbound; QtPromptProvider takes it as it is).
  SetPromptProviderFn PromptProviderSetter() const { return setPromptProvider_; }

 private:
  struct ManagerEntries {
#define NV_MANAGER_ENTRY(name, Result, params, args) Result(*name) params = nullptr;
    NV_DATA_MANAGER_ENTRIES(NV_MANAGER_ENTRY)
#undef NV_MANAGER_ENTRY
  };
  ManagerEntries manager_;
  SetPromptProviderFn setPromptProvider_ = nullptr;
};
