/*
 * Lists the servers, databases and tables of a driver module, each list caching names by index and
 * filling the cache on a miss through CachedName. Open and Close pass the module's answer through
 * Forgetting, which empties the cache on a positive answer, so every name pointer handed out
 * earlier dangles afterwards. SelectDialog works only on an NvDataManagerModule and copies the
 * dialog's choice into a function-static string, one per list type.
 */
#include "workbench/core/NvSourceLists.h"

#include "workbench/core/FetchedName.h"
#include "workbench/core/NvDataManagerModule.h"

namespace {

// The cached name of index, fetched on a miss.
template <class Fetch>
const char* CachedName(std::map<int, std::string>& cache, int index, int size, Fetch&& fetch) {
  // A hit answers without calling the module; the pointer stays valid across later inserts because
  // std::map nodes never move.
  if (auto found = cache.find(index); found != cache.end()) return found->second.c_str();
  std::optional<std::string> name = FetchName(size, fetch);
  if (!name) return nullptr;
  // The lookup above missed, so emplace always inserts; its iterator gives the stored string,
  // whose c_str outlives this call.
  return cache.emplace(index, std::move(*name)).first->second.c_str();
}

// A choice made in one of the data manager's dialogs, copied into shared.
template <class Dialog>
const char* Choose(std::string& shared, int size, Dialog&& dialog) {
  // A dialog answers nonzero when the user chose; a failed call's code is negative.
  std::optional<std::string> choice =
      FetchText(size, [&](char* buffer, int bytes) { return dialog(buffer, bytes) > 0; });
  if (!choice) return nullptr;
  shared = std::move(*choice);
  return shared.c_str();
}

// The cache goes after a successful open or close: the indices may have changed.
bool Forgetting(std::map<int, std::string>& cache, int result) {
  // Zero and negative answers both count as failure and leave the cache, and every pointer taken
  // from it, untouched.
  if (result <= 0) return false;
  cache.clear();
  return true;
}

}  // namespace

// ---- servers ----

const char* NvServerList::Name(int index) {
  return CachedName(names_, index, module_.MaxServerName(),
                    [&](char* buffer, int size) { return module_.GetServerName(index, buffer, size); });
}

bool NvServerList::Open(const char* name) { return Forgetting(names_, module_.OpenServer(name)); }

bool NvServerList::Close(const char* name) { return Forgetting(names_, module_.CloseServer(name)); }

bool NvServerList::Close(int index) {
  // Name may fetch and cache the name; a null name skips the close and answers false.
  const char* name = Name(index);
  return name && Close(std::string(name).c_str());  // a copy: closing empties the cache
}

const char* NvServerList::SelectDialog(void* owner) {
  static std::string chosen;
  // The base driver interface has no dialogs, so a module of any other type answers null without
  // showing anything.
  const auto* manager = dynamic_cast<const NvDataManagerModule*>(&module_);
  if (!manager) return nullptr;
  return Choose(chosen, module_.MaxServerName(),
                [&](char* buffer, int size) { return manager->SelectServerDlg(owner, buffer, size); });
}

// ---- databases ----

const char* NvDatabaseList::Name(int index) {
  // The cache is keyed by index only, which holds because the list is bound to one server for its
  // whole life.
  return CachedName(names_, index, MaxName(), [&](char* buffer, int size) {
    return module_.GetDatabaseName(server_.c_str(), index, buffer, size);
  });
}

bool NvDatabaseList::Open(const char* database) {
  return Forgetting(names_, module_.OpenDatabase(server_.c_str(), database));
}

const char* NvDatabaseList::SelectDialog(void* owner) {
  static std::string chosen;
  const auto* manager = dynamic_cast<const NvDataManagerModule*>(&module_);
  if (!manager) return nullptr;
  // MaxName is asked of the module on each call, so the buffer follows the server's current limit.
  return Choose(chosen, MaxName(), [&](char* buffer, int size) {
    return manager->SelectDatabaseDlg(owner, server_.c_str(), buffer, size);
  });
}

// ---- tables ----

const char* NvTableList::Name(int index) {
  return CachedName(names_, index, MaxName(), [&](char* buffer, int size) {
    return module_.GetTableName(server_.c_str(), database_.c_str(), index, buffer, size);
  });
}

NvTableReader NvTableList::Reader(int index) {
  const char* name = Name(index);
  return Reader(name ? name : "");
}

NvTableReader NvTableList::Reader(const char* table) const {
  return NvTableReader(module_, server_, database_, table ? table : "");
}

bool NvTableList::Open(const char* table) {
  return Forgetting(names_, module_.OpenTable(server_.c_str(), database_.c_str(), table));
}

bool NvTableList::Close(const char* table) {
  return Forgetting(names_, module_.CloseTable(server_.c_str(), database_.c_str(), table));
}
