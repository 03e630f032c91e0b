// Test plug-in offering two solvers, "Alpha" and "Beta"; each calculation returns the name's length.
#include <cstdint>
#include <cstring>

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {
const char* const kNames[] = {"Alpha", "Beta"};
}

EXPORT int32_t NvNumSolvers() { return 2; }
// 16 bytes hold either name with its NUL.
EXPORT int32_t NvMaxSolverName() { return 16; }

EXPORT int32_t NvGetSolverName(int32_t index, char* buffer, int32_t length) {
  // Only indices 0 and 1 exist; a length below 1 leaves no room even for the NUL, so the buffer is
  // left untouched.
  if (index < 0 || index > 1 || length < 1) return 0;
  std::strncpy(buffer, kNames[index], static_cast<std::size_t>(length) - 1);
  // strncpy adds no NUL when the name fills length - 1 bytes, so the last byte is set here; with
  // length 3, "Alpha" becomes "Al".
  buffer[length - 1] = '\0';
  return 1;
}

EXPORT int32_t NvSolverCalculateForecasts(const char* name, intptr_t, int32_t, intptr_t, int32_t, int32_t, double*,
                                          intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) {
  // Gives 5 for "Alpha" and 4 for "Beta" and ignores every other argument, so a test can tell
  // which solver was called.
  return static_cast<int32_t>(std::strlen(name));
}

EXPORT int32_t NvSolverMinForecastLen(const char*) { return 2; }
