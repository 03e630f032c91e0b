/*
 * Checks ReadFiniteNumber against a table of texts paired with the value each must give or none,
 * covering blanks, signs, separators, non-finite spellings and leftover characters.
 */
#include "common/FiniteNumber.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(FiniteNumberTest, ReadsWholeFiniteNumbersOnly) {
  const struct {
    const char* text;
    std::optional<double> value;
  } cases[] = {
      {"12.5", 12.5}, {" -3 ", -3.0}, {"+7", 7.0},  {"1e3", 1000.0}, {"\t0.25\n", 0.25}, {"12,5", {}}, {"abc", {}},
      {"12abc", {}},  {"nan", {}},    {"-inf", {}}, {"inf", {}},     {"1e999", {}},      {"", {}},     {"   ", {}},
      {"+-1", {}},    {"++1", {}},    {"1 2", {}},  {"0x10", {}},    {"+", {}},
  };
  // The streamed text names the failing case in the test output.
  for (const auto& c : cases) EXPECT_EQ(ReadFiniteNumber(c.text), c.value) << '"' << c.text << '"';
}

}  // namespace
