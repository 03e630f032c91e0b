// What tests do with their fake in-process automation servers (modules in the program folder):
// register one in the current registry store through the registration program, as an installer
// would, and reach its test-only state.
#pragma once

#include <optional>
#include <string>

namespace nvtest {

// Registers the module file (in the program folder) in the store NV_REGISTRY_PATH names; an error
// text when that fails.
std::optional<std::string> RegisterFakeServer(const std::string& file);

// The address of the module's exported function named function. The module stays mapped for the
// rest of the process, so its state outlives every load and unload by the COM layer. Throws when
// the module or the function is missing.
void* FakeServerFunction(const std::string& file, const char* function);

}  // namespace nvtest
