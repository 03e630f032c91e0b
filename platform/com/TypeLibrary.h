// What a server's type library holds: its name, help string, version, coclasses with their flags
// and help strings, and its interfaces (their dispatch tables). Registered under ClassesRoot\TypeLib.
#pragma once

#include "platform/com/DispatchTable.h"
#include "platform/com/RegistryScript.h"

#include <string>
#include <vector>

namespace nvcom {

inline constexpr WORD TYPEFLAG_FAPPOBJECT = 0x1;
inline constexpr WORD TYPEFLAG_FCANCREATE = 0x2;
inline constexpr WORD TYPEFLAG_FPREDECLID = 0x8;
inline constexpr WORD TYPEFLAG_FHIDDEN = 0x10;
inline constexpr WORD TYPEFLAG_FDUAL = 0x40;
inline constexpr WORD TYPEFLAG_FOLEAUTOMATION = 0x100;

struct CoclassInfo {
  CLSID clsid;
  std::string name;
  std::string help;
  WORD flags;
  const DispatchTable* defaultInterface;
};

struct TypeLibrary {
  GUID libid;
  std::string name;
  std::string help;
  WORD major;
  WORD minor;
  std::vector<CoclassInfo> coclasses;
  std::vector<const DispatchTable*> interfaces;  // every one dual and automation-compatible
};

// The registration of a type library kept in moduleFile: TypeLib\{LIBID}\major.minor = help, with
// the module path under 0\linux64, FLAGS and HELPDIR.
NV_COM_API std::vector<ScriptKey> TypeLibraryScript(const TypeLibrary& library, const std::string& moduleFile);

}  // namespace nvcom
