#include "workbench/core/NvDataManagerModule.h"

NvDataManagerModule::~NvDataManagerModule() { NvDataManagerModule::Close(); }

bool NvDataManagerModule::Open(const char* path) {
  if (!NvDriverModule::Open(path)) return false;
#define NV_BIND_MANAGER_ENTRY(name, Result, params, args) \
  manager_.name = reinterpret_cast<decltype(manager_.name)>(Lookup(#name));
  NV_DATA_MANAGER_ENTRIES(NV_BIND_MANAGER_ENTRY)
#undef NV_BIND_MANAGER_ENTRY
  setPromptProvider_ = reinterpret_cast<SetPromptProviderFn>(Lookup("NvSetPromptProvider"));
  return true;
}

void NvDataManagerModule::Close() {
  // The driver modules go first. A driver that links the data manager (for its prompts) would
  // otherwise keep it loaded past our handle; at exit the data manager's own clean-up would then
  // unload that driver, and with it the data manager, while its code still runs.
  CloseModule(nullptr);
  NvDriverModule::Close();
  manager_ = ManagerEntries{};
  setPromptProvider_ = nullptr;
}

bool NvDataManagerModule::CanEditDatabases(const char* server) { return NvCanCreateDatabase(server) != 0; }

bool NvDataManagerModule::CanEditTables(const char* server, const char* database) {
  return NvCanCreateTable(server, database) != 0;
}

bool NvDataManagerModule::CanEditColumns(const char* server, const char* database, const char* table) {
  return NvCanCreateColumn(server, database, table) != 0;
}

bool NvDataManagerModule::CanEditRecords(const char* server, const char* database, const char* table) {
  return NvCanCreateRecord(server, database, table) != 0;
}

bool NvDataManagerModule::CanEditComments(const char* server, const char* database, const char*) {
  return entries_.SetCommentText && NvCanCreateTable(server, database) != 0;
}
