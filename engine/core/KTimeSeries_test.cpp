/*
 * Tests KTimeSeries with gtest: row order and refusal of repeated dates, bulk AddDates against
 * row-by-row insertion, column copies and deletion by date, and a Save/Load round trip. It also
 * checks that damaged records fail to load and leave no rows.
 */
#include "engine/core/KTimeSeries.h"

#include "engine/store/KFolder.h"
#include "engine/util/EngineValues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Copies the date column so tests can compare whole date lists; an empty table gives an empty
// vector because Dates() is then null.
std::vector<double> DatesOf(const KTimeSeries& t) {
  return t.Dates() ? std::vector<double>(t.Dates(), t.Dates() + t.NumRows()) : std::vector<double>{};
}

TEST(KTimeSeries, RowsStayInDateOrderWithoutDuplicates) {
  KTimeSeries t(2);
  const double v[] = {1.5, 2.5};
  EXPECT_TRUE(t.InsertRow(5, v));
  EXPECT_TRUE(t.InsertRow(3, nullptr));
  EXPECT_TRUE(t.InsertRow(9, nullptr));
  // Date 5 is already a row, and NoValue() is expected to be refused like NaN, so only three rows
  // remain.
  EXPECT_FALSE(t.InsertRow(5, nullptr));
  EXPECT_FALSE(t.InsertRow(NoValue(), nullptr));
  EXPECT_FALSE(t.InsertRow(std::nan(""), nullptr));
  EXPECT_EQ(DatesOf(t), (std::vector<double>{3, 5, 9}));
  // Row 1 is date 5, inserted with v, so its value column 1 holds 2.5; row 3 and column 2 are out
  // of range and read NoValue().
  EXPECT_EQ(t.ValueAt(1, 1), 2.5);
  EXPECT_EQ(t.ValueAt(0, 0), 0.0);
  EXPECT_EQ(t.ValueAt(3, 0), NoValue());
  EXPECT_EQ(t.ValueAt(0, 2), NoValue());
  EXPECT_EQ(t.IndexOf(std::nan("")), -1);
  EXPECT_EQ(t.IndexOf(4), -1);

  const double more[] = {9, 1, 7, 3};
  // 9 and 3 are already rows and are skipped; 1 and 7 are inserted in order.
  EXPECT_TRUE(t.AddDates(more, 4));
  EXPECT_EQ(DatesOf(t), (std::vector<double>{1, 3, 5, 7, 9}));
  EXPECT_FALSE(t.AddDates(nullptr, 1));
}

// Adding dates in one call gives what inserting them one by one gives, whatever their order.
TEST(KTimeSeries, AddDatesEqualsInsertingEachDate) {
  const double inf = HUGE_VAL, nan = std::nan("");
  const std::vector<double> existing[] = {{}, {5, 8}};
  // The lists cover an ascending run, repeats, a NaN and infinities inside a run, a leading -inf,
  // dates on both sides of existing rows, and an empty list. Each list is run against an empty
  // table and a two-row table.
  const std::vector<double> added[] = {
      {1, 2, 3}, {9, 10, 10, 11}, {6, 7, 12}, {9, nan, 3, 12}, {9, inf, 10}, {-inf, 1, 2}, {12, 11, 13}, {8, 9, 10}, {},
  };
  for (const auto& before : existing) {
    for (const auto& dates : added) {
      KTimeSeries bulk(2), single(2);
      for (double d : before) {
        bulk.InsertRow(d, nullptr);
        single.InsertRow(d, nullptr);
      }
      bulk.AddDates(dates.data(), static_cast<int>(dates.size()));
      for (double d : dates) single.InsertRow(d, nullptr);
      ASSERT_EQ(DatesOf(bulk), DatesOf(single));
      for (int row = 0; row < bulk.NumRows(); ++row)
        for (int column = 0; column < 2; ++column) EXPECT_EQ(bulk.ValueAt(row, column), 0.0);
    }
  }
}

TEST(KTimeSeries, ColumnsCopyCountAndDeleteByDate) {
  KTimeSeries t(1);
  const double dates[] = {1, 2, 3, 4, 5};
  t.AddDates(dates, 5);
  const double values[] = {10, 20, 30, 40, 50, 60};
  EXPECT_TRUE(t.SetColumn(0, values, 6));  // only as many as rows
  // Date 4 is row 3, so values 10 and 20 land in rows 3 and 4 and the remaining four values are
  // dropped.
  EXPECT_TRUE(t.SetColumnFrom(0, 4, values, 6));
  EXPECT_EQ(t.ValueAt(3, 0), 10);
  EXPECT_EQ(t.ValueAt(4, 0), 20);
  EXPECT_FALSE(t.SetColumnFrom(0, 4.5, values, 1));
  EXPECT_FALSE(t.SetColumn(1, values, 1));
  EXPECT_FALSE(t.SetColumn(0, values, 0));

  EXPECT_EQ(t.CountBetween(1, 5), 5);
  EXPECT_EQ(t.CountBetween(2, 4), 3);
  EXPECT_EQ(t.CountBetween(2, 4.5), -1);

  EXPECT_TRUE(t.InsertColumn(0));
  EXPECT_EQ(t.NumValueColumns(), 2);
  EXPECT_EQ(t.ValueAt(0, 0), 0.0);
  // InsertColumn(0) shifts the old column to index 1, where row 0 still holds 10.
  EXPECT_EQ(t.ValueAt(0, 1), 10);
  EXPECT_FALSE(t.InsertColumn(3));

  t.DeleteRange(1.5, 3);
  EXPECT_EQ(DatesOf(t), (std::vector<double>{1, 4, 5}));
  EXPECT_TRUE(t.DeleteRow(7));  // out of range: nothing
  t.DeleteDate(4);
  EXPECT_EQ(DatesOf(t), (std::vector<double>{1, 5}));
  t.Clear();
  EXPECT_EQ(t.NumRows(), 0);
  EXPECT_EQ(t.Dates(), nullptr);
  EXPECT_EQ(t.FirstDate(), NoValue());
  EXPECT_EQ(t.NumValueColumns(), 2);
}

TEST(KTimeSeries, SavesColumnsAsRawDoublesAndLoadsThemBack) {
  KTimeSeries t(3);
  for (int d = 1; d <= 4; ++d) {
    const double v[] = {d * 1.0, d * 2.0, d * 3.0};
    t.InsertRow(40000 + d, v);
  }
  KFolder folder("9");
  ASSERT_TRUE(t.Save(&folder));
  folder.GetFile("NumCols")->Seek(0);
  EXPECT_EQ(folder.GetFile("NumCols")->ReadInt(), 4);
  // Column file 3 holds the four rows as raw doubles, 8 bytes each.
  EXPECT_EQ(folder.GetFile("3")->GetSize(), 4 * 8);
  double first = 0;
  folder.GetFile("0")->Seek(0);
  folder.GetFile("0")->Read(&first, 8);
  EXPECT_EQ(first, 40001.0);

  KTimeSeries loaded;
  ASSERT_TRUE(loaded.Load(&folder));
  EXPECT_EQ(loaded.NumValueColumns(), 3);
  EXPECT_EQ(DatesOf(loaded), DatesOf(t));
  EXPECT_EQ(loaded.ValueAt(3, 2), 12.0);
}

TEST(KTimeSeries, DamagedTablesFailToLoad) {
  KTimeSeries t(1);
  t.InsertRow(1, nullptr);
  t.InsertRow(2, nullptr);
  struct Case {
    const char* file;
    std::int32_t value;
  } cases[] = {{"NumCols", 0}, {"NumCols", 1000000000}, {"NumVals", -1}, {"NumVals", 3}, {"NumVals", 1000000000}};
  for (const auto& c : cases) {
    KFolder folder("9");
    t.Save(&folder);
    KFile* file = folder.GetFile(c.file);
    file->Seek(0);
    file->WriteInt(c.value);
    KTimeSeries loaded;
    EXPECT_FALSE(loaded.Load(&folder)) << c.file << " " << c.value;
    EXPECT_EQ(loaded.NumRows(), 0);
  }
  KFolder empty("9");
  KTimeSeries loaded;
  EXPECT_FALSE(loaded.Load(&empty));
}

}  // namespace
