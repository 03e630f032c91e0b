#include "explorer/views/core/SheetValue.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace {

// "00" to "99", two characters each.
constexpr char kTwoDigits[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

}  // namespace

int FormatSheetValue(double value, char* out) {
  // Below 1e9 the scaled value is exact to within 0.001, so its integer rounding equals the
  // decimal rounding of the exact value whenever it is not within 0.01 of a tie.
  const double scaled = std::fabs(value) * 10000.0;
  const double fraction = scaled - std::floor(scaled);
  if (!(std::fabs(value) < 1e9) || std::fabs(fraction - 0.5) < 0.01)
    return static_cast<int>(std::to_chars(out, out + kSheetValueSize, value, std::chars_format::fixed, 4).ptr - out);
  const long long units = std::llround(scaled);
  char* p = out;
  if (std::signbit(value)) *p++ = '-';
  p = std::to_chars(p, out + kSheetValueSize, units / 10000).ptr;
  *p++ = '.';
  const int decimals = static_cast<int>(units % 10000);
  std::memcpy(p, kTwoDigits + 2 * (decimals / 100), 2);
  std::memcpy(p + 2, kTwoDigits + 2 * (decimals % 100), 2);
  return static_cast<int>(p + 4 - out);
}
