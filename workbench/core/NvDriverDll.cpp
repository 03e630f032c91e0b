/*
 * Wraps dlopen, dlsym and dlclose around one handle, keeping the path only while loaded.
 */
#include "workbench/core/NvDriverDll.h"

#include <dlfcn.h>

NvDriverDll::~NvDriverDll() { Unload(); }

bool NvDriverDll::Load(const char* path) {
  Unload();
  if (!path) return false;
  handle_ = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (!handle_) return false;
  path_ = path;
  return true;
}

void NvDriverDll::Unload() {
  // A failed dlclose keeps the handle; the path is cleared either way.
  if (handle_ && dlclose(handle_) == 0) handle_ = nullptr;
  path_.clear();
}

void* NvDriverDll::GetProc(const char* name) const {
  if (!handle_ || !name) return nullptr;
  return dlsym(handle_, name);
}
