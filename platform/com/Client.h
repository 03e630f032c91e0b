// The client side: apartments, class lookup under ClassesRoot, creation of in-process servers by
// dlopen, and their unloading. There is no marshalling: an object is used in the apartment (thread)
// that created it, and every server is in-process.
#pragma once

#include "platform/com/Interfaces.h"

#include <string>

namespace nvcom {

// Enters the calling thread's apartment: S_OK the first time, S_FALSE when already entered (each
// success is paired with CoUninitialize); RPC_E_CHANGED_MODE for another concurrency model.
NV_COM_API HRESULT CoInitialize(void* reserved);
NV_COM_API HRESULT CoInitializeEx(void* reserved, DWORD model);
// Leaves it; the last leave of a thread unloads the servers that can be unloaded.
NV_COM_API void CoUninitialize();

// The class id of a ProgID (ClassesRoot\<progId>\CLSID). A ProgID with CurVer resolves through
// the current version's ProgID first. CO_E_CLASSSTRING for an unknown ProgID or a bad id text.
NV_COM_API HRESULT CLSIDFromProgID(const char* progId, CLSID* clsid);
// The ProgID registered for a class id (CLSID\{…}\ProgID); REGDB_E_CLASSNOTREG when there is none.
NV_COM_API HRESULT ProgIDFromCLSID(REFCLSID clsid, std::string* progId);

// The class factory (or iid) of a registered in-process server. The module, CLSID\{…}\InprocServer32,
// must be an absolute path to a regular file: REGDB_E_CLASSNOTREG when the class is not registered,
// CO_E_DLLNOTFOUND when the path is not such a file or does not load, CO_E_ERRORINDLL when it lacks
// DllGetClassObject. Each path is loaded once (RTLD_NOW | RTLD_LOCAL) and kept until it may unload.
NV_COM_API HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, void* serverInfo, REFIID iid, void** object);
// A new object of the class through its class factory; CO_E_NOTINITIALIZED outside an apartment.
NV_COM_API HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** object);
// Unloads every loaded server whose DllCanUnloadNow answers S_OK.
NV_COM_API void CoFreeUnusedLibraries();
// How many server modules are loaded now.
NV_COM_API size_t LoadedServerCount();

}  // namespace nvcom
