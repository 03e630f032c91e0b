/*
 * Parses a whole trimmed text as a finite double with std::from_chars, which ignores the locale,
 * and refuses leftover text, a parse error or a non-finite result.
 */
#include "common/FiniteNumber.h"

#include <charconv>
#include <cmath>

std::optional<double> ReadFiniteNumber(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\r\n\f\v";
  const std::size_t begin = text.find_first_not_of(kBlanks);
  if (begin == std::string_view::npos) return std::nullopt;
  // find_last_not_of cannot give npos here, since begin already found a non-blank.
  text = text.substr(begin, text.find_last_not_of(kBlanks) - begin + 1);
  // from_chars takes a '-' but no '+'; a second sign stays refused.
  if (text.size() > 1 && text[0] == '+' && text[1] != '-') text.remove_prefix(1);
  double value = 0;
  const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // An out-of-range text such as "1e999" fails through error; isfinite refuses the "inf" and "nan"
  // spellings that from_chars reads.
  if (error != std::errc() || stop != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}
