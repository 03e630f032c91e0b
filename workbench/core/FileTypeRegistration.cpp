/*
 * Writes the model file type into ClassesRoot through the registry store, as three default values:
 * the extension's type id and the open command are replaced on every call, while the type's
 * display name is written only when its key has no non-empty one, so a name already set there
 * stays. The writes stop at the first one that fails.
 */
#include "workbench/core/FileTypeRegistration.h"

#include "platform/registry/RegistryStore.h"

#include <optional>

namespace {

using namespace nvreg;

std::optional<std::string> ReadDefault(HKEY key) {
  DWORD type = 0, size = 0;
  // The first query passes no buffer and only learns the type and size; only string values are
  // read.
  if (RegQueryValueEx(key, "", nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_SZ) return std::nullopt;
  std::string text(size, '\0');
  if (RegQueryValueEx(key, "", nullptr, &type, text.data(), &size) != ERROR_SUCCESS) return std::nullopt;
  text.resize(size);
  while (!text.empty() && text.back() == '\0') text.pop_back();
  return text;
}

// Sets the default value of ClassesRoot\path (only when it has none unless replace).
bool SetDefault(const std::string& path, const std::string& value, bool replace) {
  HKEY key = nullptr;
  if (RegCreateKeyEx(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    return false;
  bool ok = true;
  const auto present = ReadDefault(key);
  if (replace || !present || present->empty())
    ok = RegSetValueEx(key, "", 0, REG_SZ, value.c_str(), static_cast<DWORD>(value.size() + 1)) == ERROR_SUCCESS;
  RegCloseKey(key);
  return ok;
}

}  // namespace

bool RegisterModelFileType(const std::string& extension, const std::string& fileTypeId, const std::string& fileTypeName,
                           const std::string& programPath) {
  return SetDefault(extension, fileTypeId, true) && SetDefault(fileTypeId, fileTypeName, false) &&
         SetDefault(fileTypeId + "\\shell\\open\\command", "\"" + programPath + "\" \"%1\"", true);
}
