// One loaded shared object: its handle and the path it was loaded from.
#pragma once

#include <string>

class KModuleDLL {
 public:
  KModuleDLL() = default;
  virtual ~KModuleDLL();
  KModuleDLL(const KModuleDLL&) = delete;
  KModuleDLL& operator=(const KModuleDLL&) = delete;

  // Frees what it held, then loads path (locally, all symbols bound now); false when it does not load.
  bool Load(const char* path);
  void Free();
  // The exported symbol, or null when nothing is loaded, name is null or the symbol is missing.
  void* GetProc(const char* name) const;
  // The path of the loaded module, null when none.
  const char* GetPath() const { return m_handle ? m_path.c_str() : nullptr; }

 private:
  void* m_handle = nullptr;
  std::string m_path;
};
