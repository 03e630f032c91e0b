// OLE automation dates: a double counting days since 30 December 1899, 00:00.
//
// The integer part is the day, the fraction the time of day. Before the epoch the day part is
// negative while the time fraction is still added as a positive amount: -1.25 is 29 December 1899,
// 06:00 (day -1, a quarter of a day), not 28 December 18:00. Conversions round to the nearest second.
// The missing date (+infinity) and any value outside the valid range convert to nothing.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ole {

struct DateTime {
  int year = 1899;  // 100..9999
  int month = 12;   // 1..12
  int day = 30;     // 1..days of the month
  int hour = 0;     // 0..23
  int minute = 0;   // 0..59
  int second = 0;   // 0..59

  friend bool operator==(const DateTime&, const DateTime&) = default;
};

// Smallest and largest OLE dates that convert (1 January 100 and 31 December 9999, 23:59:59).
inline constexpr double kMinDate = -657434.0;
inline constexpr double kMaxDate = 2958465.99999;

// True for a valid Gregorian calendar day.
bool IsValidCalendarDay(int year, int month, int day);

// Days in the month of the year (0 for an invalid month).
int DaysInMonth(int year, int month);

// The OLE date of the fields, or nothing when a field is out of range.
std::optional<double> FromDateTime(const DateTime& fields);

// The fields of an OLE date rounded to the nearest second, or nothing for +infinity, NaN or a date
// outside [kMinDate, kMaxDate].
std::optional<DateTime> ToDateTime(double date);

// "YYYY-MM-DD" when the time is midnight, else "YYYY-MM-DD HH:MM:SS"; empty for a date that does not convert.
std::string ToIsoText(double date);

// Parses "YYYY-MM-DD", "YYYY-MM-DD HH:MM" or "YYYY-MM-DD HH:MM:SS" (a 'T' may stand for the space).
std::optional<double> FromIsoText(std::string_view text);

// Day-of-week of an OLE date, 0 = Sunday .. 6 = Saturday (30 December 1899 was a Saturday).
int DayOfWeek(double date);

}  // namespace ole
