/*
 * Converts ids to and from decimal text.
 */
#include "engine/util/ObjectIdText.h"

#include <charconv>
#include <cstring>

char* IdToText(std::uint64_t id, char* buffer) {
  const auto result = std::to_chars(buffer, buffer + kIdTextSize - 1, id);
  *result.ptr = '\0';
  return buffer;
}

std::uint64_t TextToId(const char* text) {
  if (!text) return 0;
  std::uint64_t id = 0;
  const auto result = std::from_chars(text, text + std::strlen(text), id);
  // Text with no leading digit or a number too large for 64 bits gives 0.
  return result.ec == std::errc() ? id : 0;
}
