/*
 * Copies a string into a fixed buffer, cutting it to fit.
 */
#include "CopyBounded.h"

#include <cstring>

char* CopyBounded(char* destination, const char* source, std::size_t size) {
  if (!destination || size == 0) return destination;
  destination[0] = '\0';
  if (!source) return destination;
  // With size 4, "hello" gives n = 3 and the copy "hel".
  const std::size_t n = strnlen(source, size - 1);
  std::memcpy(destination, source, n);
  destination[n] = '\0';
  return destination;
}
