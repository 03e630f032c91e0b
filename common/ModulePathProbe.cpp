// A tiny shared object for the module tests: it answers with its own copy of the helpers.
#include "common/ModulePath.h"
#include "platform/registry/Profile.h"

#include <string>

extern "C" __attribute__((visibility("default"))) const char* ProbeModuleFilePath() { return GetModuleFilePath(); }
extern "C" __attribute__((visibility("default"))) const char* ProbeModuleFolder() { return GetModuleFolder(); }
extern "C" __attribute__((visibility("default"))) const char* ProbeProfileName() {
  static std::string name;
  name = GetProfileName();
  return name.c_str();
}
