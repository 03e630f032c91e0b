// A tiny shared object for the module path tests: it answers with its own copy of the helpers.
#include "ModulePath.h"

extern "C" __attribute__((visibility("default"))) const char* ProbeModuleFilePath() { return GetModuleFilePath(); }
extern "C" __attribute__((visibility("default"))) const char* ProbeModuleFolder() { return GetModuleFolder(); }
