/*
 * Tests that KHistoryTable lines up an input series with an output's fitted values and forecasts,
 * and that KForecastMatrix turns each output series with observations into a row of forecast
 * changes and scores it. Series builds every fixture: it numbers dates one day apart from a start
 * day, so the observations and the forecasts after them share one run of dates. The history tests
 * check row counts, the fields of each row and the missing value outside the rows. The matrix
 * tests check cells, changes, half-widths, scores and the order that SortRows gives.
 */
#include "engine/model/KHistoryTable.h"
#include "engine/model/KForecastMatrix.h"

#include <gtest/gtest.h>

#include "engine/core/KBaseModel.h"
#include "engine/core/KChannel.h"
#include "engine/util/EngineValues.h"
#include "tests/support/ModelFileTest.h"

namespace {

using HistoryTest = ModelFileTest;

// A named series with observations (value, limits +-1) on days first.. and forecasts after them.
KChannel* Series(const char* name, double first, std::vector<double> observed, std::vector<double> forecasts,
                 double width = 1.0) {
  // The caller owns the new series: a unique_ptr in the history tests, the model in the matrix
  // tests.
  auto* series = new KChannel();
  series->SetName(name);
  double date = first;
  // Post-increment gives the first observation the date first; the forecasts then continue from
  // the day after the last observation.
  for (double v : observed) series->InsertPoint(date++, v, v - width, v + width);
  for (double v : forecasts) series->AddForecast(date++, v, v - width, v + width);
  return series;
}

// Input days 100..109, output observations on days 102..109 and forecasts on 110..112: 10 observed
// rows plus 3 added rows make 13.
TEST_F(HistoryTest, HistoryLinesUpInputFittedAndForecasts) {
  std::unique_ptr<KChannel> input(Series("in", 100, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {}));
  std::unique_ptr<KChannel> output(Series("out", 102, {3, 4, 5, 6, 7, 8, 9, 10}, {11, 12, 13}, 0.5));
  KHistoryTable table;
  ASSERT_TRUE(table.Rebuild(input.get(), output.get()));
  EXPECT_EQ(table.NumRows(), 13);
  EXPECT_EQ(table.InputRows(), 10);
  EXPECT_EQ(table.AddedRows(), 3);
  EXPECT_EQ(table.GetDate(0), 100);
  // Day 100 comes before the output's first fitted value, so the row has no forecast.
  EXPECT_EQ(table.GetForecast(0), NoValue());
  EXPECT_EQ(table.GetValue(2), 3);
  // Row 2 is day 102, where the output's first fitted value 3 stands, with half-width 0.5 from
  // limits of 3 ± 0.5.
  EXPECT_EQ(table.GetForecast(2), 3);
  EXPECT_EQ(table.GetHalfWidth(2), 0.5);
  EXPECT_EQ(table.GetValue(12), NoValue());
  EXPECT_EQ(table.GetForecast(12), 13);
  EXPECT_EQ(table.GetDate(13), NoValue());
  EXPECT_EQ(table.GetValue(-1), NoValue());
}

// Forecasts fall on days 101 and 102, both observed dates, so they add no rows and hide the
// observations there.
TEST_F(HistoryTest, ForecastAtAnObservedDateHidesTheObservation) {
  std::unique_ptr<KChannel> input(Series("in", 100, {1, 2, 3}, {}));
  std::unique_ptr<KChannel> output(Series("out", 101, {}, {7, 8}, 0.0));  // zero width: limits equal the value
  KHistoryTable table;
  table.Rebuild(input.get(), output.get());
  EXPECT_EQ(table.NumRows(), 3);
  EXPECT_EQ(table.GetValue(0), 1);
  EXPECT_EQ(table.GetValue(1), NoValue());
  EXPECT_EQ(table.GetForecast(1), 7);
  EXPECT_EQ(table.GetHalfWidth(1), 0.0);
  EXPECT_EQ(table.AddedRows(), 0);
}

// A model owning the given series as outputs.
std::unique_ptr<KBaseModel> ModelWith(std::initializer_list<KChannel*> outputs) {
  auto model = std::make_unique<KBaseModel>();
  int i = 0;
  // The running index i places each series at the end of the outputs, in the order given.
  for (KChannel* series : outputs) model->InsertOutput(series, i++);
  return model;
}

TEST_F(HistoryTest, MatrixCellsChangesAndScoreOrder) {
  auto model = ModelWith({Series("rising", 100, {10}, {11, 12}), Series("falling", 100, {10}, {9.5, 9}),
                          Series("small", 100, {1}, {0.4, 1}), Series("nolast", 100, {}, {5})});
  KForecastMatrix matrix;
  ASSERT_TRUE(matrix.Build(model.get()));
  ASSERT_EQ(matrix.NumRows(), 3);  // a series without observations contributes nothing
  ASSERT_EQ(matrix.NumColumns(), 2);
  EXPECT_EQ(matrix.GetDate(0), 101);
  EXPECT_STREQ(matrix.RowName(0), "falling");
  EXPECT_TRUE(matrix.HasCell(0, 1));
  EXPECT_FALSE(matrix.HasCell(0, 2));
  EXPECT_EQ(matrix.Value(0, 2), NoValue());
  // First forecast 9.5 minus last observation 10.
  EXPECT_EQ(matrix.Change(0, 0), -0.5);
  EXPECT_EQ(matrix.HalfWidth(0, 0), 1.0);

  EXPECT_DOUBLE_EQ(matrix.RowScore(1), 1.0 / 11 + 2.0 / 12 / 2);        // rising
  EXPECT_DOUBLE_EQ(matrix.RowScore(0), -0.5 / 9 * 100 - 1.0 / 9 * 50);  // a fall weighs 100 times
  EXPECT_EQ(matrix.RowScore(2), -1000000.0);                            // 0.4 truncates to 0
  // Scores from the highest down: rising is positive, falling negative, and small is -1000000.
  matrix.SortRows();
  EXPECT_STREQ(matrix.RowName(0), "rising");
  EXPECT_STREQ(matrix.RowName(1), "falling");
  EXPECT_STREQ(matrix.RowName(2), "small");
  EXPECT_EQ(matrix.RowName(3), nullptr);
}

TEST_F(HistoryTest, MatrixWithoutForecastsScoresRowsByName) {
  auto model = ModelWith({Series("ab", 100, {1}, {}), Series("b", 100, {1}, {})});
  KForecastMatrix matrix;
  matrix.Build(model.get());
  EXPECT_EQ(matrix.NumColumns(), 0);
  // With no forecast columns a row scores -100000 times the sum of its name's character codes, so
  // "ab" (195) falls below "b" (98).
  EXPECT_EQ(matrix.RowScore(0), -100000.0 * ('a' + 'b'));
  EXPECT_EQ(matrix.RowScore(1), -100000.0 * 'b');
  matrix.SortRows();
  EXPECT_STREQ(matrix.RowName(0), "b");
}

}  // namespace
