// Reading and writing text values below ClassesRoot of the current registry store, as registration
// tests check what a server's scripts wrote.
#pragma once

#include "platform/registry/RegistryStore.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace nvtest {

// The text value name (default "") of ClassesRoot\path, or nothing.
inline std::optional<std::string> ReadClassesRoot(const std::string& path, const char* name = "") {
  nvreg::HKEY key = nullptr;
  if (nvreg::RegOpenKeyEx(nvreg::HKEY_CLASSES_ROOT, path.c_str(), 0, nvreg::KEY_READ, &key) != 0) return std::nullopt;
  char data[1024];
  nvreg::DWORD size = sizeof data, type = 0;
  const bool found = nvreg::RegQueryValueEx(key, name, nullptr, &type, data, &size) == 0;
  nvreg::RegCloseKey(key);
  if (!found) return std::nullopt;
  return std::string(data, size && !data[size - 1] ? size - 1 : size);
}

inline bool ExistsInClassesRoot(const std::string& path) {
  nvreg::HKEY key = nullptr;
  if (nvreg::RegOpenKeyEx(nvreg::HKEY_CLASSES_ROOT, path.c_str(), 0, nvreg::KEY_READ, &key) != 0) return false;
  nvreg::RegCloseKey(key);
  return true;
}

inline void WriteClassesRoot(const std::string& path, const char* name, const std::string& text) {
  nvreg::HKEY key = nullptr;
  ASSERT_EQ(nvreg::RegCreateKeyEx(nvreg::HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, 0, nvreg::KEY_ALL_ACCESS, nullptr,
                                  &key, nullptr),
            0);
  ASSERT_EQ(nvreg::RegSetValueEx(key, name, 0, nvreg::REG_SZ, text.c_str(), static_cast<nvreg::DWORD>(text.size() + 1)),
            0);
  nvreg::RegCloseKey(key);
}

}  // namespace nvtest
