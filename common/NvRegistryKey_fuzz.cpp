// Feeds arbitrary text to the registry path grammar: the rebuilt path must be its parts put
// together, and replacing parts must never crash.
#include "common/NvRegistryKey.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string path = text.substr(0, text.find('\0'));
  NvRegistryKey key(path.c_str());
  const std::string whole = key.GetMachine() + key.GetRoot() + key.GetSubKey() + key.GetValueName();
  const std::string rebuilt = key.GetPath();
  // The path is its parts put together (with the leading backslash a non-empty path always has).
  if (!whole.empty() && rebuilt != (whole[0] == '\\' ? whole : "\\" + whole)) std::abort();
  key.SetRoot(path.c_str());
  key.SetSubKey(path.c_str());
  key.GetPath();
  return 0;
}
