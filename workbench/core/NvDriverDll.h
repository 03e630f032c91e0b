#pragma once

#include <string>

// One shared library loaded with dlopen (RTLD_NOW | RTLD_LOCAL, so that libraries exporting the
// same names never bind to each other). The path is kept whole, whatever its length.
class NvDriverDll {
 public:
  NvDriverDll() = default;
  virtual ~NvDriverDll();
  NvDriverDll(const NvDriverDll&) = delete;
  NvDriverDll& operator=(const NvDriverDll&) = delete;

  // Unloads what is loaded, then loads path; false when it cannot be loaded.
  bool Load(const char* path);
  // Frees the library; the handle goes only when freeing succeeds.
  void Unload();
  // The address of an exported name; null when nothing is loaded, the name is null or missing.
  void* GetProc(const char* name) const;

  const std::string& Path() const { return path_; }

 private:
  void* handle_ = nullptr;
  std::string path_;
};
