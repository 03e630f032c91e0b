#include "libs/kutil/KUtil.h"

#include "common/ProgramPath.h"
#include "platform/oledate/OleDate.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <system_error>

namespace {

constexpr double kMillisecondsPerDay = 86400000.0;

// OLE dates before day 0 keep a positive time fraction; these map them to and from a straight time line.
double ToLinear(double date) {
  if (date >= 0) return date;
  const double day = std::ceil(date);
  return day + (day - date);
}

double FromLinear(double linear) {
  if (linear >= 0) return linear;
  const double day = std::floor(linear);
  return day - (linear - day);
}

// Milliseconds per unit for the units that are a fixed length of time; 0 for months and years.
long long UnitMilliseconds(int unit) {
  switch (unit) {
    case kUnitDay:
      return 86400000;
    case kUnitHour:
      return 3600000;
    case kUnitMinute:
      return 60000;
    case kUnitSecond:
      return 1000;
    default:
      return 0;
  }
}

// Fixed-length units count in whole milliseconds of the time line, so that a grid date converts back
// to exactly the count it came from and NextDate of a grid date is the next grid date.
double FromMilliseconds(long long ms) { return FromLinear(ms / kMillisecondsPerDay); }

bool IsCalendarUnit(int unit) { return unit == kUnitMonth || unit == kUnitYear; }

// The date moved by months calendar months, day clamped to the month's end, time of day kept.
std::optional<double> AddMonths(double date, long long months) {
  const auto fields = ole::ToDateTime(date);
  if (!fields) return std::nullopt;
  const long long index = fields->year * 12LL + (fields->month - 1) + months;
  ole::DateTime moved = *fields;
  if (index < 100 * 12LL || index >= 10000 * 12LL) return std::nullopt;
  moved.year = static_cast<int>(index / 12);
  moved.month = static_cast<int>(index % 12) + 1;
  moved.day = std::min(moved.day, ole::DaysInMonth(moved.year, moved.month));
  return ole::FromDateTime(moved);
}

// Midnight of the first day of the month with the count year * 12 + (month - 1).
std::optional<double> MonthStart(long long index) {
  ole::DateTime start{};
  start.year = static_cast<int>(index / 12);
  start.month = static_cast<int>(index % 12) + 1;
  start.day = 1;
  return ole::FromDateTime(start);
}

long long FloorToMultiple(long long value, long long step) {
  long long q = value / step;
  if (value % step != 0 && value < 0) --q;
  return q * step;
}

}  // namespace

double NextDate(double date, int unit, int step) {
  if (!std::isfinite(date) || step < 1) return date;
  if (IsCalendarUnit(unit)) {
    const long long months = static_cast<long long>(step) * (unit == kUnitYear ? 12 : 1);
    return AddMonths(date, months).value_or(date);
  }
  const long long unitMs = UnitMilliseconds(unit);
  if (unitMs == 0 || date < ole::kMinDate || date > ole::kMaxDate) return date;
  const double next = FromMilliseconds(std::llround(ToLinear(date) * kMillisecondsPerDay) + step * unitMs);
  return next <= ole::kMaxDate ? next : date;
}

double ExactDate(double date, int unit, int step) {
  if (!std::isfinite(date) || step < 1) return date;
  const double linear = ToLinear(date);
  if (IsCalendarUnit(unit)) {
    const auto fields = ole::ToDateTime(date);
    if (!fields) return date;
    const long long stepMonths = static_cast<long long>(step) * (unit == kUnitYear ? 12 : 1);
    long long index = FloorToMultiple(fields->year * 12LL + fields->month - 1, stepMonths);
    // ToDateTime rounds to the second: a date a hair before midnight may land in the next period.
    std::optional<double> exact = MonthStart(index);
    if (exact && ToLinear(*exact) > linear) exact = MonthStart(index -= stepMonths);
    return exact.value_or(date);
  }
  const long long unitMs = UnitMilliseconds(unit);
  if (unitMs == 0 || date < ole::kMinDate || date > ole::kMaxDate) return date;
  const long long period = step * unitMs;
  long long start = FloorToMultiple(static_cast<long long>(std::floor(linear * kMillisecondsPerDay)), period);
  // The product above is rounded; settle the period on the converted values themselves.
  if (start / kMillisecondsPerDay > linear) start -= period;
  if ((start + period) / kMillisecondsPerDay <= linear) start += period;
  return FromMilliseconds(start);
}

std::string DateToText(double date) { return ole::ToIsoText(date); }

std::string RootHTML() {
  // Every page read and icon asks: the folders are looked for once, as they stay put while the process runs.
  static const std::string root = [] {
    std::error_code ignored;
    const std::string program = std::string(GetProgramFolder()) + "HTML/";
    if (std::filesystem::is_directory(program, ignored)) return program;
    // A script host elsewhere reaches the templates installed beside the library that holds this code
    // (the engine library or the automation server).
    const std::string module = std::string(GetProgramFolder(reinterpret_cast<const void*>(&RootHTML))) + "HTML/";
    return std::filesystem::is_directory(module, ignored) ? module : program;
  }();
  return root;
}
