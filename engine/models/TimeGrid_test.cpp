/*
 * Tests grid detection on realistic date sets built from OLE calendar dates, and the mode mapping
 * at the limits of its bands. Helper builders produce runs of weekdays, evenly spaced dates, and
 * monthly dates on a fixed day or at month ends.
 */
#include "engine/models/TimeGrid.h"

#include <gtest/gtest.h>

#include <vector>

#include "libs/kutil/KUtil.h"
#include "platform/oledate/OleDate.h"

namespace {
// The result of ole::FromDateTime is dereferenced unchecked, so every date given here must be
// valid.
double Day(int year, int month, int day) { return *ole::FromDateTime({year, month, day}); }

// Weekdays from a Monday on, for the given number of weeks.
std::vector<double> Weekdays(int weeks) {
  std::vector<double> dates;
  double monday = Day(2024, 1, 1);
  for (int w = 0; w < weeks; ++w)
    for (int d = 0; d < 5; ++d) dates.push_back(monday + 7 * w + d);
  return dates;
}

// i counts months from January 2020 and advances by everyMonths, so i = 14 gives March 2021; with
// monthEnds set, firstDay is ignored and the last day of each month is used.
std::vector<double> EveryMonth(int firstDay, bool monthEnds, int months, int everyMonths = 1) {
  std::vector<double> dates;
  for (int i = 0; i < months; i += everyMonths) {
    int year = 2020 + i / 12, month = 1 + i % 12;
    dates.push_back(Day(year, month, monthEnds ? ole::DaysInMonth(year, month) : firstDay));
  }
  return dates;
}

std::vector<double> Spaced(double first, double distance, int count) {
  std::vector<double> dates;
  for (int i = 0; i < count; ++i) dates.push_back(first + distance * i);
  return dates;
}
}  // namespace

TEST(TimeGrid, DetectsTheCalendarStepOfTypicalSeries) {
  struct Case {
    const char* name;
    std::vector<double> dates;
    TimeGrid expected;
  } cases[] = {
      {"daily quotes with weekend gaps", Weekdays(8), {kUnitDay, 1}},
      {"weekly", Spaced(Day(2024, 1, 5), 7, 20), {kUnitDay, 7}},
      {"fortnightly", Spaced(Day(2024, 1, 5), 14, 20), {kUnitDay, 14}},
      {"monthly on the 15th", EveryMonth(15, false, 36), {kUnitMonth, 1}},
      {"month ends", EveryMonth(0, true, 36), {kUnitMonth, 1}},
      {"quarterly", EveryMonth(1, false, 48, 3), {kUnitMonth, 3}},
      {"annual", EveryMonth(1, false, 120, 12), {kUnitYear, 1}},
      {"two-yearly", EveryMonth(1, false, 240, 24), {kUnitYear, 2}},
  };
  for (const Case& c : cases) {
    auto grid = DetectTimeGrid(c.dates.data(), static_cast<int>(c.dates.size()));
    ASSERT_TRUE(grid) << c.name;
    EXPECT_EQ(*grid, c.expected) << c.name;
  }
}

TEST(TimeGrid, NeedsTwoDates) {
  double one = Day(2024, 1, 1);
  EXPECT_FALSE(DetectTimeGrid(&one, 1));
  EXPECT_FALSE(DetectTimeGrid(nullptr, 0));
}

// Each pair of cases sits on either side of a band limit; 450.5 still gives one year because it
// truncates to 450 and 450 / 365 is 1.
TEST(TimeGrid, MapsTheModeAtTheBoundsOfEachBand) {
  struct Case {
    double mode;
    TimeGrid expected;
  } cases[] = {
      {2.99, {kUnitDay, 1}},   {3, {kUnitDay, 7}},       {9.99, {kUnitDay, 7}},     {10, {kUnitDay, 14}},
      {17, {kUnitDay, 21}},    {22, {kUnitMonth, 1}},    {45, {kUnitMonth, 2}},     {75, {kUnitMonth, 3}},
      {105, {kUnitMonth, 4}},  {179.9, {kUnitMonth, 4}}, {180, {kUnitYear, 1}},     {450, {kUnitYear, 1}},
      {450.5, {kUnitYear, 1}}, {730.25, {kUnitYear, 2}}, {1095.75, {kUnitYear, 3}},
  };
  for (const Case& c : cases) EXPECT_EQ(TimeGridFromMode(c.mode), c.expected) << c.mode;
}
