/*
 * Exercises the linear trend on daily series: an exact line with collapsed bands, a noisy line
 * with symmetric bands that widen with the lead, a refusal of two observations, an exact reload
 * through the store that forecasts the same, and a record that lacks the exact file and is read
 * from its truncated integers.
 */
#include "engine/models/KMSimpleLinearRegression.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/KChannel.h"
#include "engine/store/KFile.h"
#include "engine/store/KFolder.h"
#include "engine/test/ModelTestSeries.h"
#include "libs/kutil/KUtil.h"
#include "tests/support/ModelFileTest.h"

namespace {
// Mirrors the series as input 0, the input the regression reads, before calculating.
void Fit(KStatModel& model, KChannel* series) {
  model.InsertInput(NewMirror(series), 0);
  model.Calculate();
}
}  // namespace

TEST(KMSimpleLinearRegression, ExactLineGivesZeroWidthLimits) {
  TestSeries data(DailyDates(3), "Line", {1, 3, 5}, kUnitDay, 1);
  KMSimpleLinearRegression model;
  Fit(model, data.series);
  ASSERT_TRUE(model.IsFitted());
  // Daily dates are one unit apart, so 1, 3, 5 rise by 2 per date unit.
  EXPECT_DOUBLE_EQ(model.GetSlope(), 2.0);
  EXPECT_EQ(model.GetSlopeError(), 0.0);
  KChannel* output = model.GetOutput(0);
  // The three forecasts continue the line past 5: 7, 9 and 11.
  ASSERT_EQ(output->NumForecasts(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(output->GetForecastValue(i), 7 + 2 * i, 1e-9);
    EXPECT_EQ(output->GetForecastLowerLimit(i), output->GetForecastValue(i));
    EXPECT_EQ(output->GetForecastUpperLimit(i), output->GetForecastValue(i));
  }
  ASSERT_EQ(output->NumObservations(), 2);  // every observation but the first
  EXPECT_EQ(output->GetDate(0), data.series->GetDate(1));
  // Output index 1 is the fitted value of the third observation, 5, because the first observation
  // has none.
  EXPECT_NEAR(output->GetValue(1), 5, 1e-9);
  EXPECT_EQ(output->GetUpperLimit(1), output->GetValue(1));
}

TEST(KMSimpleLinearRegression, NoisyLineGetsBandsAroundTheFit) {
  TestSeries data(DailyDates(6), "Noisy", {1, 2.5, 2.9, 4.4, 5.1, 5.8}, kUnitDay, 1);
  KMSimpleLinearRegression model;
  Fit(model, data.series);
  ASSERT_TRUE(model.IsFitted());
  KChannel* output = model.GetOutput(0);
  ASSERT_EQ(output->NumForecasts(), 3);
  double previousWidth = 0;
  for (int i = 0; i < 3; ++i) {
    double value = output->GetForecastValue(i);
    double width = output->GetForecastUpperLimit(i) - value;
    EXPECT_NEAR(value - output->GetForecastLowerLimit(i), width, 1e-9);
    EXPECT_GT(width, previousWidth);  // the band widens away from the data
    previousWidth = width;
  }
  EXPECT_GT(model.GetSlopeError(), 0.0);
}

TEST(KMSimpleLinearRegression, TwoObservationsAreNotFitted) {
  TestSeries two(DailyDates(2), "Two", {1, 2}, kUnitDay, 1);
  KMSimpleLinearRegression model;
  Fit(model, two.series);
  EXPECT_FALSE(model.IsFitted());
}

TEST_F(ModelFileTest, LinearRegressionReloadsExactlyAndForecastsTheSame) {
  TestSeries data(DailyDates(5), "Trend", {10, 10.8, 11.7, 12.3, 13.1}, kUnitDay, 1);
  auto model = std::make_unique<KMSimpleLinearRegression>();
  Fit(*model, data.series);
  ASSERT_TRUE(model->IsFitted());
  // The values rise by about 0.77 a day (least squares over dates 0..4 gives 7.7 / 10), a slope
  // that truncates to 0 in the integer file.
  const double slope = model->GetSlope(), intercept = model->GetIntercept();
  const double forecast = model->GetOutput(0)->GetForecastValue(2);
  const uint64_t id = model->GetId();
  ASSERT_TRUE(data.inputModel->SaveAll());
  ASSERT_TRUE(model->SaveAll());
  model.reset();

  KFolder record;
  ASSERT_TRUE(Store()->Load(id, &record));
  EXPECT_EQ(record.GetFile("LinearRegressionParams")->ReadInt(), 0);  // 0.77.. for older readers
  std::unique_ptr<KBaseModel> loaded(FindModel(id));
  auto* regression = dynamic_cast<KMSimpleLinearRegression*>(loaded.get());
  ASSERT_NE(regression, nullptr);
  EXPECT_EQ(regression->GetSlope(), slope);
  EXPECT_EQ(regression->GetIntercept(), intercept);
  // Update recomputes the forecasts from the loaded state, and the third lead must match the value
  // from before the save exactly.
  ASSERT_TRUE(regression->Update());
  EXPECT_EQ(regression->GetOutput(0)->GetForecastValue(2), forecast);
}

TEST_F(ModelFileTest, LinearRegressionFromAnOlderFileReadsTruncatedValues) {
  uint64_t id;
  {
    KMSimpleLinearRegression model;
    id = model.GetId();
    ASSERT_TRUE(model.SaveAll());
  }
  KFolder record;
  ASSERT_TRUE(Store()->Load(id, &record));
  // Without the exact file, Load has nothing to replace the truncated integers with.
  ASSERT_TRUE(record.Remove("LinearRegressionValues"));
  KFile* params = record.GetFile("LinearRegressionParams");
  params->Seek(0);
  for (int value : {0, -1, 2, 3}) params->WriteInt(value);  // 0.8 and -1.9 as an older file keeps them
  KFolder old;
  ASSERT_TRUE(StoreAndReload(id, record, old));
  KMSimpleLinearRegression loaded;
  ASSERT_TRUE(loaded.Load(&old));
  // The written integers come back as doubles: slope 0, intercept -1, slope error 2 (not checked)
  // and intercept error 3.
  EXPECT_EQ(loaded.GetSlope(), 0.0);
  EXPECT_EQ(loaded.GetIntercept(), -1.0);
  EXPECT_EQ(loaded.GetInterceptError(), 3.0);
}
