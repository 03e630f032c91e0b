/*
 * Converts between OLE automation dates and calendar fields or ISO-style text by way of integer
 * day counts on the proleptic Gregorian calendar. DaysFromCivil and CivilFromDays map a date to
 * and from a linear day number, and subtracting kEpoch, the day number of 30 December 1899, turns
 * that into the OLE day part. FromDateTime and FromIsoText validate the fields before building a
 * double. ToDateTime rounds a double to whole seconds before splitting it, and ToIsoText and
 * DayOfWeek go through ToDateTime, so they share its range checks and rounding.
 */
#include "platform/oledate/OleDate.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace ole {
namespace {

// Days from 1 March of year 0 (proleptic Gregorian) to the given civil date.
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
  // Counting years from March puts 29 February at the end of a year, so January and February are
  // handled as the last months of the previous year.
  y -= m <= 2;
  // Floor division into 400-year eras, also for negative years, so yoe always lies in 0..399.
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Day of the shifted year, 0 for 1 March; the 153/5 term gives the month starts, e.g. m = 4
  // gives (153 + 2) / 5 = 31, and then d - 1 is added.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long long>(doe);
}

void CivilFromDays(long long z, int& year, int& month, int& day) {
  // The same floor division as DaysFromCivil, so doe stays in 0..146096 for negative day numbers
  // too.
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  // mp counts months from March, so mp 10 and 11 become January and February, and the year below
  // gets one added for them.
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(static_cast<long long>(yoe) + era * 400 + (month <= 2));
}

// Day number of the OLE epoch; every OLE day part is a difference from it, so 31 December 1899
// gives 1.
const long long kEpoch = DaysFromCivil(1899, 12, 30);

// Reads exactly len characters at pos as a decimal int; fails when the text is too short or a
// character is left over, e.g. "3-" in a two-digit field.
bool ParseInt(std::string_view text, size_t pos, size_t len, int& out) {
  if (pos + len > text.size()) return false;
  const char* first = text.data() + pos;
  auto [ptr, ec] = std::from_chars(first, first + len, out);
  return ec == std::errc() && ptr == first + len;
}

}  // namespace

int DaysInMonth(int year, int month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  // Gregorian leap rule: 2000 is a leap year, 1900 and 2100 are not.
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

bool IsValidCalendarDay(int year, int month, int day) {
  // For an invalid month DaysInMonth returns 0, so the day test fails.
  return year >= 100 && year <= 9999 && day >= 1 && day <= DaysInMonth(year, month);
}

std::optional<double> FromDateTime(const DateTime& f) {
  if (!IsValidCalendarDay(f.year, f.month, f.day)) return std::nullopt;
  if (f.hour < 0 || f.hour > 23 || f.minute < 0 || f.minute > 59 || f.second < 0 || f.second > 59) return std::nullopt;
  // Whole days from the epoch, negative before 30 December 1899.
  const double days = static_cast<double>(DaysFromCivil(f.year, f.month, f.day) - kEpoch);
  // Time of day as a fraction, e.g. 06:00 gives 21600 / 86400 = 0.25.
  const double fraction = (f.hour * 3600.0 + f.minute * 60.0 + f.second) / 86400.0;
  // Before the epoch the fraction still counts forward within the (negative) day.
  return days >= 0 ? days + fraction : days - fraction;
}

std::optional<DateTime> ToDateTime(double date) {
  // NaN and both infinities fail isfinite before any arithmetic is done.
  if (!std::isfinite(date) || date < kMinDate || date > kMaxDate) return std::nullopt;
  // Map the OLE representation onto a monotone count of seconds, then round.
  const double whole = std::trunc(date);
  // The time is the absolute fraction, so -1.25 gives whole -1 and fraction 0.25, and whole +
  // fraction = -0.75 lies six hours after the start of day -1 on a continuous scale. Values in
  // (-1, 0) truncate to day 0 and read like their positive mirror.
  const double fraction = std::fabs(date - whole);
  const long long seconds = std::llround((whole + fraction) * 86400.0);
  // Floor division for negative counts: -64800 seconds gives days -1 and rest 21600, i.e. 06:00 on
  // 29 December. rest always stays in 0..86399, and a time within half a second of midnight rolls
  // into the next day.
  const long long days = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
  const long long rest = seconds - days * 86400;
  DateTime f;
  CivilFromDays(days + kEpoch, f.year, f.month, f.day);
  f.hour = static_cast<int>(rest / 3600);
  f.minute = static_cast<int>(rest / 60 % 60);
  f.second = static_cast<int>(rest % 60);
  // The year is checked again on the converted fields, with the same bounds as IsValidCalendarDay.
  if (f.year < 100 || f.year > 9999) return std::nullopt;
  return f;
}

std::string ToIsoText(double date) {
  const auto f = ToDateTime(date);
  if (!f) return {};
  char buffer[32];
  // Exact midnight prints the date alone, which FromIsoText reads back to the same value.
  if (f->hour == 0 && f->minute == 0 && f->second == 0)
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", f->year, f->month, f->day);
  else
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", f->year, f->month, f->day, f->hour, f->minute,
                  f->second);
  return buffer;
}

std::optional<double> FromIsoText(std::string_view text) {
  DateTime f;
  // Fixed positions: year 0..3, month 5..6, day 8..9. A single-digit month such as "2023-3-15"
  // already fails the length check.
  if (text.size() < 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  if (!ParseInt(text, 0, 4, f.year) || !ParseInt(text, 5, 2, f.month) || !ParseInt(text, 8, 2, f.day))
    return std::nullopt;
  if (text.size() > 10) {
    // After the date only a space or 'T' is accepted, and then hours and minutes must follow in
    // full.
    if ((text[10] != ' ' && text[10] != 'T') || text.size() < 16 || text[13] != ':') return std::nullopt;
    if (!ParseInt(text, 11, 2, f.hour) || !ParseInt(text, 14, 2, f.minute)) return std::nullopt;
    if (text.size() > 16) {
      // Seconds are optional, but when present exactly two digits must end the text. Without them
      // the seconds field stays 0.
      if (text.size() != 19 || text[16] != ':' || !ParseInt(text, 17, 2, f.second)) return std::nullopt;
    }
  }
  // Range checks, including 29 February and hours above 23, happen in FromDateTime.
  return FromDateTime(f);
}

int DayOfWeek(double date) {
  const auto f = ToDateTime(date);
  if (!f) return -1;
  const long long days = DaysFromCivil(f->year, f->month, f->day) - kEpoch;
  // days % 7 is negative before the epoch; adding 7 makes it non-negative and 6 aligns day 0 to
  // Saturday, e.g. days -1 gives (-1 + 13) % 7 = 5, Friday.
  return static_cast<int>(((days % 7) + 7 + 6) % 7);  // day 0 was a Saturday
}

}  // namespace ole
