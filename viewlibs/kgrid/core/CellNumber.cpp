#include "viewlibs/kgrid/core/CellNumber.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <iterator>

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

// The general formatting with a precision costs tens of nanoseconds, too much for grids of
// thousands of dates and prices. Most such numbers are short decimals: value is the double nearest
// to m / 10^k for an integer m of at most 13 digits and few places k. Then "%.13g" writes exactly
// that decimal, because value lies within half a unit in the 16th digit of it, far inside the
// 13-digit rounding step; in plain digits when it is at least 1e-4 (and it is below 1e13), and with
// no trailing zeros when k is the fewest places that fit. False, and nothing written, for other
// numbers.
bool WriteShortDecimal(double value, char* out, std::size_t& length) {
  constexpr double kPowers[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
  const double magnitude = std::fabs(value);
  if (!(magnitude >= 1e-4 && magnitude < 1e13)) return false;
  for (std::size_t k = 0; k < std::size(kPowers); ++k) {
    const double scaled = std::round(magnitude * kPowers[k]);
    if (scaled >= 1e13) return false;
    if (scaled / kPowers[k] != magnitude) continue;
    char digits[16];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, static_cast<std::int64_t>(scaled));
    const std::size_t count = static_cast<std::size_t>(end - digits);
    char* p = out;
    if (value < 0) *p++ = '-';
    if (count <= k) {
      p = std::copy_n("0.0000000", 2 + k - count, p);
      p = std::copy_n(digits, count, p);
    } else {
      p = std::copy_n(digits, count - k, p);
      if (k > 0) {
        *p++ = '.';
        p = std::copy_n(digits + count - k, k, p);
      }
    }
    length = static_cast<std::size_t>(p - out);
    return true;
  }
  return false;
}

}  // namespace

std::string NumberText(double value) {
  NumberBuffer buffer;
  return std::string(NumberChars(value, buffer));
}

std::string_view NumberChars(double value, NumberBuffer& buffer) {
  std::size_t length = 0;
  if (WriteShortDecimal(value, buffer, length)) return {buffer, length};
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 13);
  return {buffer, ec == std::errc() ? static_cast<std::size_t>(end - buffer) : 0};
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
