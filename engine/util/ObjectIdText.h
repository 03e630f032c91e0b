// Text form of 64-bit object ids: unsigned decimal, no sign, padding or separators.
#pragma once

#include <cstdint>

// Buffer size that holds the text of any id with its terminating NUL.
constexpr int kIdTextSize = 21;

// Writes the decimal text of id into buffer (at least kIdTextSize characters); returns buffer.
char* IdToText(std::uint64_t id, char* buffer);

// The leading decimal number of text as a 64-bit id; 0 for null or text that starts with no digit.
// A number too large for 64 bits gives 0.
std::uint64_t TextToId(const char* text);
