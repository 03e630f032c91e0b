/*
 * Wraps dlopen, dlsym and dlclose for one shared object. Load always frees the previous object
 * first, and the kept path is cut to kMaxPath characters.
 */
#include "engine/solvers/KModuleDLL.h"

#include <dlfcn.h>

#include <algorithm>

namespace {
constexpr std::size_t kMaxPath = 259;
}

KModuleDLL::~KModuleDLL() { Free(); }

bool KModuleDLL::Load(const char* path) {
  Free();
  if (!path) return false;
  m_handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (!m_handle) return false;
  m_path.assign(path, std::min(std::char_traits<char>::length(path), kMaxPath));
  return true;
}

void KModuleDLL::Free() {
  if (m_handle) dlclose(m_handle);
  m_handle = nullptr;
  m_path.clear();
}

void* KModuleDLL::GetProc(const char* name) const {
  if (!m_handle || !name) return nullptr;
  return dlsym(m_handle, name);
}
