// The series follows the grid's observation rows after a paste, undo or redo.

#include "workbench/core/TableSync.h"

#include "engine/test/ModelTestSeries.h"
#include "engine/util/EngineValues.h"

#include <gmock/gmock.h>

namespace {

using Pairs = std::vector<std::pair<double, double>>;

// SeriesObservations yields the points in date order, so the expected pairs are listed sorted.
Pairs PairsOf(const KChannel& series) {
  Pairs pairs;
  for (const GridObservation& row : SeriesObservations(series)) pairs.emplace_back(row.date, row.value);
  return pairs;
}

class TableSyncTest : public ::testing::Test {
 protected:
  const double d0 = TestDay(2024, 1, 1);
  TestSeries series{{d0, d0 + 1, d0 + 2}, "Prices", {10, 20, 30}};
  KChannel& input = *series.series;
};

// SyncObservations compares only dates and values, so limits and forecasts survive when the rows
// match.
TEST_F(TableSyncTest, RowsEqualToTheSeriesChangeNothing) {
  input.SetPoint(1, 20, 18, 22);
  input.AddForecast(d0 + 5, 40, 35, 45);
  EXPECT_EQ(SyncObservations(input, {{d0, 10}, {d0 + 1, 20}, {d0 + 2, 30}}).status, TableSyncResult::Unchanged);
  EXPECT_EQ(input.NumForecasts(), 1);
  EXPECT_DOUBLE_EQ(input.GetLowerLimit(1), 18);
}

TEST_F(TableSyncTest, TheSeriesTakesTheRowsAndClearsItsForecasts) {
  const struct {
    const char* what;
    std::vector<GridObservation> rows;
    Pairs expected;
  } cases[] = {
      {"value changed", {{d0, 10}, {d0 + 1, 25}, {d0 + 2, 30}}, {{d0, 10}, {d0 + 1, 25}, {d0 + 2, 30}}},
      {"rows appended by a paste",
       {{d0, 10}, {d0 + 1, 20}, {d0 + 2, 30}, {d0 + 3, 1}, {d0 + 4, 2}},
       {{d0, 10}, {d0 + 1, 20}, {d0 + 2, 30}, {d0 + 3, 1}, {d0 + 4, 2}}},
      {"last row undone", {{d0, 10}, {d0 + 1, 20}}, {{d0, 10}, {d0 + 1, 20}}},
      {"date moved", {{d0, 10}, {d0 + 7, 20}, {d0 + 2, 30}}, {{d0, 10}, {d0 + 2, 30}, {d0 + 7, 20}}},
      {"every date new", {{d0 + 10, 1}, {d0 + 11, 2}}, {{d0 + 10, 1}, {d0 + 11, 2}}},
  };
  for (const auto& c : cases) {
    TestSeries fresh({d0, d0 + 1, d0 + 2}, "Fresh", {10, 20, 30});
    fresh.series->SetPoint(0, 10, 9, 11);
    fresh.series->AddForecast(d0 + 30, 40, 35, 45);
    EXPECT_EQ(SyncObservations(*fresh.series, c.rows).status, TableSyncResult::Changed) << c.what;
    EXPECT_EQ(PairsOf(*fresh.series), c.expected) << c.what;
    EXPECT_EQ(fresh.series->NumForecasts(), 0) << c.what;
    if (c.expected.front().first == d0) {
      EXPECT_DOUBLE_EQ(fresh.series->GetLowerLimit(0), 9) << c.what;
    }
  }
}

// After the stable sort the two d0 + 1 rows are adjacent, and that first shared date is reported.
TEST_F(TableSyncTest, ARepeatedDateIsRefusedWithoutAChange) {
  const Pairs before = PairsOf(input);
  const TableSyncResult result = SyncObservations(input, {{d0, 10}, {d0 + 1, 20}, {d0 + 2, 30}, {d0 + 1, 99}});
  EXPECT_EQ(result.status, TableSyncResult::RepeatedDate);
  EXPECT_DOUBLE_EQ(result.repeatedDate, d0 + 1);
  EXPECT_EQ(PairsOf(input), before);
}

// The first sync has a different count from the series and replaces it. The second has the same
// two dates, so values are written in place, and it still clears the forecast the test added to
// input.
TEST_F(TableSyncTest, AMirrorChangesItsSource) {
  KChannel* mirror = NewMirror(&input);
  EXPECT_EQ(SyncObservations(*mirror, {{d0, 1}, {d0 + 1, 2}}).status, TableSyncResult::Changed);
  EXPECT_EQ(PairsOf(input), (Pairs{{d0, 1}, {d0 + 1, 2}}));
  input.AddForecast(d0 + 5, 40, 35, 45);
  EXPECT_EQ(SyncObservations(*mirror, {{d0, 1}, {d0 + 1, 3}}).status, TableSyncResult::Changed);
  EXPECT_EQ(PairsOf(input), (Pairs{{d0, 1}, {d0 + 1, 3}}));
  EXPECT_EQ(input.NumForecasts(), 0);
  delete mirror;
}

}  // namespace
