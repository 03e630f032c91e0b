/*
 * Keeps the module's registry key and profile name, and reads and writes string and number
 * settings under HKEY_CURRENT_USER\Software\<key>\<profile>\<section> through the registry store
 * functions. Each access builds the section path afresh from the current names, so a later
 * SetRegistryKey or SetProfileName moves every read and write that follows. OpenKey opens or
 * creates one section key for a single call and closes it when the call returns.
 */
#include "platform/registry/Profile.h"

#include "platform/registry/ModuleFile.h"
#include "platform/registry/RegistryStore.h"

#include <cstring>
#include <string>

using namespace nvreg;

namespace {

// Built on first use: a module's application object may set them while the module loads.
std::string& RegistryKeyName() {
  static std::string name;
  return name;
}

std::string& ProfileName() {
  static std::string name;
  return name;
}

// A null or empty section names the profile key itself; section "Workspace" under profile
// "Pelorin" gives "...\Pelorin\Workspace".
std::string SectionPath(const char* section) {
  std::string path = GetProfileKeyPath();
  if (section && *section) path.append("\\").append(section);
  return path;
}

// Closes the key on every path out.
class OpenKey {
 public:
  // Opening does not create anything. With create, every missing key along the path is made,
  // including the levels of a multi-part registry key.
  OpenKey(const char* section, bool create, REGSAM access) {
    const std::string path = SectionPath(section);
    result_ = create ? RegCreateKeyEx(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, access, nullptr, &key_, nullptr)
                     : RegOpenKeyEx(HKEY_CURRENT_USER, path.c_str(), 0, access, &key_);
  }
  // key_ stays null when the open fails, so only a real handle is closed.
  ~OpenKey() {
    if (key_) RegCloseKey(key_);
  }
  OpenKey(const OpenKey&) = delete;
  OpenKey& operator=(const OpenKey&) = delete;

  bool ok() const { return result_ == ERROR_SUCCESS; }
  HKEY get() const { return key_; }

 private:
  HKEY key_ = nullptr;
  LONG result_;
};

}  // namespace

void SetRegistryKey(const char* key) { RegistryKeyName() = key ? key : ""; }

void SetProfileName(const char* name) { ProfileName() = name ? name : ""; }

// The default is reported but never stored, so SetRegistryKey(nullptr) returns to it.
std::string GetRegistryKeyName() { return RegistryKeyName().empty() ? "UnknownCompany" : RegistryKeyName(); }

std::string GetProfileName() {
  if (!ProfileName().empty()) return ProfileName();
  // The title comes from the file of the module that links this code.
  const std::string title = CurrentModuleTitle();
  return title.empty() ? "UnknownApplication" : title;
}

std::string GetProfileKeyPath() { return "Software\\" + GetRegistryKeyName() + "\\" + GetProfileName(); }

std::string GetProfileString(const char* section, const char* entry, const char* fallback) {
  const std::string otherwise = fallback ? fallback : "";
  if (!entry) return otherwise;
  OpenKey key(section, false, KEY_QUERY_VALUE);
  DWORD type = REG_NONE;
  // The first query passes no buffer, to learn the type and the byte size, which includes the
  // stored terminator.
  DWORD size = 0;
  if (!key.ok() || RegQueryValueEx(key.get(), entry, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
      type != REG_SZ) {
    return otherwise;
  }
  std::string text(size, '\0');
  // If the value grew between the two queries, the smaller buffer makes this call fail and the
  // fallback is returned.
  if (RegQueryValueEx(key.get(), entry, nullptr, &type, text.data(), &size) != ERROR_SUCCESS) return otherwise;
  text.resize(strnlen(text.data(), size));  // the stored terminator, and anything a writer put after it
  return text;
}

bool WriteProfileString(const char* section, const char* entry, const char* value) {
  if (!entry) {
    const std::string path = SectionPath(section);
    // Only a named section can be deleted, never the profile key. A section that still has subkeys
    // stays, and the call returns false.
    return section && *section && RegDeleteKey(HKEY_CURRENT_USER, path.c_str()) == ERROR_SUCCESS;
  }
  OpenKey key(section, true, KEY_WRITE);
  if (!key.ok()) return false;
  // The key was opened with create, so the section key exists afterwards even when there was no
  // entry to delete, in which case the call returns false.
  if (!value) return RegDeleteValue(key.get(), entry) == ERROR_SUCCESS;
  // The byte count includes the terminator, so "Yahoo" is stored as 6 bytes.
  return RegSetValueEx(key.get(), entry, 0, REG_SZ, value, static_cast<DWORD>(std::strlen(value) + 1)) == ERROR_SUCCESS;
}

int GetProfileInt(const char* section, const char* entry, int fallback) {
  if (!entry) return fallback;
  OpenKey key(section, false, KEY_QUERY_VALUE);
  DWORD type = REG_NONE;
  uint32_t number = 0;
  DWORD size = sizeof number;
  if (!key.ok() || RegQueryValueEx(key.get(), entry, nullptr, &type, &number, &size) != ERROR_SUCCESS ||
      type != REG_DWORD || size != sizeof number) {
    return fallback;
  }
  // Stored values above INT_MAX come back negative, e.g. 0xFFFFFFFF as -1.
  return static_cast<int>(number);
}

bool WriteProfileInt(const char* section, const char* entry, int value) {
  if (!entry) return false;
  OpenKey key(section, true, KEY_WRITE);
  // Negative numbers keep their bits, so -1 is stored as 0xFFFFFFFF.
  const auto number = static_cast<uint32_t>(value);
  return key.ok() && RegSetValueEx(key.get(), entry, 0, REG_DWORD, &number, sizeof number) == ERROR_SUCCESS;
}
