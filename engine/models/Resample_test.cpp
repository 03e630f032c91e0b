/*
 * Tests of ResampleOntoGrid. A series that already sits on a monthly grid comes back unchanged.
 * Points in one period are averaged, leaving out missing and non-finite entries and dropping
 * periods with no value. Days without data are skipped, and a missing date ends the series. A
 * seven-day grid gathers one week per point. A grid that does not advance is refused unless there
 * are no points.
 */
#include "engine/models/Resample.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/util/EngineValues.h"
#include "libs/kutil/KUtil.h"
#include "platform/oledate/OleDate.h"

namespace {
// The optional is dereferenced, so only valid calendar dates may be passed.
double Day(int year, int month, int day) { return *ole::FromDateTime({year, month, day}); }
constexpr double kMissing = NoValue();
}  // namespace

TEST(Resample, SeriesOnTheGridComesBackPointForPoint) {
  std::vector<SeriesPoint> points;
  // Each date is already a grid date, so dates and values must come back unchanged.
  for (int m = 1; m <= 6; ++m) points.push_back({Day(2024, m, 1), 10.0 + m, 9.0 + m, 11.0 + m});
  auto result = ResampleOntoGrid(points, {kUnitMonth, 1});
  ASSERT_TRUE(result);
  ASSERT_EQ(result->size(), points.size());
  for (size_t i = 0; i < points.size(); ++i) {
    EXPECT_EQ((*result)[i].date, points[i].date);
    EXPECT_EQ((*result)[i].value, points[i].value);
    EXPECT_EQ((*result)[i].lower, points[i].lower);
    EXPECT_EQ((*result)[i].upper, points[i].upper);
  }
}

TEST(Resample, AveragesThePointsOfOnePeriodLeavingOutMissingEntriesAndPeriodsWithoutValues) {
  // January has one point and no lower limit. February averages values 1 and 3 to 2 and uppers 4
  // and 8 to 6, and keeps the lower 3. March to May have no finite value. June keeps 5, but its
  // NaN and -inf limits count as missing.
  std::vector<SeriesPoint> points = {
      {Day(2024, 1, 31), 2.0, kMissing, 6.0},           {Day(2024, 2, 10), 1.0, 3.0, 4.0},
      {Day(2024, 2, 29), 3.0, kMissing, 8.0},           {Day(2024, 3, 31), kMissing, kMissing, kMissing},
      {Day(2024, 4, 30), std::nan(""), 1.0, 1.0},       {Day(2024, 5, 31), -HUGE_VAL, 1.0, 1.0},
      {Day(2024, 6, 30), 5.0, std::nan(""), -HUGE_VAL},
  };
  auto result = ResampleOntoGrid(points, {kUnitMonth, 1});
  ASSERT_TRUE(result);
  ASSERT_EQ(result->size(), 3u);  // March to May have no value: no point
  EXPECT_EQ((*result)[0].date, Day(2024, 1, 1));
  EXPECT_EQ((*result)[0].lower, kMissing);
  EXPECT_EQ((*result)[1].date, Day(2024, 2, 1));
  EXPECT_DOUBLE_EQ((*result)[1].value, 2.0);
  EXPECT_DOUBLE_EQ((*result)[1].lower, 3.0);  // the one lower limit that is there
  EXPECT_DOUBLE_EQ((*result)[1].upper, 6.0);
  EXPECT_EQ((*result)[2].date, Day(2024, 6, 1));
  EXPECT_EQ((*result)[2].value, 5.0);
  EXPECT_EQ((*result)[2].lower, kMissing);
  EXPECT_EQ((*result)[2].upper, kMissing);
}

TEST(Resample, SkipsPeriodsWithoutDataAndStopsAtAMissingDate) {
  // Friday, then Monday: the weekend makes no points of its own.
  std::vector<SeriesPoint> points = {
      {Day(2024, 1, 5), 1, 1, 1}, {Day(2024, 1, 8), 2, 2, 2}, {kMissing, 3, 3, 3}, {Day(2024, 1, 9), 4, 4, 4}};
  auto result = ResampleOntoGrid(points, {kUnitDay, 1});
  ASSERT_TRUE(result);
  ASSERT_EQ(result->size(), 2u);
  EXPECT_EQ((*result)[1].date, Day(2024, 1, 8));
}

TEST(Resample, WeeklyGridGathersTheDaysOfEachWeek) {
  std::vector<SeriesPoint> points;
  // Days 0..6 average to 3 and days 7..13 to 10. Two results mean the grid's weeks begin on that
  // Saturday.
  for (int d = 0; d < 14; ++d) points.push_back({Day(2024, 1, 6) + d, double(d), 0, 0});  // from a Saturday
  auto result = ResampleOntoGrid(points, {kUnitDay, 7});
  ASSERT_TRUE(result);
  ASSERT_EQ(result->size(), 2u);
  EXPECT_DOUBLE_EQ((*result)[0].value, 3.0);
  EXPECT_DOUBLE_EQ((*result)[1].value, 10.0);
}

TEST(Resample, RefusesAGridThatDoesNotAdvance) {
  std::vector<SeriesPoint> points = {{Day(2024, 1, 1), 1, 1, 1}, {Day(2024, 1, 2), 2, 2, 2}};
  // With a zero unit or step the period cannot advance, so the grid is refused.
  EXPECT_FALSE(ResampleOntoGrid(points, {0, 0}));
  EXPECT_FALSE(ResampleOntoGrid(points, {kUnitDay, 0}));
  // Empty input returns an empty result because the grid is never checked.
  EXPECT_TRUE(ResampleOntoGrid({}, {0, 0}));
}
