/*
 * Loads driver libraries, binds each driver function that a library defines itself, and keeps the
 * modules in load order inside the single set that Modules() returns. Each DriverModule owns its
 * dlopen handle and closes it when destroyed, so removing a module from modules_ unloads it. The
 * routes hold raw module pointers, so every change to modules_ is followed by Route() or a clear.
 * Find resolves a caller's server name against the routes, trying an exact match first and then
 * ignoring case.
 */
#include "libs/dtmgr/ModuleSet.h"

#include <dlfcn.h>
#include <link.h>
#include <strings.h>

#include <algorithm>
#include <filesystem>

namespace {

// The module's own definition of name: dlsym also searches the module's dependencies, which may
// include this data manager, whose functions of the same names must never stand in for it.
void* OwnSymbol(void* handle, const char* name) {
  // dladdr1 with RTLD_DL_LINKMAP gives the link map of the object that holds the symbol; a symbol
  // is kept only when that is the module's own map.
  void* symbol = dlsym(handle, name);
  if (!symbol) return nullptr;
  link_map* own = nullptr;
  link_map* holder = nullptr;
  Dl_info info{};
  if (dlinfo(handle, RTLD_DI_LINKMAP, &own) != 0 ||
      !dladdr1(symbol, &info, reinterpret_cast<void**>(&holder), RTLD_DL_LINKMAP))
    return nullptr;
  return holder == own ? symbol : nullptr;
}

}  // namespace

DriverModule::~DriverModule() {
  if (handle) dlclose(handle);
}

ModuleSet& Modules() {
  static ModuleSet set;
  return set;
}

int ModuleSet::Load(const std::string& path) {
  std::error_code error;
  // One file is one module, whatever links lead to it.
  const std::string full = std::filesystem::weakly_canonical(path, error).string();
  if (error || full.empty()) return 0;
  for (const auto& m : modules_)
    if (m->path == full) return 1;

  // RTLD_LOCAL: modules that export the same names never bind to each other.
  void* handle = dlopen(full.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) return 0;
  auto module = std::make_unique<DriverModule>();
  module->handle = handle;
  module->path = full;
  module->folder = std::filesystem::path(full).parent_path().string();
// The binding is repeated for every function listed in NV_DRIVER_FUNCTIONS, and a function the
// module does not define itself stays null.
#define NV_BIND(name, ...) module->functions.name = reinterpret_cast<decltype(&::name)>(OwnSymbol(handle, #name));
  NV_DRIVER_FUNCTIONS(NV_BIND)
#undef NV_BIND
  const char* name = module->functions.ModuleName ? module->functions.ModuleName() : nullptr;
  if (!name) return 0;  // not a driver; the destructor unloads it
  module->name = name;
  modules_.push_back(std::move(module));
  // Routes are rebuilt so the new module's servers can be found.
  Route();
  return 1;
}

int ModuleSet::Unload(const std::string& path) {
  std::error_code error;
  const std::string full = std::filesystem::weakly_canonical(path, error).string();
  // A path that is not loaded removes nothing and answers 0; the routes are rebuilt either way.
  const auto removed = std::erase_if(modules_, [&](const auto& m) { return m->path == full; });
  Route();
  return static_cast<int>(removed);
}

int ModuleSet::UnloadFolder(const std::string& folder) {
  std::error_code error;
  const std::string full = std::filesystem::weakly_canonical(folder, error).string();
  const auto removed = std::erase_if(modules_, [&](const auto& m) { return m->folder == full; });
  Route();
  return static_cast<int>(removed);
}

int ModuleSet::UnloadAll() {
  const int n = static_cast<int>(modules_.size());
  // Last loaded goes first.
  while (!modules_.empty()) modules_.pop_back();
  routes_.clear();
  return n;
}

void ModuleSet::Route() {
  // The first module that reports a name keeps it, and later exact duplicates are dropped. Names
  // that differ only in case are both kept. Blank names and failed lookups are skipped, and the
  // buffer is at least 260 bytes.
  routes_.clear();
  for (const auto& m : modules_) {
    const DriverFunctions& f = m->functions;
    if (!f.NumServers || !f.GetServerName) continue;
    const int size = std::max(f.MaxServerName ? f.MaxServerName() : 0, 260);
    std::string buffer(size, '\0');
    const int count = f.NumServers();
    for (int i = 0; i < count; ++i) {
      buffer[0] = '\0';
      if (f.GetServerName(i, buffer.data(), size) <= 0 || !buffer[0]) continue;
      std::string name = buffer.c_str();
      const bool known =
          std::any_of(routes_.begin(), routes_.end(), [&](const ServerRoute& r) { return r.name == name; });
      if (!known) routes_.push_back({std::move(name), m.get()});
    }
  }
}

// With routes "Local" and "LOCAL", asking for "LOCAL" finds the second route by exact match, while
// "local" finds the first one in order.
const ServerRoute* ModuleSet::Find(const char* server) const {
  if (!server) return nullptr;
  for (const ServerRoute& r : routes_)
    if (r.name == server) return &r;
  for (const ServerRoute& r : routes_)
    if (strcasecmp(r.name.c_str(), server) == 0) return &r;
  return nullptr;
}

const DriverFunctions* FunctionsOf(const char* server) {
  const ServerRoute* route = Modules().Find(server);
  return route ? &route->module->functions : nullptr;
}
