/*
 * Applies ScriptKey trees to the registry through the nvreg calls. Write goes top-down: it creates
 * each key, sets its REG_SZ values and then recurses into subkeys, first wiping ForceRemove keys
 * with DeleteTree. Remove goes bottom-up: it deletes a value only while it still holds the
 * script's text, and a key only once it is empty. Every walk stops at the first registry error and
 * returns that code, leaving earlier changes in place. OpenKey closes each handle when its scope
 * ends.
 */
#include "platform/com/RegistryScript.h"

#include <vector>

namespace nvcom {

using namespace nvreg;

namespace {

// Closes a key handle at scope end.
class OpenKey {
 public:
  OpenKey() = default;
  OpenKey(const OpenKey&) = delete;
  OpenKey& operator=(const OpenKey&) = delete;
  ~OpenKey() {
    if (key_) RegCloseKey(key_);
  }
  HKEY* Out() { return &key_; }
  HKEY get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};

// The child names are all collected before any is deleted, because deleting while enumerating by
// index would shift the indices. A key that is already missing counts as success.
LONG DeleteTree(HKEY parent, const std::string& name) {
  {
    OpenKey key;
    LONG error = RegOpenKeyEx(parent, name.c_str(), 0, KEY_ALL_ACCESS, key.Out());
    if (error == ERROR_FILE_NOT_FOUND) return ERROR_SUCCESS;
    if (error != ERROR_SUCCESS) return error;
    std::vector<std::string> children;
    // Any enumeration result other than ERROR_SUCCESS or ERROR_NO_MORE_ITEMS ends the delete with
    // that error.
    char child[1024];
    for (DWORD i = 0;; ++i) {
      DWORD length = sizeof child;
      error = RegEnumKeyEx(key.get(), i, child, &length);
      if (error == ERROR_NO_MORE_ITEMS) break;
      if (error != ERROR_SUCCESS) return error;
      children.emplace_back(child, length);
    }
    for (const std::string& c : children) {
      error = DeleteTree(key.get(), c);
      if (error != ERROR_SUCCESS) return error;
    }
  }
  // Reached after the inner scope has closed the key's handle, so the key is deleted through its
  // parent with no handle of its own still open.
  return RegDeleteKey(parent, name.c_str());
}

LONG SetText(HKEY key, const std::string& name, const std::string& text) {
  // The byte count includes the terminating NUL: "abc" is written as 4 bytes.
  return RegSetValueEx(key, name.c_str(), 0, REG_SZ, text.c_str(), static_cast<DWORD>(text.size() + 1));
}

// Values are set before subkeys are written. A failure part way through leaves whatever was
// already created.
LONG Write(HKEY parent, const ScriptKey& script) {
  if (script.removal == ScriptKey::Removal::ForceRemove) {
    const LONG error = DeleteTree(parent, script.name);
    if (error != ERROR_SUCCESS) return error;
  }
  OpenKey key;
  LONG error = RegCreateKeyEx(parent, script.name.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, key.Out(), nullptr);
  if (error != ERROR_SUCCESS) return error;
  if (script.hasDefault && (error = SetText(key.get(), "", script.defaultValue)) != ERROR_SUCCESS) return error;
  for (const auto& [name, text] : script.values) {
    if ((error = SetText(key.get(), name, text)) != ERROR_SUCCESS) return error;
  }
  for (const ScriptKey& sub : script.subkeys) {
    if ((error = Write(key.get(), sub)) != ERROR_SUCCESS) return error;
  }
  return ERROR_SUCCESS;
}

// Deletes the value when it still holds text.
LONG RemoveValue(HKEY key, const std::string& name, const std::string& text) {
  DWORD type = 0, size = 0;
  // The first query passes no buffer and only learns the type and the size.
  LONG error = RegQueryValueEx(key, name.c_str(), nullptr, &type, nullptr, &size);
  if (error == ERROR_FILE_NOT_FOUND) return ERROR_SUCCESS;
  if (error != ERROR_SUCCESS) return error;
  std::string data(size, '\0');
  error = RegQueryValueEx(key, name.c_str(), nullptr, &type, data.data(), &size);
  if (error != ERROR_SUCCESS) return error;
  // The stored text usually carries its NUL, so "abc" comes back as 4 bytes; dropping it lets the
  // text compare equal to the script's "abc".
  data.resize(size);
  if (!data.empty() && data.back() == '\0') data.pop_back();
  // A value whose type or text has changed is left alone and counts as success.
  if (type != REG_SZ || data != text) return ERROR_SUCCESS;  // someone else's now
  return RegDeleteValue(key, name.c_str());
}

// Subkeys are removed before this key's own values, so the emptiness check below sees what those
// removals left.
LONG Remove(HKEY parent, const ScriptKey& script) {
  LONG error = ERROR_SUCCESS;
  {
    OpenKey key;
    error = RegOpenKeyEx(parent, script.name.c_str(), 0, KEY_ALL_ACCESS, key.Out());
    if (error == ERROR_FILE_NOT_FOUND) return ERROR_SUCCESS;
    if (error != ERROR_SUCCESS) return error;
    for (const ScriptKey& sub : script.subkeys) {
      if ((error = Remove(key.get(), sub)) != ERROR_SUCCESS) return error;
    }
    if (script.hasDefault && (error = RemoveValue(key.get(), "", script.defaultValue)) != ERROR_SUCCESS) return error;
    for (const auto& [name, text] : script.values) {
      if ((error = RemoveValue(key.get(), name, text)) != ERROR_SUCCESS) return error;
    }
    KeyInfo info;
    if ((error = RegQueryInfoKey(key.get(), &info)) != ERROR_SUCCESS) return error;
    // Anything left in the key, from this script or another program, keeps it.
    if (info.subKeys || info.values) return ERROR_SUCCESS;
  }
  return RegDeleteKey(parent, script.name.c_str());
}

}  // namespace

// Keys are written in order; the first failure stops the loop, and the keys written before it stay
// in the registry.
LONG RegisterScript(HKEY root, const std::vector<ScriptKey>& keys) {
  for (const ScriptKey& key : keys) {
    const LONG error = Write(root, key);
    if (error != ERROR_SUCCESS) return error;
  }
  return ERROR_SUCCESS;
}

// Mirrors RegisterScript, removing each top-level key in order and stopping at the first error.
LONG UnregisterScript(HKEY root, const std::vector<ScriptKey>& keys) {
  for (const ScriptKey& key : keys) {
    const LONG error = Remove(root, key);
    if (error != ERROR_SUCCESS) return error;
  }
  return ERROR_SUCCESS;
}

}  // namespace nvcom
