/*
 * Checks that FormatSheetValue writes, character for character, what std::to_chars writes in fixed
 * notation with four decimals. A fixed list covers signed zeros, ties at the fifth decimal, values
 * on both sides of 1e9 where the fast path ends, and huge and denormal values. A seeded random run
 * then tests four-decimal prices, the doubles next to them on each side, and magnitudes spread
 * over 24 powers of ten.
 */
#include "explorer/views/core/SheetValue.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <random>
#include <string>

namespace {

// Only the returned length is kept, since FormatSheetValue writes no terminator.
std::string Fast(double value) {
  char text[kSheetValueSize];
  return std::string(text, FormatSheetValue(value, text));
}

// The reference result: to_chars returns its end pointer, so the string spans exactly what it
// wrote.
std::string Exact(double value) {
  char text[kSheetValueSize];
  return std::string(text, std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 4).ptr);
}

TEST(SheetValue, WritesWhatToCharsWrites) {
  const double cases[] = {0.0,
                          -0.0,
                          1.0,
                          -1.0,
                          0.00005,
                          -0.00005,
                          0.00015,
                          1.23455,
                          1.23445,
                          99999.99995,
                          -0.00001,
                          123.5,
                          1e9 - 0.00005,
                          1e9,
                          -1e9,
                          1e15,
                          1e300,
                          -1e-300,
                          std::numeric_limits<double>::max(),
                          std::numeric_limits<double>::denorm_min(),
                          2.675,
                          1.0005,
                          0.1 + 0.2};
  for (double value : cases) EXPECT_EQ(Fast(value), Exact(value)) << value;
  // Prices with four decimals and their neighbours, and values at random scales.
  std::mt19937_64 random(17);
  std::uniform_int_distribution<long long> units(-2000000000LL, 2000000000LL);
  std::uniform_real_distribution<double> scale(-12, 12);
  for (int i = 0; i < 200000; ++i) {
    // Whole units up to plus or minus 2e9 give prices up to 200000 with four decimals; for
    // example, 123456789 units give 12345.6789.
    const double price = units(random) / 10000.0;
    // The two nextafter neighbours sit just below and just above the price. The fourth value is 10
    // to a power in [-12, 12), negative on even i.
    for (double value : {price, std::nextafter(price, 0.0), std::nextafter(price, 1e10),
                         std::pow(10.0, scale(random)) * (i % 2 ? 1 : -1)})
      ASSERT_EQ(Fast(value), Exact(value)) << value;
  }
}

}  // namespace
