/*
 * Tests the date grid. Table cases cover NextDate and ExactDate, and further tests cover how
 * missing dates and bad arguments pass through, a sweep over 1900 to 2100 checking that each date
 * lies in the period ExactDate names, and date text and the template folder. Date dereferences the
 * optional from FromDateTime, so it must be given valid fields.
 */
#include "libs/kutil/KUtil.h"

#include "platform/oledate/OleDate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace {

double Date(int y, int m, int d, int hh = 0, int mm = 0, int ss = 0) {
  return *ole::FromDateTime({y, m, d, hh, mm, ss});
}

// The -1.25 cases lie before OLE day 0: -1.25 is 29 December 1899 06:00, at -0.75 on the linear
// time line, so one day later is 0.25 and 18 hours later is 0.0.
TEST(KUtil, NextDateMovesByUnitsAndClampsMonthEnds) {
  struct Case {
    double from;
    int unit, step;
    double expected;
  } cases[] = {
      {Date(2023, 1, 31), kUnitMonth, 1, Date(2023, 2, 28)},
      {Date(2024, 1, 31), kUnitMonth, 1, Date(2024, 2, 29)},
      {Date(2023, 1, 31, 15, 30), kUnitMonth, 3, Date(2023, 4, 30, 15, 30)},
      {Date(2023, 11, 15), kUnitMonth, 3, Date(2024, 2, 15)},
      {Date(2024, 2, 29), kUnitYear, 1, Date(2025, 2, 28)},
      {Date(2024, 2, 29), kUnitYear, 4, Date(2028, 2, 29)},
      {Date(2023, 12, 30), kUnitDay, 7, Date(2024, 1, 6)},
      {Date(2023, 12, 31, 23), kUnitHour, 2, Date(2024, 1, 1, 1)},
      {Date(2023, 12, 31, 23, 59), kUnitMinute, 1, Date(2024, 1, 1)},
      {Date(2023, 12, 31, 23, 59, 59), kUnitSecond, 1, Date(2024, 1, 1)},
      {-1.25, kUnitDay, 1, 0.25},   // 29 Dec 1899 06:00 -> 30 Dec 1899 06:00
      {-1.25, kUnitHour, 18, 0.0},  // 29 Dec 06:00 + 18 h = 30 Dec 00:00
  };
  for (const auto& c : cases) {
    // A tolerance of 1e-9 days, about 86 microseconds, is far below the whole-millisecond steps of
    // the arithmetic.
    EXPECT_NEAR(NextDate(c.from, c.unit, c.step), c.expected, 1e-9)
        << ole::ToIsoText(c.from) << " unit " << c.unit << " step " << c.step;
  }
}

// Worked quarter case: 15 May 2023 has month count 2023 * 12 + 4 = 24280, and the multiple of 3
// below it is 24279, which is April. For -1.25 by day, the linear -0.75 floors to -1.0, the
// midnight that starts 29 December.
TEST(KUtil, ExactDateIsTheStartOfTheGridPeriod) {
  struct Case {
    double date;
    int unit, step;
    double expected;
  } cases[] = {
      {Date(2023, 5, 15, 10), kUnitMonth, 3, Date(2023, 4, 1)},  // quarters start in April
      {Date(2023, 12, 31), kUnitMonth, 3, Date(2023, 10, 1)},
      {Date(2023, 3, 31), kUnitMonth, 1, Date(2023, 3, 1)},
      {Date(2023, 8, 2), kUnitMonth, 6, Date(2023, 7, 1)},
      {Date(2023, 8, 2), kUnitYear, 1, Date(2023, 1, 1)},
      {Date(2023, 8, 2), kUnitYear, 10, Date(2020, 1, 1)},
      {Date(2024, 1, 3, 12), kUnitDay, 1, Date(2024, 1, 3)},
      {Date(2024, 1, 3, 12), kUnitDay, 7, Date(2023, 12, 30)},  // weeks start on Saturday (OLE day 0)
      {Date(2024, 1, 3, 12, 40), kUnitHour, 6, Date(2024, 1, 3, 12)},
      {Date(2024, 1, 3, 12, 40, 31), kUnitMinute, 15, Date(2024, 1, 3, 12, 30)},
      {Date(2024, 1, 3, 12, 40, 31), kUnitSecond, 10, Date(2024, 1, 3, 12, 40, 30)},
      {-1.25, kUnitDay, 1, -1.0},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(ExactDate(c.date, c.unit, c.step), c.expected, 1e-9)
        << ole::ToIsoText(c.date) << " unit " << c.unit << " step " << c.step;
  }
}

TEST(KUtil, MissingDatesAndUnknownArgumentsComeBackUnchanged) {
  const double inf = std::numeric_limits<double>::infinity();
  const double d = Date(2023, 5, 15);
  // +infinity is the missing date; NaN is unequal to itself, so it is checked with isnan.
  EXPECT_EQ(NextDate(inf, kUnitDay, 1), inf);
  EXPECT_EQ(ExactDate(inf, kUnitMonth, 1), inf);
  EXPECT_TRUE(std::isnan(NextDate(std::nan(""), kUnitDay, 1)));
  // None of 0, 4 and 8 is a KTimeUnit value, so UnitMilliseconds gives 0 and both functions return
  // the date.
  for (int unit : {0, 4, 8}) {
    EXPECT_EQ(NextDate(d, unit, 1), d);
    EXPECT_EQ(ExactDate(d, unit, 1), d);
  }
  EXPECT_EQ(NextDate(d, kUnitDay, 0), d);
  EXPECT_EQ(ExactDate(d, kUnitMonth, -3), d);
  // One month past December 9999 falls outside the month-count range AddMonths accepts, so the
  // date comes back unchanged.
  EXPECT_EQ(NextDate(Date(9999, 12, 1), kUnitMonth, 1), Date(9999, 12, 1));
}

// Every date of 1900-2100 lies in the period that ExactDate names: ExactDate(d) <= d < NextDate(ExactDate(d)).
TEST(KUtil, GridPeriodHoldsEveryDate) {
  const double first = Date(1900, 1, 1), last = Date(2100, 12, 31);
  const int units[] = {kUnitYear, kUnitMonth, kUnitDay, kUnitHour, kUnitMinute, kUnitSecond};
  const int steps[] = {1, 2, 3, 4, 5, 6, 7, 12, 15, 30};
  // A fixed seed gives the same random times on every run.
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> fraction(0.0, 1.0);
  int failures = 0;
  auto check = [&](double d, int unit, int step) {
    const double start = ExactDate(d, unit, step);
    const double next = NextDate(start, unit, step);
    // Besides the period test, a grid date must map to itself under ExactDate.
    if (!(start <= d && d < next) || ExactDate(start, unit, step) != start) {
      // Only the first nine failures are reported, but failures counts them all.
      if (++failures < 10) ADD_FAILURE() << ole::ToIsoText(d) << " (" << d << ") unit " << unit << " step " << step;
    }
  };
  for (int unit : units) {
    for (int step : steps) {
      if (unit == kUnitYear || unit == kUnitMonth || unit == kUnitDay) {
        // Every day at midnight, just before the next midnight, and at a random time.
        for (double d = first; d <= last; d += 1.0) {
          check(d, unit, step);
          // d + 0.99999 is under a second before midnight, where ToDateTime's rounding to the
          // second could carry the date into the next day or month.
          check(d + 0.99999, unit, step);
          check(d + fraction(random), unit, step);
        }
      } else {
        // Sub-day units sample 20000 random instants across the range instead of stepping through
        // every day.
        for (int i = 0; i < 20000; ++i) check(first + (last - first) * fraction(random), unit, step);
      }
    }
  }
  EXPECT_EQ(failures, 0);
}

TEST(KUtil, DateTextAndPageRoot) {
  EXPECT_EQ(DateToText(Date(2026, 12, 10)), "2026-12-10");
  EXPECT_EQ(DateToText(Date(2026, 12, 10, 19, 24, 35)), "2026-12-10 19:24:35");
  EXPECT_EQ(DateToText(std::numeric_limits<double>::infinity()), "");
  const std::string root = RootHTML();
  // The size check keeps substr in range before the last six characters are compared.
  ASSERT_GE(root.size(), 6u);
  EXPECT_EQ(root.substr(root.size() - 6), "/HTML/");
}

}  // namespace
