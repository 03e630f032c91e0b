/*
 * Writes OLE dates for the grid into a caller's buffer without allocating, and parses typed dates
 * back, trying ISO first and then "day month year [time]".
 */
#include "explorer/views/core/SheetDate.h"

#include "platform/oledate/OleDate.h"

#include <strings.h>
#include <cstdio>
#include <sstream>

namespace {

constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

int MonthNumber(const std::string& name) {
  for (int m = 0; m < 12; ++m)
    if (strcasecmp(name.c_str(), kMonths[m]) == 0) return m + 1;
  return 0;
}

}  // namespace

int FormatSheetDate(double date, bool intraday, char* out) {
  const auto fields = ole::ToDateTime(date);
  if (!fields) return 0;
  char* p = out;
  // pad forces a leading zero (9 gives "09"); without it only values from 10 up take two digits,
  // so day 5 gives "5".
  auto twoDigits = [&p](int n, bool pad) {
    if (n >= 10 || pad) *p++ = static_cast<char>('0' + n / 10);
    *p++ = static_cast<char>('0' + n % 10);
  };
  twoDigits(fields->day, false);
  *p++ = ' ';
  for (const char* m = kMonths[fields->month - 1]; *m; ++m) *p++ = *m;
  *p++ = ' ';
  // Two padded pairs: 2000 gives "20" then "00".
  twoDigits(fields->year / 100, true);  // converted dates have years 100 .. 9999
  twoDigits(fields->year % 100, true);
  if (intraday) {
    *p++ = ' ';
    twoDigits(fields->hour, false);
    *p++ = ':';
    twoDigits(fields->minute, true);
  }
  return static_cast<int>(p - out);
}

std::string FormatSheetDate(double date, bool intraday) {
  char text[kSheetDateSize];
  return std::string(text, FormatSheetDate(date, intraday, text));
}

std::optional<double> ParseSheetDate(const std::string& text) {
  if (auto iso = ole::FromIsoText(text)) return iso;
  std::istringstream in(text);
  ole::DateTime fields;
  std::string month, time, rest;
  // Day, month name and year must all read; the name matches an English abbreviation in any case,
  // so "5 jan 2000" gives month 1.
  if (!(in >> fields.day >> month >> fields.year)) return std::nullopt;
  fields.month = MonthNumber(month);
  if (fields.month == 0) return std::nullopt;
  if (in >> time) {
    char end = '\0';
    // Hour and minute are required and seconds optional; a character after the seconds fills the
    // fourth slot and makes the count 4, so "9:30:00x" is refused.
    const int parts = std::sscanf(time.c_str(), "%d:%d:%d%c", &fields.hour, &fields.minute, &fields.second, &end);
    if (parts < 2 || parts > 3) return std::nullopt;
  }
  if (in >> rest) return std::nullopt;
  return ole::FromDateTime(fields);
}
