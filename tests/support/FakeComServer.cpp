/*
 * Lets tests act on fake server modules that sit beside the test program. One call registers a
 * module through the NvRegSvr program in the same folder; the other maps the module and finds one
 * of its exported symbols.
 */
#include "tests/support/FakeComServer.h"

#include "tests/support/NvTestSupport.h"

#include <dlfcn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <stdexcept>

namespace nvtest {

std::optional<std::string> RegisterFakeServer(const std::string& file) {
  const std::string module = (ProgramFolder() / file).string();
  // Single quotes make the shell take each path as one word, spaces included.
  const std::string command = "'" + (ProgramFolder() / "NvRegSvr").string() + "' -s '" + module + "'";
  const int status = std::system(command.c_str());
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "NvRegSvr failed on " + module;
  return std::nullopt;
}

void* FakeServerFunction(const std::string& file, const char* function) {
  const std::string module = (ProgramFolder() / file).string();
  void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);  // never closed
  void* symbol = handle ? dlsym(handle, function) : nullptr;
  if (!symbol) throw std::runtime_error("cannot reach " + std::string(function) + " in " + module);
  return symbol;
}

}  // namespace nvtest
