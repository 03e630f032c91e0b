#include "platform/com/Client.h"

#include "platform/com/Guid.h"
#include "platform/com/ServerObject.h"

#include "platform/registry/RegistryStore.h"

#include <dlfcn.h>

#include <atomic>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace nvcom {

namespace {

// ---- Apartments ----

struct Apartment {
  int entered = 0;
  DWORD model = COINIT_APARTMENTTHREADED;
};
thread_local Apartment apartment;
// Threads of the process that are in an apartment. Unused servers are unloaded when the last of
// them leaves: another thread may still be returning from its last call into a server whose
// objects are all released, and unloading then would pull the code from under it.
std::atomic<int> openApartments{0};

// ---- Registry ----

// The default value of ClassesRoot\path, or nothing.
std::optional<std::string> ReadDefault(const std::string& path) {
  using namespace nvreg;
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return std::nullopt;
  std::optional<std::string> text;
  DWORD type = 0, size = 0;
  if (RegQueryValueEx(key, "", nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == REG_SZ) {
    std::string data(size, '\0');
    if (RegQueryValueEx(key, "", nullptr, &type, data.data(), &size) == ERROR_SUCCESS) {
      data.resize(size);
      while (!data.empty() && data.back() == '\0') data.pop_back();
      text = std::move(data);
    }
  }
  RegCloseKey(key);
  return text;
}

// A ProgID names a key of its own; it has no backslash.
bool IsProgId(const char* text) { return text && *text && std::string_view(text).find('\\') == std::string_view::npos; }

// ---- Loaded servers ----

using CanUnloadNowFunction = HRESULT (*)();
using GetClassObjectFunction = HRESULT (*)(REFCLSID, REFIID, void**);

struct LoadedServer {
  std::string path;  // canonical
  void* handle;
  CanUnloadNowFunction canUnloadNow;
  GetClassObjectFunction getClassObject;
};

struct ServerList {
  std::mutex mutex;
  std::vector<LoadedServer> servers;
};

// Never destroyed: servers' own statics may still be in use at exit, and a module's exit code (a
// driver leaving its apartment) may still unload servers after this library's statics are gone.
ServerList& Servers() {
  static ServerList* list = new ServerList;
  return *list;
}

// Loads the server at registeredPath once and asks it for the class object; under the list's lock,
// so that no unloading in between can take the module away before the object locks it.
HRESULT ClassObjectFromServer(const std::string& registeredPath, REFCLSID clsid, REFIID iid, void** object) {
  std::error_code error;
  if (registeredPath.empty() || registeredPath.front() != '/' ||
      !std::filesystem::is_regular_file(registeredPath, error)) {
    return CO_E_DLLNOTFOUND;
  }
  char resolved[PATH_MAX];
  if (!realpath(registeredPath.c_str(), resolved)) return CO_E_DLLNOTFOUND;
  const std::string path = resolved;
  ServerList& list = Servers();
  std::lock_guard<std::mutex> guard(list.mutex);
  for (const LoadedServer& s : list.servers) {
    if (s.path == path) return s.getClassObject(clsid, iid, object);
  }
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) return CO_E_DLLNOTFOUND;
  auto get = reinterpret_cast<GetClassObjectFunction>(dlsym(handle, "DllGetClassObject"));
  if (!get) {
    dlclose(handle);
    return CO_E_ERRORINDLL;
  }
  auto canUnload = reinterpret_cast<CanUnloadNowFunction>(dlsym(handle, "DllCanUnloadNow"));
  list.servers.push_back({path, handle, canUnload, get});
  return get(clsid, iid, object);
}

}  // namespace

HRESULT CoInitializeEx(void*, DWORD model) {
  if (apartment.entered && apartment.model != model) return RPC_E_CHANGED_MODE;
  apartment.model = model;
  if (apartment.entered++) return S_FALSE;
  ++openApartments;
  return S_OK;
}

HRESULT CoInitialize(void* reserved) { return CoInitializeEx(reserved, COINIT_APARTMENTTHREADED); }

void CoUninitialize() {
  if (apartment.entered == 0) return;
  if (--apartment.entered == 0 && --openApartments == 0) CoFreeUnusedLibraries();
}

HRESULT CLSIDFromProgID(const char* progId, CLSID* clsid) {
  if (!clsid) return E_POINTER;
  *clsid = GUID_NULL;
  if (!IsProgId(progId)) return CO_E_CLASSSTRING;
  std::string current = progId;
  // Follow CurVer to the current version; a chain that loops ends where it began.
  for (int depth = 0; depth < 8; ++depth) {
    const auto next = ReadDefault(current + "\\CurVer");
    if (!next || !IsProgId(next->c_str()) || *next == current) break;
    if (!ReadDefault(*next + "\\CLSID")) break;  // a dangling CurVer leaves the ProgID's own class
    current = *next;
  }
  const auto text = ReadDefault(current + "\\CLSID");
  const auto id = text ? GuidFromText(*text) : std::nullopt;
  if (!id) return CO_E_CLASSSTRING;
  *clsid = *id;
  return S_OK;
}

HRESULT ProgIDFromCLSID(REFCLSID clsid, std::string* progId) {
  if (!progId) return E_POINTER;
  const auto text = ReadDefault("CLSID\\" + GuidToText(clsid) + "\\ProgID");
  if (!text || text->empty()) return REGDB_E_CLASSNOTREG;
  *progId = *text;
  return S_OK;
}

HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, void*, REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (!(context & CLSCTX_INPROC_SERVER)) return REGDB_E_CLASSNOTREG;
  try {
    const auto path = ReadDefault("CLSID\\" + GuidToText(clsid) + "\\InprocServer32");
    if (!path) return REGDB_E_CLASSNOTREG;
    return ClassObjectFromServer(*path, clsid, iid, object);
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (!apartment.entered) return CO_E_NOTINITIALIZED;
  ComPtr<IClassFactory> factory;
  HRESULT hr = CoGetClassObject(clsid, context, nullptr, IID_IClassFactory, factory.PutVoid());
  if (FAILED(hr)) return hr;
  return factory->CreateInstance(outer, iid, object);
}

void CoFreeUnusedLibraries() {
  ServerList& list = Servers();
  std::lock_guard<std::mutex> guard(list.mutex);
  std::erase_if(list.servers, [](const LoadedServer& s) {
    if (!s.canUnloadNow || s.canUnloadNow() != S_OK) return false;
    dlclose(s.handle);
    return true;
  });
}

size_t LoadedServerCount() {
  ServerList& list = Servers();
  std::lock_guard<std::mutex> guard(list.mutex);
  return list.servers.size();
}

HRESULT ReportError(REFCLSID clsid, const char* description, REFIID iid, HRESULT hr) {
  try {
    std::string source;
    if (FAILED(ProgIDFromCLSID(clsid, &source))) source = GuidToText(clsid);
    return ReportErrorFrom(source.c_str(), description, iid, hr);
  } catch (...) {
    return hr;
  }
}

HRESULT ReportErrorFrom(const char* source, const char* description, REFIID iid, HRESULT hr) {
  try {
    ComPtr<ICreateErrorInfo> create;
    if (FAILED(CreateErrorInfo(create.Put()))) return hr;
    create->SetGUID(iid);
    create->SetSource(Bstr(source ? source : "").get());
    create->SetDescription(Bstr(description ? description : "").get());
    ComPtr<IErrorInfo> info;
    if (SUCCEEDED(create.As(&info))) SetErrorInfo(0, info.get());
  } catch (...) {
  }
  return hr;
}

}  // namespace nvcom
