/*
 * Checks the choice of trend model by length and variance, then a container calculation where a
 * series without observations is dropped and the next one takes its position, and a second
 * calculation that keeps sub-models of the same class.
 */
#include "engine/models/KMRemoveTrends.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/KChannel.h"
#include "engine/models/KMConstForecast.h"
#include "engine/test/ModelTestSeries.h"
#include "libs/kutil/KUtil.h"

TEST(KMRemoveTrends, ChoosesTheModelByLengthAndSpread) {
  struct Case {
    std::vector<double> values;
    const char* expected;
  } cases[] = {
      {{1, 2}, "KMConstForecast"},
      {{1, 2, 3}, "KMSimpleLinearRegression"},
      {std::vector<double>(29, 0.0), "KMConstForecast"},
      {std::vector<double>(40, 5.0), "KMConstForecast"},
  };
  // Two values are below the three the linear trend needs, and 29 zeros and 40 fives have zero
  // variance, so length alone never gets them a linear trend or ARIMA.
  for (const Case& c : cases)
    EXPECT_STREQ(ChooseTrendModelClass(c.values.data(), int(c.values.size())), c.expected) << c.values.size();

  std::vector<double> rising;
  for (int n = 1; n <= 30; ++n) rising.push_back(n);
  // The same rising values, with the count passed separately, go to the linear trend at 29 and to
  // ARIMA at 30, the first count that reaches its minimum.
  EXPECT_STREQ(ChooseTrendModelClass(rising.data(), 29), "KMSimpleLinearRegression");
  EXPECT_STREQ(ChooseTrendModelClass(rising.data(), 30), "KModelARIMA");
}

TEST(KMRemoveTrends, ConstantSeriesGetAConstantForecastAndEmptyOnesAreDropped) {
  TestSeries flat(DailyDates(40), "Flat", std::vector<double>(40, 3.0), kUnitDay, 1);
  TestSeries empty({}, "Empty", {}, kUnitDay, 1);
  TestSeries pair(DailyDates(2), "Pair", {1, 5}, kUnitDay, 1);
  KMRemoveTrends trends;
  trends.InsertInput(NewMirror(flat.series), 0);
  trends.InsertInput(NewMirror(empty.series), 1);
  trends.InsertInput(NewMirror(pair.series), 2);
  // There are three passes: Flat fits at 0; Empty has no observations and is removed with its
  // model; Pair then sits at position 1 and fits there.
  trends.Calculate();
  ASSERT_TRUE(trends.IsFitted());

  // The empty series went with its place; the pair moved up to position 1.
  ASSERT_EQ(trends.NumInputs(), 2);
  ASSERT_EQ(trends.NumModels(), 2);
  ASSERT_EQ(trends.NumOutputs(), 2);
  std::vector<std::string> names;
  for (int i = 0; i < 2; ++i) {
    auto* model = dynamic_cast<KMConstForecast*>(trends.GetModel(i));
    ASSERT_NE(model, nullptr) << i;
    EXPECT_EQ(trends.GetOutput(i)->GetReference(), model->GetOutput(0)) << i;
    names.push_back(trends.GetOutput(i)->GetName());
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Flat", "Pair"}));
  // Pair gets a constant forecast because 2 values are below 3, and its mean is (1 + 5) / 2 = 3.
  EXPECT_EQ(static_cast<KMConstForecast*>(trends.GetModel(1))->GetMeanValue(), 3.0);

  // A second calculation keeps the sub-models of the same class.
  KBaseModel* first = trends.GetModel(0);
  trends.SetFittedAll(false);
  trends.Calculate();
  ASSERT_TRUE(trends.IsFitted());
  EXPECT_EQ(trends.GetModel(0), first);
}
