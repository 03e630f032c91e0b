// White space cut from both ends of a text.
#pragma once

#include <string>
#include <string_view>

// text without the white space at its ends, as the C library classifies it in the "C" locale
// (blank, tab, line feed, vertical tab, form feed, carriage return), whatever the process's locale:
// other bytes, those of UTF-8 characters among them, stay. Empty when text is only white space.
inline std::string Trim(std::string_view text) {
  constexpr std::string_view kSpace = " \t\n\v\f\r";
  const std::size_t first = text.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(kSpace) - first + 1));
}
