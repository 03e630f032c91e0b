// NvRegSvr: registers (or with -u unregisters) in-process servers, standing in for the system's
// registration program. Usage: NvRegSvr [-u] [-s] module...   (-s: report errors only)
// Exit status: 0 when every module succeeded, 1 on wrong usage, 3 when a module did not load,
// 4 when it lacks the entry point, 5 when the entry point failed.
#include "platform/com/Client.h"

#include <dlfcn.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

int Run(const char* module, bool unregister, bool silent) {
  // The module registers the path it was loaded from: make it absolute and canonical.
  char resolved[PATH_MAX];
  if (!realpath(module, resolved)) {
    std::fprintf(stderr, "NvRegSvr: %s: %s\n", module, std::strerror(errno));
    return 3;
  }
  void* handle = dlopen(resolved, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    std::fprintf(stderr, "NvRegSvr: %s: the module could not be loaded: %s\n", resolved, dlerror());
    return 3;
  }
  const char* entry = unregister ? "DllUnregisterServer" : "DllRegisterServer";
  auto call = reinterpret_cast<nvcom::HRESULT (*)()>(dlsym(handle, entry));
  int status = 0;
  if (!call) {
    std::fprintf(stderr, "NvRegSvr: %s: the module has no entry point %s\n", resolved, entry);
    status = 4;
  } else if (const nvcom::HRESULT hr = call(); nvcom::FAILED(hr)) {
    std::fprintf(stderr, "NvRegSvr: %s: %s failed with 0x%08X\n", resolved, entry, static_cast<unsigned>(hr));
    status = 5;
  } else if (!silent) {
    std::printf("%s in %s succeeded.\n", entry, resolved);
  }
  dlclose(handle);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  bool unregister = false, silent = false;
  std::vector<const char*> modules;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "-u") || !std::strcmp(argv[i], "/u")) {
      unregister = true;
    } else if (!std::strcmp(argv[i], "-s") || !std::strcmp(argv[i], "/s")) {
      silent = true;
    } else {
      modules.push_back(argv[i]);
    }
  }
  if (modules.empty()) {
    std::fprintf(stderr, "usage: NvRegSvr [-u] [-s] module...\n");
    return 1;
  }
  nvcom::CoInitialize(nullptr);
  int status = 0;
  for (const char* module : modules) {
    const int result = Run(module, unregister, silent);
    if (result) status = result;
  }
  nvcom::CoUninitialize();
  return status;
}
