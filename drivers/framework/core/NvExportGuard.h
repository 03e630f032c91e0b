// The catch-all at the driver boundary and the copy of names into the caller's buffers.
#pragma once

#include <limits>
#include <string>
#include <string_view>

#include "drivers/framework/core/NvDriverApi.h"

// Runs body and returns its result; any exception becomes failure. No exception may leave a
// shared object, so every export runs its work through this.
template <class R, class Body>
R NvGuard(R failure, Body&& body) noexcept {
  try {
    return body();
  } catch (...) {
    return failure;
  }
}

inline constexpr double kNvNoDate = std::numeric_limits<double>::infinity();

// Copies text into the caller's buffer (cut to size - 1 bytes, terminated) and returns 1; a null
// text empties the buffer and returns 0. Nothing is written when the buffer is null or size < 1.
int NvCopyName(char* buffer, int size, const char* text);

// The name when it fits a driver's limit for such names (limit - 1 bytes), else null. A store
// written elsewhere may hold longer names; cut to the limit, such a name would stand for another
// table or column (or for none), so it is given back as no name at all.
const char* NvNameWithin(const std::string* name, int limit);
