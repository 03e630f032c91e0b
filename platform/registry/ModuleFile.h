// The file of the module (shared object or program) that this code is linked into.
//
// The registry layer is a static library, so every module carries its own copy and the answer is
// that module's file: a driver finds itself, a program finds its executable.
#pragma once

#include <string>

namespace nvreg {

// Absolute path of the current module's file ('/' separators), or empty when it cannot be found.
std::string CurrentModuleFile();

// The current module's file name without folder and extension ("SqlSrv" for ".../SqlSrv.so").
std::string CurrentModuleTitle();

}  // namespace nvreg
