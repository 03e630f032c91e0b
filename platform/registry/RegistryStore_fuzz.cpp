// Feeds arbitrary bytes to the registry store as its file and runs reads and writes on it: a
// damaged store must give error codes, never a crash.
#include "platform/registry/RegistryStore.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace nvreg;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static unsigned run = 0;
  // A new path each run, so no connection carries pages of the previous file.
  const std::string path = "/tmp/registry_fuzz_" + std::to_string(getpid()) + "_" + std::to_string(run++ % 2) + ".db";
  if (FILE* file = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, file);
    std::fclose(file);
  }
  setenv("NV_REGISTRY_PATH", path.c_str(), 1);

  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_CURRENT_USER, "", 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
    KeyInfo info;
    RegQueryInfoKey(key, &info);
    char name[64];
    unsigned char value[64];
    for (DWORD i = 0; i < 8; ++i) {
      DWORD nameLength = sizeof name;
      RegEnumKeyEx(key, i, name, &nameLength);
      nameLength = sizeof name;
      DWORD valueLength = sizeof value;
      DWORD type = 0;
      RegEnumValue(key, i, name, &nameLength, nullptr, &type, value, &valueLength);
    }
    const char text[] = "fuzz";
    RegSetValueEx(key, "v", 0, REG_SZ, text, sizeof text);
    RegCloseKey(key);
  }
  HKEY created = nullptr;
  if (RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Fuzz", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &created, nullptr) ==
      ERROR_SUCCESS) {
    RegDeleteKey(HKEY_CURRENT_USER, "Software\\Fuzz");
    RegCloseKey(created);
  }
  std::remove(path.c_str());
  std::remove((path + "-journal").c_str());
  return 0;
}
