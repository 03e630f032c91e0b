/*
 * Maps number-format texts to a NumberFormat and back. ParseNumberFormat tries the exact forms
 * first, then keeps any text starting with a date or time letter as a picture, then lets the first
 * sign present, checked in the order $, %, e, g and comma, pick the kind, with Fixed as the
 * fallback. NumberFormatText builds each numeric kind from "0." plus one zero per decimal and adds
 * the sign that picks that kind again. For example, Currency with 2 decimals gives "0.00$", which
 * parses back to Currency, 2.
 */
#include "viewlibs/kgrid/core/NumberFormat.h"

#include <algorithm>
#include <array>
#include <utility>

namespace kgrid {

namespace {

using Form = std::pair<std::string_view, ValueFormat>;
// Texts matched exactly, before any rule on letters or signs.
constexpr std::array<Form, 11> kExactForms = {{
    {"Hexadecimal", ValueFormat::Hexadecimal},
    {"Logical", ValueFormat::Logical},
    {"@", ValueFormat::Text},
    {"d mmm yy", ValueFormat::DayMonthYear},
    {"d mmm", ValueFormat::DayMonth},
    {"mmm yy", ValueFormat::MonthYear},
    {"mm/dd/yy", ValueFormat::Date},
    {"[h]:mm:ss", ValueFormat::Time},
    {"dd.mm.yyyy", ValueFormat::IntlDate},
    {"yyyy-mm-dd", ValueFormat::IsoDate},
    {"mm/dd/yy h:mm", ValueFormat::DateTime},
}};

// Counts the run of '0' or '#' right after the first point, capped at kMaxDecimals. For example
// "#,##0.00%" gives 2 and "0.#0x" gives 2. A text with no point, or ending in "0.", gives 0.
int DecimalsOf(std::string_view text) {
  const auto point = text.find('.');
  if (point == std::string_view::npos) return 0;
  int n = 0;
  for (auto i = point + 1; i < text.size() && (text[i] == '0' || text[i] == '#'); ++i) ++n;
  return std::min(n, kMaxDecimals);
}

bool Contains(std::string_view text, std::string_view chars) {
  return text.find_first_of(chars) != std::string_view::npos;
}

}  // namespace

NumberFormat ParseNumberFormat(std::string_view text) {
  for (const auto& [form, kind] : kExactForms)
    if (text == form) return {kind, 0, {}};
  // Reached only after the exact forms, so the empty text is the None format, which
  // NumberFormatText writes back as "".
  if (text.empty()) return {};
  // Checked before the sign rules, so "d$" is a date picture and not Currency. The exact forms
  // come first, so "d mmm" still reads as DayMonth.
  if (std::string_view("DdMmYyHhSsTt").find(text.front()) != std::string_view::npos)
    return {ValueFormat::DatePicture, 0, std::string(text)};
  const int decimals = DecimalsOf(text);
  // The order of these checks decides mixed texts: "0.00e$" is Currency because '$' is tested
  // before 'e'.
  if (Contains(text, "$")) return {ValueFormat::Currency, decimals, {}};
  if (Contains(text, "%")) return {ValueFormat::Percent, decimals, {}};
  if (Contains(text, "Ee")) return {ValueFormat::Scientific, decimals, {}};
  if (Contains(text, "Gg")) return {ValueFormat::General, decimals, {}};
  if (Contains(text, ",")) return {ValueFormat::Comma, decimals, {}};
  return {ValueFormat::Fixed, decimals, {}};
}

std::string NumberFormatText(const NumberFormat& format) {
  // The point is written even for 0 decimals; DecimalsOf reads "0." back as 0. Out-of-range
  // decimals are clamped, so the text always parses to 0..15.
  const std::string base = "0." + std::string(std::clamp(format.decimals, 0, kMaxDecimals), '0');
  switch (format.kind) {
    case ValueFormat::Scientific:
      return base + "e+00";
    case ValueFormat::Fixed:
      return base;
    case ValueFormat::General:
      return base + "g+00";
    case ValueFormat::Currency:
      return base + "$";
    case ValueFormat::Comma:
      // The thousands part goes in front, so the first point found is still the one in base: 2
      // decimals give "#,##0.00".
      return "#,##" + base;
    case ValueFormat::Percent:
      return base + "%";
    case ValueFormat::DatePicture:
      return format.picture;
    case ValueFormat::None:
      return "";
    default:
      break;
  }
  // The remaining kinds each have an exact text in the table, and that text parses straight back
  // to the same kind.
  for (const auto& [form, kind] : kExactForms)
    if (kind == format.kind) return std::string(form);
  return "";
}

}  // namespace kgrid
