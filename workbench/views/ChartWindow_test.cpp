#include "workbench/views/ChartWindow.h"

#include "engine/core/KChannel.h"
#include "engine/model/KHistoryTable.h"
#include "engine/util/EngineValues.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// 100 daily observations (value 100 + i), fitted values for the last 50 with half-width 1, and 12
// forecasts (200 + j) with half-width 2.
class ChartWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < 100; ++i) input_.InsertPoint(45000 + i, 100 + i, NoValue(), NoValue());
    for (int i = 50; i < 100; ++i) output_.InsertPoint(45000 + i, 99.5 + i, 98.5 + i, 100.5 + i);
    for (int j = 0; j < 12; ++j) output_.AddForecast(45100 + j, 200 + j, 198 + j, 202 + j);
    table_.Rebuild(&input_, &output_);
  }
  KChannel input_, output_;
  KHistoryTable table_;
};

TEST_F(ChartWindowTest, LastTwentyPointsJoinHistoryAndForecast) {
  ASSERT_EQ(table_.InputRows(), 100);
  const ChartWindow window = MakeChartWindow(table_, 100, 92, 112);
  ASSERT_EQ(window.values.size(), 20u);
  // 8 history points: observed and fitted with limits, no continuation but at the last.
  EXPECT_EQ(window.values[0][kSeriesValue], 192);
  EXPECT_EQ(window.values[0][kSeriesFitted], 191.5);
  EXPECT_EQ(window.values[0][kSeriesHigh], 192.5);
  EXPECT_EQ(window.values[0][kSeriesLow], 190.5);
  EXPECT_TRUE(std::isinf(window.values[0][kSeriesContinuation]));
  EXPECT_EQ(window.values[7][kSeriesContinuation], 199);  // the last observed value
  // 12 forecast points: the continuation with limits; the fitted line ends at the first of them.
  EXPECT_EQ(window.values[8][kSeriesContinuation], 200);
  EXPECT_EQ(window.values[8][kSeriesFitted], 200);
  EXPECT_EQ(window.values[8][kSeriesHigh], 202);
  EXPECT_TRUE(std::isinf(window.values[9][kSeriesFitted]));
  EXPECT_TRUE(std::isinf(window.values[19][kSeriesValue]));
  EXPECT_EQ(window.values[19][kSeriesContinuation], 211);
  EXPECT_EQ(window.dates[19], 45111);
}

TEST_F(ChartWindowTest, WindowsInsideOnePart) {
  const ChartWindow history = MakeChartWindow(table_, 100, 10, 20);
  ASSERT_EQ(history.values.size(), 10u);
  for (const auto& point : history.values) {
    EXPECT_TRUE(std::isfinite(point[kSeriesValue]));
    EXPECT_TRUE(std::isinf(point[kSeriesContinuation]));
    EXPECT_TRUE(std::isinf(point[kSeriesFitted]));  // nothing fitted this early: no limits either
    EXPECT_TRUE(std::isinf(point[kSeriesHigh]));
  }
  const ChartWindow forecast = MakeChartWindow(table_, 100, 104, 112);
  for (const auto& point : forecast.values) {
    EXPECT_TRUE(std::isinf(point[kSeriesValue]));
    EXPECT_TRUE(std::isinf(point[kSeriesFitted]));
    EXPECT_TRUE(std::isfinite(point[kSeriesContinuation]));
  }
  // Rows beyond the table (a forecast length longer than the forecasts made) are missing.
  const ChartWindow beyond = MakeChartWindow(table_, 100, 110, 115);
  EXPECT_TRUE(std::isinf(beyond.values[4][kSeriesContinuation]));
  EXPECT_TRUE(std::isinf(beyond.dates[4]));
  EXPECT_TRUE(MakeChartWindow(table_, 100, 5, 5).values.empty());
}

}  // namespace
