// Test plug-in that reports more solvers and a longer name than any host should believe.
#include <climits>
#include <cstdint>
#include <cstring>

#define EXPORT extern "C" __attribute__((visibility("default")))

EXPORT int32_t NvNumSolvers() { return INT_MAX; }
EXPORT int32_t NvMaxSolverName() { return INT_MAX; }

EXPORT int32_t NvGetSolverName(int32_t index, char* buffer, int32_t length) {
  std::strncpy(buffer, "Boast", static_cast<std::size_t>(length));
  return 1;
}
