// The module of an in-process server: its lock count, its object map with cached class factories,
// and the bodies of the four exports DllCanUnloadNow, DllGetClassObject, DllRegisterServer and
// DllUnregisterServer. A server defines its one module with NV_COM_SERVER_MODULE, and is built with
// g++'s -fno-gnu-unique: the loader never unloads a module holding a unique symbol.
#pragma once

#include "platform/com/ServerObject.h"
#include "platform/com/TypeLibrary.h"

#include "platform/registry/ModuleFile.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace nvcom {

// One creatable class of the object map, with what its registration script writes.
struct ClassEntry {
  CLSID clsid;
  std::string progId;                    // "Kestrix.Model.1"
  std::string versionIndependentProgId;  // "Kestrix.Model"
  std::string description;               // "KestrixModel Class"
  HRESULT (*create)(IUnknown* outer, REFIID iid, void** object);
  std::string threadingModel = "Apartment";
};

template <class T>
ClassEntry ClassOf(REFCLSID clsid, std::string progId, std::string versionIndependentProgId, std::string description) {
  return {clsid, std::move(progId), std::move(versionIndependentProgId), std::move(description),
          &ComObject<T>::CreateInstance};
}

// The registration script of one class: both ProgIDs (the version-independent one with CurVer),
// and CLSID\{clsid} (rewritten on registration) with ProgID, VersionIndependentProgID,
// Programmable, InprocServer32 = moduleFile with ThreadingModel, and TypeLib when given.
NV_COM_API std::vector<ScriptKey> ClassScript(const ClassEntry& entry, const std::string& moduleFile,
                                              const GUID* libid);

class ClassFactory;

class NV_COM_API ServerModule {
 public:
  explicit ServerModule(std::vector<ClassEntry> classes, const TypeLibrary* library = nullptr);
  ~ServerModule();
  ServerModule(const ServerModule&) = delete;
  ServerModule& operator=(const ServerModule&) = delete;

  // The lock count: live objects, referenced class factories and LockServer calls.
  LONG Lock() { return ++locks_; }
  LONG Unlock() { return --locks_; }

  // DllCanUnloadNow: S_OK when the lock count is 0, else S_FALSE.
  HRESULT CanUnloadNow() const { return locks_ == 0 ? S_OK : S_FALSE; }
  // DllGetClassObject: the cached class factory of clsid; CLASS_E_CLASSNOTAVAILABLE for others.
  HRESULT GetClassObject(REFCLSID clsid, REFIID iid, void** object);
  // DllRegisterServer / DllUnregisterServer for the module at moduleFile (an absolute path).
  HRESULT RegisterServer(const std::string& moduleFile);
  HRESULT UnregisterServer(const std::string& moduleFile);

 private:
  std::vector<ScriptKey> Script(const std::string& moduleFile) const;

  std::atomic<LONG> locks_{0};
  std::vector<ClassEntry> classes_;
  const TypeLibrary* library_;
  std::mutex factoriesMutex_;
  std::vector<std::unique_ptr<ClassFactory>> factories_;  // one per class, made on first request
};

}  // namespace nvcom

// Defines the server's module from the arguments of ServerModule's constructor, and the four exports.
#define NV_COM_SERVER_MODULE(...)                                                                                   \
  nvcom::ServerModule& nvcom::ThisModule() {                                                                        \
    static nvcom::ServerModule module(__VA_ARGS__);                                                                 \
    return module;                                                                                                  \
  }                                                                                                                 \
  extern "C" NV_COM_API nvcom::HRESULT DllCanUnloadNow() { return nvcom::ThisModule().CanUnloadNow(); }             \
  extern "C" NV_COM_API nvcom::HRESULT DllGetClassObject(nvcom::REFCLSID clsid, nvcom::REFIID iid, void** object) { \
    try {                                                                                                           \
      return nvcom::ThisModule().GetClassObject(clsid, iid, object);                                                \
    } catch (...) {                                                                                                 \
      return nvcom::E_UNEXPECTED;                                                                                   \
    }                                                                                                               \
  }                                                                                                                 \
  extern "C" NV_COM_API nvcom::HRESULT DllRegisterServer() {                                                        \
    try {                                                                                                           \
      return nvcom::ThisModule().RegisterServer(nvreg::CurrentModuleFile());                                        \
    } catch (...) {                                                                                                 \
      return nvcom::SELFREG_E_CLASS;                                                                                \
    }                                                                                                               \
  }                                                                                                                 \
  extern "C" NV_COM_API nvcom::HRESULT DllUnregisterServer() {                                                      \
    try {                                                                                                           \
      return nvcom::ThisModule().UnregisterServer(nvreg::CurrentModuleFile());                                      \
    } catch (...) {                                                                                                 \
      return nvcom::SELFREG_E_CLASS;                                                                                \
    }                                                                                                               \
  }
