#pragma once

// The number-format texts of the grid's cells and their stored form.

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

namespace kgrid {

enum class ValueFormat : std::uint8_t {
  None,  // the empty format: values shown as stored
  General,
  Fixed,
  Scientific,
  Currency,
  Comma,
  Percent,
  Hexadecimal,
  Logical,
  Text,
  DayMonthYear,  // "d mmm yy"
  DayMonth,      // "d mmm"
  MonthYear,     // "mmm yy"
  Date,          // "mm/dd/yy"
  Time,          // "[h]:mm:ss"
  IntlDate,      // "dd.mm.yyyy"
  IsoDate,       // "yyyy-mm-dd"
  DateTime,      // "mm/dd/yy h:mm"
  DatePicture,   // any other text that starts with a date or time letter, kept as written
};

struct NumberFormat {
  ValueFormat kind = ValueFormat::None;
  int decimals = 0;     // 0..15
  std::string picture;  // DatePicture only
  auto operator<=>(const NumberFormat&) const = default;
};

// Every text NumberFormatText gives reads back as the same format.
NumberFormat ParseNumberFormat(std::string_view text);
std::string NumberFormatText(const NumberFormat& format);

constexpr int kMaxDecimals = 15;

}  // namespace kgrid
