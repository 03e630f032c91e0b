#pragma once

// Numbers that a user typed or pasted, read strictly: a slip never becomes 0, a cut-off number, a
// not-a-number or an infinity.

#include <optional>
#include <string_view>

// The number that the whole text (blanks around it aside) reads as in the "C" locale, with an
// optional leading '+' or '-'; none when anything else remains or the number is not finite
// ("12,5", "abc", "nan", "-inf", "1e999", "").
std::optional<double> ReadFiniteNumber(std::string_view text);
