/*
 * Tests the forecast settings of KStatModel: the defaults, the range each setter accepts, the
 * modified flag and the wording of the calendar step. It also tests the writers and readers that
 * tie output 0 to input 0: forecast dates on the input's calendar, residuals over the aligned
 * tails, the limit on fitted values, and the confidence read from the model behind the source. The
 * fixtures come from TestSeries, whose series is forecast by its own input model, and inputs are
 * mirrors of that series.
 */
#include "engine/model/KStatModel.h"

#include <gtest/gtest.h>

#include "engine/core/KChannel.h"
#include "engine/test/ModelTestSeries.h"
#include "engine/util/EngineValues.h"
#include "libs/kutil/KUtil.h"

TEST(KStatModel, StartsWithTheDefaultSettings) {
  KStatModel model;
  EXPECT_EQ(model.GetForeLen(), 3);
  EXPECT_EQ(model.GetConfidence(), 0.95);
  EXPECT_EQ(model.GetTimeUnit(), 0);
  EXPECT_EQ(model.GetTimeStep(), 0);
  // Unit 0 has no wording of its own, so the text is "unknown" whatever the step.
  EXPECT_STREQ(model.TimeStepText(), "unknown");
  // A new model counts as fitted and unmodified before any calculation.
  EXPECT_TRUE(model.IsFitted());
  EXPECT_FALSE(model.IsModified());
}

TEST(KStatModel, SettersRefuseOrMapValuesOutOfRange) {
  KStatModel model;
  EXPECT_FALSE(model.SetForeLen(0));
  EXPECT_EQ(model.GetForeLen(), 3);
  EXPECT_TRUE(model.SetForeLen(1));
  // After ForeLen has been set to 1, the refused value leaves it at 1.
  EXPECT_FALSE(model.SetForeLen(KStatModel::kMaxForecastLength + 1));
  EXPECT_EQ(model.GetForeLen(), 1);
  // 0.995 is above the 0.99 limit.
  EXPECT_FALSE(model.SetConfidence(0.995));
  EXPECT_FALSE(model.SetConfidence(0.49));
  EXPECT_EQ(model.GetConfidence(), 0.95);
  EXPECT_TRUE(model.SetConfidence(0.99));
  EXPECT_EQ(model.GetConfidence(), 0.99);
  // The call succeeds but maps the out-of-range unit 7 to 0.
  EXPECT_TRUE(model.SetTimeUnit(7));
  EXPECT_EQ(model.GetTimeUnit(), 0);
  EXPECT_TRUE(model.SetTimeUnit(2));
  EXPECT_EQ(model.GetTimeUnit(), 2);
}

TEST(KStatModel, ChangedSettingsMarkTheModelModified) {
  KStatModel model;
  model.SetForeLen(5);
  EXPECT_TRUE(model.IsModified());
  // The flag is reset so that the second check sees only the confidence change.
  model.SetModified(false);
  model.SetConfidence(0.9);
  EXPECT_TRUE(model.IsModified());
}

TEST(KStatModel, WordsTheTimeStep) {
  struct Case {
    int unit, step;
    const char* text;
  } cases[] = {
      {3, 1, "1 day"},   {3, 7, "1 week"},    {3, 14, "2 weeks"},   {3, 10, "10 days"},
      {2, 1, "1 month"}, {2, 3, "1 quarter"}, {2, 6, "2 quarters"}, {2, 2, "2 months"},
      {1, 1, "1 year"},  {1, 2, "2 years"},   {4, 5, "5 unknown"},  {0, 9, "unknown"},
  };
  // Unit and step are printed with each failure to show which case broke.
  for (const Case& c : cases) EXPECT_EQ(TimeStepWording(c.unit, c.step), c.text) << c.unit << " " << c.step;
}

TEST(KStatModel, WritesForecastsOnTheCalendarGridOfTheInput) {
  // Six monthly dates from January 2024, forecast by the input model of TestSeries.
  TestSeries data(MonthlyDates(2024, 1, 6), "Sales");
  KStatModel model;
  model.SetTimeUnit(kUnitMonth);
  model.SetTimeStep(1);
  ASSERT_TRUE(model.InsertInput(NewMirror(data.series), 0));
  ASSERT_TRUE(model.InsertOutput(new KChannel(), 0));

  double values[5] = {1, 2, 3, 4, 5}, lower[5] = {0, 1, 2, 3, 4}, upper[5] = {2, 3, 4, 5, 6};
  ASSERT_TRUE(model.WriteForecasts(0, values, lower, upper, 5));
  // Writing 5 forecasts replaces the default length of 3.
  EXPECT_EQ(model.GetForeLen(), 5);
  KChannel* output = model.GetOutput(0);
  ASSERT_EQ(output->NumForecasts(), 5);
  double date = data.series->LastDate();
  for (int i = 0; i < 5; ++i) {
    // The expected dates are rebuilt with the same NextDate steps that ForecastDates takes.
    date = NextDate(date, kUnitMonth, 1);
    EXPECT_EQ(output->GetForecastDate(i), date);
    EXPECT_EQ(output->GetForecastValue(i), values[i]);
    EXPECT_EQ(output->GetForecastLowerLimit(i), lower[i]);
    EXPECT_EQ(output->GetForecastUpperLimit(i), upper[i]);
  }
}

TEST(KStatModel, ResidualsPairTheLastObservationsOfInputAndOutput) {
  TestSeries input(DailyDates(10), "In", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  KStatModel model;
  ASSERT_TRUE(model.InsertInput(NewMirror(input.series), 0));
  auto* output = new KChannel();
  // Output points on input dates 2..9 with value 100 + i; the input holds i + 1 there, so every
  // residual works out to 99.
  for (int i = 2; i < 10; ++i) output->InsertPoint(input.series->GetDate(i), 100.0 + i, 0, 0);
  ASSERT_TRUE(model.InsertOutput(output, 0));

  std::vector<double> residuals;
  ASSERT_EQ(model.Residuals(residuals), 8);
  for (int k = 0; k < 8; ++k) EXPECT_EQ(residuals[k], 100.0 + (k + 2) - (k + 3)) << k;
}

TEST(KStatModel, FittedValuesMayNotReachBeforeTheFirstObservation) {
  TestSeries input(DailyDates(3), "In");
  KStatModel model;
  ASSERT_TRUE(model.InsertInput(NewMirror(input.series), 0));
  ASSERT_TRUE(model.InsertOutput(new KChannel(), 0));
  double v[4] = {1, 2, 3, 4};
  // 4 fitted values cannot be placed on 3 observations, and the refusal writes nothing.
  EXPECT_FALSE(model.WriteFitted(0, v, v, v, 4));
  EXPECT_EQ(model.GetOutput(0)->NumObservations(), 0);
  EXPECT_TRUE(model.WriteFitted(0, v, v, v, 2));
  // Two fitted values take the last two observation dates, so the first lands on observation 1.
  EXPECT_EQ(model.GetOutput(0)->GetDate(0), input.series->GetDate(1));
}

TEST(KStatModel, InputConfidenceComesFromTheModelBehindTheSource) {
  KStatModel model;
  // Without input 0 the confidence is 0.0.
  EXPECT_EQ(model.InputConfidence(), 0.0);
  TestSeries data(DailyDates(3), "In");
  ASSERT_TRUE(model.InsertInput(NewMirror(data.series), 0));
  EXPECT_EQ(model.InputConfidence(), 0.95);  // the input model of TestSeries
  data.inputModel->SetConfidence(0.8);
  // The change is seen without recalculating, because the value is read from the source's model on
  // each call.
  EXPECT_EQ(model.InputConfidence(), 0.8);
}
