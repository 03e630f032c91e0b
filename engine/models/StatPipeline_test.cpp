// Trend removal choosing the linear trend and the ARIMA model, the regression selection over
// their residuals, all saved into a real model file and loaded again.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "engine/core/KChannel.h"
#include "engine/core/KEngineCore.h"
#include "engine/models/KMBestRegression.h"
#include "engine/models/KMBestRegressions.h"
#include "engine/models/KMInputModel.h"
#include "engine/models/KMRemoveTrends.h"
#include "engine/models/KMSimpleLinearRegression.h"
#include "engine/models/KModelARIMA.h"
#include "engine/test/ModelTestSeries.h"
#include "libs/kutil/KUtil.h"
#include "tests/support/ModelFileTest.h"

namespace {
// A daily user series owned by its (storable) input model.
struct UserSeries {
  std::unique_ptr<KMInputModel> inputModel = std::make_unique<KMInputModel>();
  KChannel* series = new KChannel();

  UserSeries(const char* name, const std::vector<double>& values, double firstDay) {
    inputModel->SetTimeUnit(kUnitDay);
    inputModel->SetTimeStep(1);
    series->SetName(name);
    for (size_t i = 0; i < values.size(); ++i) series->InsertPoint(firstDay + i, values[i], NoValue(), NoValue());
    inputModel->InsertOutput(series, 0);
  }
};

// Forecasts (value, lower, upper) of the series behind each output of a container.
std::vector<double> OutputForecasts(KBaseModel* container) {
  std::vector<double> all;
  for (int o = 0; o < container->NumOutputs(); ++o) {
    KChannel* output = container->GetOutput(o);
    for (int i = 0; i < output->NumForecasts(); ++i)
      for (double v : {output->GetForecastValue(i), output->GetForecastLowerLimit(i), output->GetForecastUpperLimit(i)})
        all.push_back(v);
  }
  return all;
}
}  // namespace

TEST_F(ModelFileTest, TrendsAndRegressionsReloadWithEqualForecasts) {
  // Two 25-day series whose trend residuals are linked at lag 2, and a 60-day autoregression.
  std::mt19937 random(2);
  std::normal_distribution<double> normal;
  std::vector<double> driver(60), target(60), wandering(60);
  double level = 0;
  for (int t = 0; t < 60; ++t) {
    driver[t] = normal(random);
    wandering[t] = level = 0.7 * level + normal(random);
  }
  for (int t = 0; t < 60; ++t) target[t] = 0.5 * t + (t >= 2 ? 0.8 * driver[t - 2] : 0) + 0.3 * normal(random);
  for (int t = 0; t < 60; ++t) driver[t] += 3 + 0.2 * t;
  driver.resize(25);
  target.resize(25);

  uint64_t trendsId, regressionsId;
  std::vector<double> trendForecasts, regressionForecasts;
  {
    UserSeries a("Target", target, TestDay(2024, 1, 1));
    UserSeries b("Driver", driver, TestDay(2024, 1, 1));
    UserSeries c("Wandering", wandering, TestDay(2023, 11, 7));
    auto trends = std::make_unique<KMRemoveTrends>();
    for (UserSeries* data : {&a, &b, &c}) trends->InsertInput(NewMirror(data->series), trends->NumInputs());
    trends->Calculate();
    ASSERT_TRUE(trends->IsFitted());
    ASSERT_EQ(trends->NumModels(), 3);
    EXPECT_NE(dynamic_cast<KMSimpleLinearRegression*>(trends->GetModel(0)), nullptr);
    EXPECT_NE(dynamic_cast<KModelARIMA*>(trends->GetModel(2)), nullptr);

    auto regressions = std::make_unique<KMBestRegressions>();
    for (int o = 0; o < trends->NumOutputs(); ++o) regressions->InsertInput(NewMirror(trends->GetOutput(o)), o);
    regressions->Calculate();
    ASSERT_TRUE(regressions->IsFitted());
    ASSERT_GE(regressions->NumModels(), 1);
    EXPECT_STREQ(regressions->GetModel(0)->GetInput(0)->GetName(), "Target");

    trendForecasts = OutputForecasts(trends.get());
    regressionForecasts = OutputForecasts(regressions.get());
    ASSERT_EQ(trendForecasts.size(), 3u * 3 * 3);  // three series, three leads, value and limits
    ASSERT_FALSE(regressionForecasts.empty());
    for (UserSeries* data : {&a, &b, &c}) ASSERT_TRUE(data->inputModel->SaveAll());
    ASSERT_TRUE(trends->SaveAll());
    ASSERT_TRUE(regressions->SaveAll());
    trendsId = trends->GetId();
    regressionsId = regressions->GetId();
    CommitFile();
  }
  ClearObjects();
  ASSERT_TRUE(Store()->Open(Path().c_str()));

  // Loaded models forecast from their stored parameters without a new fit.
  KBaseModel* trends = FindModel(trendsId);
  ASSERT_NE(trends, nullptr);
  ASSERT_TRUE(trends->Update());
  EXPECT_EQ(OutputForecasts(trends), trendForecasts);
  KBaseModel* regressions = FindModel(regressionsId);
  ASSERT_NE(regressions, nullptr);
  ASSERT_TRUE(regressions->Update());
  EXPECT_EQ(OutputForecasts(regressions), regressionForecasts);
  delete regressions;
  delete trends;
}
