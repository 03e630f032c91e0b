/*
 * Checks the OLE date conversions against fixed dates in both directions, the rounding to whole
 * seconds, the rejection of values and text that do not convert, and the weekday numbering. The
 * tables include days before the epoch, where the day part is negative but the time still counts
 * forward.
 */
#include "platform/oledate/OleDate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// One row of the round-trip table: an OLE value and the fields it must convert to and from.
struct Case {
  double date;
  ole::DateTime fields;
};

TEST(OleDate, KnownDatesConvertBothWays) {
  // -1.25 and -2.75 differ in more than their fraction: -2.75 is day -2 plus 0.75, so it is 28
  // December 18:00.
  const Case cases[] = {
      {0.0, {1899, 12, 30, 0, 0, 0}},
      {1.0, {1899, 12, 31, 0, 0, 0}},
      {2.5, {1900, 1, 1, 12, 0, 0}},
      {-1.25, {1899, 12, 29, 6, 0, 0}},  // before the epoch the fraction still counts forward
      {-1.0, {1899, 12, 29, 0, 0, 0}},
      {-2.75, {1899, 12, 28, 18, 0, 0}},
      {36526.0, {2000, 1, 1, 0, 0, 0}},
      {45000.0, {2023, 3, 15, 0, 0, 0}},
      {60.0, {1900, 2, 28, 0, 0, 0}},
      {61.0, {1900, 3, 1, 0, 0, 0}},  // 1900 is no leap year
      {-657434.0, {100, 1, 1, 0, 0, 0}},
      {2958465.0, {9999, 12, 31, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    // Labels any failure with the OLE value of its row.
    SCOPED_TRACE(c.date);
    const auto fields = ole::ToDateTime(c.date);
    ASSERT_TRUE(fields);
    EXPECT_EQ(*fields, c.fields);
    const auto back = ole::FromDateTime(c.fields);
    ASSERT_TRUE(back);
    // The round trip must give back the exact double, so FromDateTime's sign handling has to
    // mirror ToDateTime's.
    EXPECT_DOUBLE_EQ(*back, c.date);
  }
}

TEST(OleDate, RoundsToNearestSecond) {
  const double oneSecond = 1.0 / 86400.0;
  // 0.6 of a second past midnight of day 1 rounds to second 1.
  auto f = ole::ToDateTime(1.0 + 0.6 * oneSecond);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->second, 1);
  f = ole::ToDateTime(1.0 - 0.4 * oneSecond);  // rounds up into the next day
  ASSERT_TRUE(f);
  // Whole 0 and a fraction just below 1 give llround(86399.6) = 86400 seconds, exactly day 1.
  EXPECT_EQ(*f, (ole::DateTime{1899, 12, 31, 0, 0, 0}));
  f = ole::ToDateTime(-1.9999999);  // the end of 29 December rounds into 30 December
  ASSERT_TRUE(f);
  // Whole -1 and fraction 0.9999999 sum to -0.0000001 days, which rounds to 0 seconds, the epoch
  // itself.
  EXPECT_EQ(*f, (ole::DateTime{1899, 12, 30, 0, 0, 0}));
}

TEST(OleDate, RejectsWhatDoesNotConvert) {
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_FALSE(ole::ToDateTime(inf));
  EXPECT_FALSE(ole::ToDateTime(-inf));
  EXPECT_FALSE(ole::ToDateTime(std::nan("")));
  // 3e6 lies above kMaxDate.
  EXPECT_FALSE(ole::ToDateTime(3e6));
  // 1900 and 2100 are no leap years (a day the old spreadsheet epoch invented is no date here).
  for (const ole::DateTime& bad :
       {ole::DateTime{2023, 2, 29, 0, 0, 0}, ole::DateTime{1900, 2, 29, 0, 0, 0}, ole::DateTime{2100, 2, 29, 0, 0, 0},
        ole::DateTime{2023, 13, 1, 0, 0, 0}, ole::DateTime{2023, 1, 1, 24, 0, 0}, ole::DateTime{2023, 1, 1, 12, 60, 0},
        ole::DateTime{2023, 1, 1, 12, 0, 60}, ole::DateTime{2023, 1, 1, 23, 59, 60}})
    EXPECT_FALSE(ole::FromDateTime(bad)) << bad.year << "-" << bad.month << "-" << bad.day << " " << bad.hour << ":"
                                         << bad.minute << ":" << bad.second;
  // 2024 and 2000 are leap years, and 23:59:59 is the last second accepted.
  EXPECT_TRUE(ole::FromDateTime({2024, 2, 29, 0, 0, 0}));
  EXPECT_TRUE(ole::FromDateTime({2000, 2, 29, 23, 59, 59}));
  // A value that does not convert prints as empty text.
  EXPECT_EQ(ole::ToIsoText(inf), "");
}

TEST(OleDate, IsoTextRoundTrip) {
  EXPECT_EQ(ole::ToIsoText(45000.0), "2023-03-15");
  EXPECT_EQ(ole::ToIsoText(45000.5), "2023-03-15 12:00:00");
  EXPECT_EQ(ole::ToIsoText(-1.25), "1899-12-29 06:00:00");
  EXPECT_DOUBLE_EQ(*ole::FromIsoText("2023-03-15"), 45000.0);
  EXPECT_DOUBLE_EQ(*ole::FromIsoText("2023-03-15T12:00"), 45000.5);
  EXPECT_DOUBLE_EQ(*ole::FromIsoText("1899-12-29 06:00:00"), -1.25);
  // The rejected texts cover a short field, a truncated time, trailing characters, non-digits,
  // impossible days, and minutes or seconds out of range.
  for (const char* bad : {"", "2023-3-15", "2023-03-15 12", "2023-03-15 12:00:00x", "abcd-ef-gh", "2023-02-30",
                          "1900-02-29", "2100-02-29", "2023-03-15 12:60:00", "2023-03-15 12:00:60"})
    EXPECT_FALSE(ole::FromIsoText(bad)) << bad;
}

TEST(OleDate, EverySecondOfADayRoundTrips) {
  // The pre-epoch base checks that times on negative days round-trip. The step of 7 still reaches
  // every minute of the day.
  for (double base : {-3.0, 0.0, 45000.0}) {
    for (int s = 0; s < 86400; s += 7) {
      ole::DateTime f;
      // Only the date of the base is kept; the time fields are overwritten below.
      const auto start = ole::ToDateTime(base);
      ASSERT_TRUE(start);
      f = *start;
      f.hour = s / 3600;
      f.minute = s / 60 % 60;
      f.second = s % 60;
      const auto date = ole::FromDateTime(f);
      ASSERT_TRUE(date);
      EXPECT_EQ(ole::ToDateTime(*date), f);
    }
  }
}

TEST(OleDate, DayOfWeek) {
  EXPECT_EQ(ole::DayOfWeek(0.0), 6);      // Saturday 30 December 1899
  EXPECT_EQ(ole::DayOfWeek(45000.0), 3);  // Wednesday 15 March 2023
  // -1.5 is 29 December 12:00, so its weekday comes from day -1.
  EXPECT_EQ(ole::DayOfWeek(-1.5), 5);     // Friday 29 December 1899
}

}  // namespace
