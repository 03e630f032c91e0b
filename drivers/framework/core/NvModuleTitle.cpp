/*
 * Gives the file name of the loaded module holding an address, without directory or last
 * extension; empty when unknown.
 */
#include <dlfcn.h>

#include <string>

#include "drivers/framework/core/NvDriverExports.h"

std::string NvModuleTitle(const void* address) {
  Dl_info info{};
  if (!dladdr(address, &info) || !info.dli_fname) return {};
  std::string name = info.dli_fname;
  name.erase(0, name.find_last_of('/') + 1);
  // A dot at position 0 is kept, so ".hidden" stays whole.
  if (size_t dot = name.find_last_of('.'); dot != std::string::npos && dot > 0) name.erase(dot);
  return name;
}
