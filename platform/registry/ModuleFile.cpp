#include "platform/registry/ModuleFile.h"

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

namespace nvreg {

namespace {

std::string ProgramFile() {
  char buffer[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

}  // namespace

std::string CurrentModuleFile() {
  // The address of this very function lies inside the module that linked this copy of the code.
  Dl_info info{};
  link_map* map = nullptr;
  if (!dladdr1(reinterpret_cast<void*>(&CurrentModuleFile), &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) ||
      !map || !map->l_name || !*map->l_name) {
    return ProgramFile();  // the main program's link map has an empty name
  }
  char resolved[PATH_MAX];
  return realpath(map->l_name, resolved) ? std::string(resolved) : std::string(map->l_name);
}

std::string CurrentModuleTitle() {
  std::string name = CurrentModuleFile();
  name.erase(0, name.find_last_of('/') + 1);
  const auto dot = name.find_last_of('.');
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  return name;
}

}  // namespace nvreg
