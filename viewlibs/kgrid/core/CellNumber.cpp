#include "CellNumber.h"

#include <charconv>
#include <cmath>

namespace kgrid {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// Parses a number at the start of text after blanks; returns the end of the number or null.
const char* ParsePrefix(std::string_view text, double& value) {
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end && IsBlank(*p)) ++p;
  bool negate = false;
  if (p < end && (*p == '+' || *p == '-')) {
    negate = *p == '-';
    ++p;
    if (p < end && (*p == '+' || *p == '-')) return nullptr;  // from_chars would take the second sign
  }
  const auto [next, ec] = std::from_chars(p, end, value, std::chars_format::general);
  if (ec == std::errc::result_out_of_range) {
    // Like strtod: overflow gives infinity, underflow (a negative exponent) zero.
    const std::string_view number(p, static_cast<std::size_t>(next - p));
    const auto e = number.find_first_of("eE");
    value = e != std::string_view::npos && e + 1 < number.size() && number[e + 1] == '-' ? 0.0 : HUGE_VAL;
  } else if (ec != std::errc()) {
    return nullptr;
  }
  if (negate) value = -value;
  return next;
}

}  // namespace

std::string NumberText(double value) {
  char buffer[32];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 13);
  return std::string(buffer, ec == std::errc() ? end : buffer);
}

double ReadNumber(std::string_view text) {
  double value = 0;
  return ParsePrefix(text, value) ? value : 0.0;
}

bool ReadWholeNumber(std::string_view text, double& value) {
  const char* end = ParsePrefix(text, value);
  if (!end) return false;
  const char* stop = text.data() + text.size();
  while (end < stop && IsBlank(*end)) ++end;
  return end == stop;
}

}  // namespace kgrid
