// The catch-all at the driver boundary and the copy of names into the caller's buffers.
#pragma once

#include <limits>
#include <string_view>

#include "NvDriverApi.h"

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
