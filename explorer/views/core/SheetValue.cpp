#include "SheetValue.h"

#include <charconv>
#include <cmath>

int FormatSheetValue(double value, char* out)
{
    // Below 1e9 the scaled value is exact to within 0.001, so its integer rounding equals the
    // decimal rounding of the exact value whenever it is not within 0.01 of a tie.
    const double scaled = std::fabs(value) * 10000.0;
    const double fraction = scaled - std::floor(scaled);
    if (!(std::fabs(value) < 1e9) || std::fabs(fraction - 0.5) < 0.01)
        return static_cast<int>(std::to_chars(out, out + kSheetValueSize, value, std::chars_format::fixed, 4).ptr - out);
    const long long units = std::llround(scaled);
    char* p = out;
    if (std::signbit(value))
        *p++ = '-';
    p = std::to_chars(p, out + kSheetValueSize, units / 10000).ptr;
    *p++ = '.';
    const int decimals = static_cast<int>(units % 10000);
    for (int divisor = 1000; divisor > 0; divisor /= 10)
        *p++ = static_cast<char>('0' + decimals / divisor % 10);
    return static_cast<int>(p - out);
}
