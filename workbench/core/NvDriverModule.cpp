/*
 * Opens a library through NvDriverDll and accepts it as a driver only if it exports ModuleName. It
 * then binds each driver entry point by name into entries_, which the wrappers and the CanEdit
 * answers read.
 */
#include "workbench/core/NvDriverModule.h"

NvDriverModule::~NvDriverModule() { NvDriverModule::Close(); }

bool NvDriverModule::Open(const char* path) {
  // Closing first means a failed Open always leaves the module closed, never holding the previous
  // library.
  Close();
  auto dll = std::make_unique<NvDriverDll>();
  if (!dll->Load(path)) return false;
  auto moduleName = reinterpret_cast<const char* (*)()>(dll->GetProc("ModuleName"));
  if (!moduleName) return false;  // not a driver: the holder unloads it
  const char* name = moduleName();
  moduleName_ = name ? name : "";
  // dll_ is set only after ModuleName is found, so the Lookup calls below resolve names in the new
  // library.
  dll_ = std::move(dll);
#define NV_BIND_ENTRY(name, Result, params, args) \
  entries_.name = reinterpret_cast<decltype(entries_.name)>(Lookup(#name));
  NV_DRIVER_ENTRIES(NV_BIND_ENTRY)
#undef NV_BIND_ENTRY
  return true;
}

void NvDriverModule::Close() {
  dll_.reset();
  moduleName_.clear();
  // Resetting entries_ to null pointers makes every wrapper give its unbound answer after Close.
  entries_ = Entries{};
}

const std::string& NvDriverModule::Path() const {
  // A static empty string lets Path return a reference while no library is loaded.
  static const std::string none;
  return dll_ ? dll_->Path() : none;
}

bool NvDriverModule::CanEditServers() { return entries_.CreateServer && entries_.DeleteServer; }

bool NvDriverModule::CanEditDatabases(const char*) { return entries_.CreateDatabase && entries_.DeleteDatabase; }

bool NvDriverModule::CanEditTables(const char*, const char*) { return entries_.CreateTable && entries_.DeleteTable; }

bool NvDriverModule::CanEditColumns(const char*, const char*, const char*) {
  return entries_.CreateColumn && entries_.DeleteColumn;
}

bool NvDriverModule::CanEditRecords(const char*, const char*, const char*) {
  return entries_.CreateRecord && entries_.DeleteRecord;
}

bool NvDriverModule::CanEditComments(const char*, const char*, const char*) {
  return entries_.GetCommentText && entries_.SetCommentText;
}
