/*
 * Tests the time-step stage on daily quotes with weekend gaps, month-end dates, a grid that cannot
 * hold the data, a fixed weekly grid and single observations. Other tests cover the container with
 * mixed series and with series that are removed. Each test mirrors a test series into input 0,
 * calculates, and then checks the unit and step and the resampled output.
 */
#include "engine/models/KMFitTimeStep.h"

#include <gtest/gtest.h>

#include "engine/core/KChannel.h"
#include "engine/test/ModelTestSeries.h"
#include "libs/kutil/KUtil.h"

namespace {
// A time-step model over a mirror of the series, calculated.
struct Calculated {
  KMFitTimeStep model;
  // The flag is set before the input is inserted and calculated, so Fit already sees it.
  explicit Calculated(KChannel* series, bool autoDetect = true) {
    model.SetAutoDetect(autoDetect);
    model.InsertInput(NewMirror(series), 0);
    model.Calculate();
  }
};
}  // namespace

TEST(KMFitTimeStep, DetectsDailyQuotesWithWeekendGapsAndKeepsEveryDay) {
  std::vector<double> dates;
  // Five weekdays in each of four weeks give gaps of 1 and 3 days; the grid is still daily, and no
  // weekend points are added.
  for (int week = 0; week < 4; ++week)
    for (int day = 0; day < 5; ++day) dates.push_back(TestDay(2024, 1, 1) + 7 * week + day);
  TestSeries data(dates, "Quotes");
  // The forecast length set on the input model reaches the step model through PrepareUpdate.
  data.inputModel->SetForeLen(7);
  Calculated step(data.series);
  ASSERT_TRUE(step.model.IsFitted());
  EXPECT_EQ(step.model.GetTimeUnit(), kUnitDay);
  EXPECT_EQ(step.model.GetTimeStep(), 1);
  EXPECT_EQ(step.model.GetForeLen(), 7);  // taken from the model behind the series
  KChannel* output = step.model.GetOutput(0);
  EXPECT_STREQ(output->GetName(), "Quotes");
  ASSERT_EQ(output->NumObservations(), 20);
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(output->GetDate(i), dates[i]);
    // Each daily period holds one observation, so the values 1 to 20 pass through unchanged.
    EXPECT_EQ(output->GetValue(i), i + 1.0);
  }
}

TEST(KMFitTimeStep, ResamplesMonthEndsOntoTheFirstOfEachMonth) {
  std::vector<double> dates = {TestDay(2023, 11, 30), TestDay(2023, 12, 31), TestDay(2024, 1, 31), TestDay(2024, 2, 29),
                               TestDay(2024, 3, 31)};
  TestSeries data(dates, "Month ends", {5, 6, 7, 8, 9});
  Calculated step(data.series);
  ASSERT_TRUE(step.model.IsFitted());
  EXPECT_STREQ(step.model.TimeStepText(), "1 month");
  KChannel* output = step.model.GetOutput(0);
  ASSERT_EQ(output->NumObservations(), 5);
  // Each month end moves to the first of its month: 30 November 2023 becomes 1 November.
  EXPECT_EQ(output->GetDate(0), TestDay(2023, 11, 1));
  EXPECT_EQ(output->GetDate(4), TestDay(2024, 3, 1));
  // Index 3 is the February point, with value 8.
  EXPECT_EQ(output->GetValue(3), 8.0);
}

TEST(KMFitTimeStep, GridThatDoesNotFitIsDetectedAgain) {
  TestSeries data(DailyDates(10), "Daily");
  KMFitTimeStep model;
  model.SetAutoDetect(false);
  model.InsertInput(NewMirror(data.series), 0);
  model.SetTimeUnit(kUnitYear);
  model.SetTimeStep(-1);  // a grid that does not advance holds no data
  model.Calculate();
  ASSERT_TRUE(model.IsFitted());
  // The failed first attempt switched detection on, and the redetected daily grid holds all 10
  // days.
  EXPECT_TRUE(model.GetAutoDetect());
  EXPECT_EQ(model.GetTimeUnit(), kUnitDay);
  EXPECT_EQ(model.GetOutput(0)->NumObservations(), 10);
}

TEST(KMFitTimeStep, FixedGridIsKeptAndAveragesWithinPeriods) {
  TestSeries data(DailyDates(14, TestDay(2024, 1, 6)), "Days");  // from a Saturday: two grid weeks
  KMFitTimeStep model;
  model.SetAutoDetect(false);
  model.SetTimeUnit(kUnitDay);
  model.SetTimeStep(7);
  model.InsertInput(NewMirror(data.series), 0);
  model.Calculate();
  ASSERT_TRUE(model.IsFitted());
  EXPECT_EQ(model.GetTimeStep(), 7);
  KChannel* output = model.GetOutput(0);
  ASSERT_EQ(output->NumObservations(), 2);
  // The values are 1 to 14 by day: the first week averages 1..7 to 4, and the second averages
  // 8..14 to 11.
  EXPECT_DOUBLE_EQ(output->GetValue(0), 4.0);
  EXPECT_DOUBLE_EQ(output->GetValue(1), 11.0);

  // A second calculation gives the same points, not the first period's first day.
  model.SetFitted(false);
  model.Calculate();
  ASSERT_EQ(output->NumObservations(), 2);
  EXPECT_DOUBLE_EQ(output->GetValue(0), 4.0);
}

TEST(KMFitTimeStep, SingleObservationKeepsTheGrid) {
  TestSeries data({TestDay(2024, 5, 1)}, "One");
  KMFitTimeStep model;
  model.SetTimeUnit(kUnitMonth);
  model.SetTimeStep(3);
  model.InsertInput(NewMirror(data.series), 0);
  model.Calculate();
  ASSERT_TRUE(model.IsFitted());
  EXPECT_EQ(model.GetTimeUnit(), kUnitMonth);
  EXPECT_EQ(model.GetTimeStep(), 3);
  // A single date shows no step, so the 3-month grid stays, and 1 May 2024 falls into the period
  // that starts on 1 April.
  EXPECT_EQ(model.GetOutput(0)->GetDate(0), TestDay(2024, 4, 1));
}

// The lonely series between two regular ones gets the 1-day fallback grid; a second round checks
// that recalculation keeps the fallback and all three models and outputs.
TEST(KMFitTimeSteps, SingleObservationWithoutAGridTakesDailySteps) {
  TestSeries daily(DailyDates(10), "Daily");
  TestSeries lonely({TestDay(2024, 5, 1)}, "Lonely");  // no step to find and none stored
  TestSeries monthly(MonthlyDates(2020, 1, 12), "Monthly");
  KMFitTimeSteps steps;
  for (TestSeries* s : {&daily, &lonely, &monthly}) steps.InsertInput(NewMirror(s->series), steps.NumInputs());
  for (int round = 0; round < 2; ++round) {
    steps.Calculate();
    ASSERT_TRUE(steps.IsFitted()) << round;
    ASSERT_EQ(steps.NumModels(), 3) << round;
    ASSERT_EQ(steps.NumOutputs(), 3) << round;
    EXPECT_STREQ(steps.GetOutput(1)->GetName(), "Lonely");
    EXPECT_EQ(EndSeries(steps.GetOutput(1))->NumObservations(), 1);
    EXPECT_STREQ(static_cast<KStatModel*>(steps.GetModel(1))->TimeStepText(), "1 day");
    EXPECT_STREQ(static_cast<KStatModel*>(steps.GetModel(2))->TimeStepText(), "1 month");
  }
}

// After an input is removed, preparing the calculation drops that input's model and output; an
// input that mirrors nothing is then dropped together with its parts.
TEST(KMFitTimeSteps, TidyingDropsThePartsOfARemovedSeries) {
  TestSeries first(DailyDates(5), "First");
  TestSeries second(DailyDates(5), "Second");
  KMFitTimeSteps steps;
  steps.InsertInput(NewMirror(first.series), 0);
  steps.InsertInput(NewMirror(second.series), 1);
  steps.Calculate();
  ASSERT_EQ(steps.NumModels(), 2);
  ASSERT_TRUE(steps.RemoveInput(0));
  ASSERT_TRUE(steps.PrepareCalculation());
  ASSERT_EQ(steps.NumModels(), 1);
  ASSERT_EQ(steps.NumOutputs(), 1);
  EXPECT_STREQ(steps.GetOutput(0)->GetName(), "Second");
  steps.GetInput(0)->Clear();  // mirrors nothing any more
  steps.PrepareCalculation();
  // Input, model and output counts are all zero once the emptied mirror is tidied away.
  EXPECT_EQ(steps.NumInputs() + steps.NumModels() + steps.NumOutputs(), 0);
}
