/*
 * Converts MetaStock YYMMDD and HHMMSS floats to OLE dates and back. Convert is the slow path of
 * MsDateReader: it decodes the fields, checks them and refreshes the remembered month (year_,
 * month_, monthDays_, monthBase_ and firstOfMonth_). The inline ToDate and ToDates read that month
 * state to skip the division. DateToMetaStock goes the other way through ole::ToDateTime.
 */
#include "drivers/metastock/MsDate.h"

#include <cmath>
#include <limits>

#include "platform/oledate/OleDate.h"

// A fresh reader per call, so nothing is remembered between calls.
double MetaStockToDate(float yymmdd, float hhmmss) { return MsDateReader().ToDate(yymmdd, hhmmss); }

double MsDateReader::Convert(float yymmdd, float hhmmss) {
  constexpr double kMissing = std::numeric_limits<double>::infinity();
  // Far outside any date the OLE range can hold; also keeps the int conversions below defined.
  if (!(std::fabs(yymmdd) < 1e9f) || !(std::fabs(hhmmss) < 1e9f)) return kMissing;
  const int i = int(yymmdd);
  int y = i / 10000;
  // int() truncates toward zero, so negative years are moved down one; -8769 gives y = -1 and r =
  // 1231, which is 1899-12-31.
  if (yymmdd < 0) y -= 1;
  const int r = i - 10000 * y;
  const int year = 1900 + y;
  const int month = r / 100;
  const int day = r - 100 * month;
  const int t = int(hhmmss);
  // 143015 splits into hour 14, minute 30 and second 15; a negative time leaves a negative field,
  // which the check rejects.
  const int hour = t / 10000;
  const int minute = (t % 10000) / 100;
  const int second = t - 10000 * hour - 100 * minute;
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return kMissing;

  if (year != year_ || month != month_) {
    // Ascending records mostly move on to the next month, which starts where the last one ends.
    const bool inRange = month >= 1 && month <= 12 && year <= 9999;  // what an OLE date can hold
    // monthDays_ is 0 until a month has been read, so the first record always takes the full
    // computation.
    const bool nextMonth = inRange && monthDays_ > 0 &&
                           (year == year_ ? month == month_ + 1 : year == year_ + 1 && month == 1 && month_ == 12);
    if (nextMonth) {
      // After January 2004, whose first day is F and which has 31 days, February starts at F + 31.
      firstOfMonth_ += monthDays_;
    } else {
      const auto first = ole::FromDateTime({year, month, 1, 0, 0, 0});
      // A failed conversion returns before the remembered month is touched, so the previous month
      // stays in use.
      if (!first) return kMissing;
      firstOfMonth_ = *first;
    }
    year_ = year, month_ = month;
    monthDays_ = ole::DaysInMonth(year, month);
    // For 2004-01, y is 104 and the base is 1040100, so the inline path reads 1040115 as day 15.
    monthBase_ = (y * 100 + month) * 100;
  }
  // Checked against the month's real length, so a day of 30 in February is missing.
  if (day < 1 || day > monthDays_) return kMissing;
  const double days = firstOfMonth_ + (day - 1);
  const double fraction = (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
  return days >= 0 ? days + fraction : days - fraction;  // as OLE dates count before 1899-12-30
}

int DateToMetaStock(double date, float* yymmdd, float* hhmmss) {
  *yymmdd = *hhmmss = 0.0f;
  const auto fields = ole::ToDateTime(date);
  if (!fields) return 0;
  // Built in single precision: 2004-01-01 gives 104 x 10000 + 100 + 1 = 1040101.
  float d = float(fields->year - 1900);
  d *= 10000.0f;
  d += float(fields->month) * 100.0f;
  d += float(fields->day);
  float t = float(fields->hour) * 10000.0f;
  t += float(fields->minute) * 100.0f;
  t += float(fields->second);
  *yymmdd = d;
  *hhmmss = t;
  return 1;
}
