/*
 * Copies a C string into a sized buffer, cutting it and always terminating it.
 */
#include "common/CopyBounded.h"

#include <cstring>

char* CopyBounded(char* dst, const char* src, std::size_t size) {
  if (!dst || size == 0) return dst;
  const std::size_t n = src ? strnlen(src, size - 1) : 0;
  std::memcpy(dst, src ? src : "", n);
  dst[n] = '\0';
  return dst;
}
