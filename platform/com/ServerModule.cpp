/*
 * Implements the server module. GetClassObject looks a CLSID up in the object map and hands out
 * that class's factory, built once under a mutex on first request and kept in factories_. The
 * factory creates objects through the entry's create function, and its LockServer moves the
 * module's lock count. Registration and unregistration both build the same script from every class
 * entry plus the optional type library and apply it under HKEY_CLASSES_ROOT, so each direction
 * works on exactly the same keys.
 */
#include "platform/com/ServerModule.h"

#include "platform/com/Guid.h"
#include "platform/com/RefCounted.h"

#include <new>

namespace nvcom {

// These are free functions so that ServerObject.h, which only forward-declares ServerModule, can
// move the lock count from each object's constructor and destructor.
void LockModule(ServerModule& module) { module.Lock(); }
void UnlockModule(ServerModule& module) { module.Unlock(); }

// A cached class factory: the module owns it; client references lock the module while any is held.
class ClassFactory final : public RefCounted<ClassFactory, IClassFactory> {
 public:
  // entry_ refers into classes_, which is filled once in the constructor and never resized, so the
  // reference stays valid for the module's life.
  ClassFactory(ServerModule& module, const ClassEntry& entry) : RefCounted(0), module_(module), entry_(entry) {}

  void Referenced() { module_.Lock(); }
  void Unreferenced() { module_.Unlock(); }

  HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
    try {
      return entry_.create(outer, iid, object);
    } catch (...) {
      return E_UNEXPECTED;
    }
  }
  // Each TRUE adds one lock and each FALSE removes one, so the calls must pair up. The lock
  // belongs to the module, not to this factory, so it outlives the factory reference.
  HRESULT LockServer(BOOL lock) override {
    if (lock) {
      module_.Lock();
    } else {
      module_.Unlock();
    }
    return S_OK;
  }

 private:
  ServerModule& module_;
  const ClassEntry& entry_;
};

// factories_ is sized from classes_, not from the moved-from parameter, which relies on classes_
// being declared before factories_. Each slot starts empty.
ServerModule::ServerModule(std::vector<ClassEntry> classes, const TypeLibrary* library)
    : classes_(std::move(classes)), library_(library), factories_(classes_.size()) {}

ServerModule::~ServerModule() = default;

HRESULT ServerModule::GetClassObject(REFCLSID clsid, REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  for (size_t i = 0; i < classes_.size(); ++i) {
    if (classes_[i].clsid != clsid) continue;
    // The mutex is taken only after a match, so two threads asking for the same class at once
    // share one factory.
    std::lock_guard<std::mutex> guard(factoriesMutex_);
    if (!factories_[i]) {
      // nothrow new turns out-of-memory into E_OUTOFMEMORY and leaves the slot empty, so a later
      // request tries again.
      factories_[i].reset(new (std::nothrow) ClassFactory(*this, classes_[i]));
      if (!factories_[i]) return E_OUTOFMEMORY;
    }
    return factories_[i]->QueryInterface(iid, object);
  }
  return CLASS_E_CLASSNOTAVAILABLE;
}

std::vector<ScriptKey> ClassScript(const ClassEntry& entry, const std::string& moduleFile, const GUID* libid) {
  const std::string clsid = GuidToText(entry.clsid);
  std::vector<ScriptKey> keys;
  keys.push_back(Key(entry.progId).Default(entry.description).Add(Key("CLSID").Default(clsid)));
  keys.push_back(Key(entry.versionIndependentProgId)
                     .Default(entry.description)
                     .Add(Key("CLSID").Default(clsid))
                     .Add(Key("CurVer").Default(entry.progId)));
  // ForceRemove makes registration replace the whole class key, dropping subkeys such as a stale
  // LocalServer32.
  ScriptKey classKey = Key(clsid, ScriptKey::Removal::ForceRemove);
  classKey.Default(entry.description)
      .Add(Key("ProgID").Default(entry.progId))
      .Add(Key("VersionIndependentProgID").Default(entry.versionIndependentProgId))
      .Add(Key("Programmable"))
      .Add(Key("InprocServer32").Default(moduleFile).Value("ThreadingModel", entry.threadingModel));
  if (libid) classKey.Add(Key("TypeLib").Default(GuidToText(*libid)));
  keys.push_back(Key("CLSID").Add(std::move(classKey)));
  return keys;
}

std::vector<ScriptKey> TypeLibraryScript(const TypeLibrary& library, const std::string& moduleFile) {
  // The folder keeps its trailing slash: "/opt/x/Server.so" gives "/opt/x/". With no slash, npos +
  // 1 wraps to 0 and the folder is empty.
  const std::string folder = moduleFile.substr(0, moduleFile.find_last_of('/') + 1);
  const std::string version = std::to_string(library.major) + "." + std::to_string(library.minor);
  ScriptKey versionKey = Key(version);
  versionKey.Default(library.help)
      .Add(Key("0").Add(Key("linux64").Default(moduleFile)))
      .Add(Key("FLAGS").Default("0"))
      .Add(Key("HELPDIR").Default(folder));
  return {Key("TypeLib").Add(Key(GuidToText(library.libid)).Add(std::move(versionKey)))};
}

std::vector<ScriptKey> ServerModule::Script(const std::string& moduleFile) const {
  std::vector<ScriptKey> keys;
  for (const ClassEntry& entry : classes_) {
    for (ScriptKey& key : ClassScript(entry, moduleFile, library_ ? &library_->libid : nullptr)) {
      keys.push_back(std::move(key));
    }
  }
  if (library_) {
    for (ScriptKey& key : TypeLibraryScript(*library_, moduleFile)) keys.push_back(std::move(key));
  }
  return keys;
}

HRESULT ServerModule::RegisterServer(const std::string& moduleFile) {
  // A relative or empty path is refused before any key is written, because InprocServer32 and
  // linux64 store the path as given.
  if (moduleFile.empty() || moduleFile.front() != '/') return SELFREG_E_CLASS;
  try {
    return RegisterScript(nvreg::HKEY_CLASSES_ROOT, Script(moduleFile)) == nvreg::ERROR_SUCCESS ? S_OK
                                                                                                : SELFREG_E_CLASS;
  } catch (...) {
    return SELFREG_E_CLASS;
  }
}

HRESULT ServerModule::UnregisterServer(const std::string& moduleFile) {
  try {
    return UnregisterScript(nvreg::HKEY_CLASSES_ROOT, Script(moduleFile)) == nvreg::ERROR_SUCCESS ? S_OK
                                                                                                  : SELFREG_E_CLASS;
  } catch (...) {
    return SELFREG_E_CLASS;
  }
}

}  // namespace nvcom
