// Registration scripts: the keys and values a server writes below a registry root, and their
// removal. Unregistration removes only what the script wrote: a value only while it still holds the
// script's data, a key only when nothing else is left in it, so keys shared with other programs
// (a ProgID that a document type also uses, "CLSID" and "TypeLib" holding other servers) keep their
// other contents, and the keys that registration created go once they are empty again.
#pragma once

#include "platform/com/ComTypes.h"

#include "platform/registry/RegistryStore.h"

#include <string>
#include <utility>
#include <vector>

namespace nvcom {

struct ScriptKey {
  enum class Removal {
    Normal,       // written, and removed when the script leaves it empty
    ForceRemove,  // deleted with everything below it before it is written again
  };

  std::string name;
  Removal removal = Removal::Normal;
  bool hasDefault = false;
  std::string defaultValue;
  std::vector<std::pair<std::string, std::string>> values;  // named REG_SZ values
  std::vector<ScriptKey> subkeys;

  ScriptKey& Default(std::string text) {
    hasDefault = true;
    defaultValue = std::move(text);
    return *this;
  }
  ScriptKey& Value(std::string name, std::string text) {
    values.emplace_back(std::move(name), std::move(text));
    return *this;
  }
  ScriptKey& Add(ScriptKey key) {
    subkeys.push_back(std::move(key));
    return *this;
  }
};

inline ScriptKey Key(std::string name, ScriptKey::Removal removal = ScriptKey::Removal::Normal) {
  ScriptKey key;
  key.name = std::move(name);
  key.removal = removal;
  return key;
}

// Writes the keys below root; a registry error code (ERROR_SUCCESS on success).
NV_COM_API nvreg::LONG RegisterScript(nvreg::HKEY root, const std::vector<ScriptKey>& keys);
// Removes what the keys wrote below root; keys already gone are no error.
NV_COM_API nvreg::LONG UnregisterScript(nvreg::HKEY root, const std::vector<ScriptKey>& keys);

}  // namespace nvcom
