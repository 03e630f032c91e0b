// Every series of a calculated model gets a forecast, and the pages say which model made it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/KChannel.h"
#include "engine/shell/KShellModel.h"
#include "engine/test/ModelTestLog.h"
#include "engine/util/EngineValues.h"
#include "tests/support/ModelFileTest.h"

namespace {

using ForecastCoverage = ModelFileTest;

// Daily points from 2024-01-01 on: a trend, a cycle of period season (none for 0) and some noise.
void AddSeries(KShellModel& model, const char* name, int count, int season) {
  KChannel series;
  series.SetName(name);
  for (int i = 0; i < count; ++i) {
    const double cycle = season ? 5 * std::sin(2 * M_PI * i / season) : 0;
    series.InsertPoint(45292 + i, 100 + 0.3 * i + cycle + std::sin(i * 1.7), NoValue(), NoValue());
  }
  ASSERT_NE(model.InsertInput(&series, model.NumInputs()), nullptr) << name;
}

// The output of the top model that carries the series of that name.
const KChannel* OutputNamed(const KShellModel& model, const std::string& name) {
  for (int i = 0; i < model.NumOutputs(); ++i)
    if (const KChannel* output = model.GetOutput(i); output && output->GetName() == name) return output;
  return nullptr;
}

// A series too short for the order search falls back to the linear trend; a seasonal one whose
// orders all leave residuals short of white keeps ARIMA, from the orders of the best likelihood.
TEST_F(ForecastCoverage, ShortSeriesFallBackToTheLinearTrendAndNoisySeasonalOnesKeepArima) {
  auto* model = new KShellModel();
  AddSeries(*model, "Short32", 32, 0);
  AddSeries(*model, "Seasonal40", 40, 12);
  AddSeries(*model, "Long120", 120, 0);
  model->Calculate();
  ASSERT_TRUE(model->IsFitted());
  for (const char* name : {"Short32", "Seasonal40", "Long120"}) {
    const KChannel* output = OutputNamed(*model, name);
    ASSERT_NE(output, nullptr) << name;
    EXPECT_EQ(output->NumForecasts(), 3) << name;
  }
  EXPECT_TRUE(LogHasLine("Series: Short32 - Model: ARIMA - not fitted - Univariate linear regression used instead"));
  EXPECT_TRUE(
      LogHasLine("Series: Seasonal40 - Model: ARIMA - order search - residuals not white: no model orders "
                 "within the limits leave white residuals, the best by their likelihood criterion (AICc) are kept"));

  std::string welcome, matrix;
  ASSERT_TRUE(model->WelcomePage(welcome));
  ASSERT_TRUE(model->MatrixPage(matrix));
  EXPECT_NE(welcome.find("Short32</a> - Univariate linear regression</li>"), std::string::npos) << welcome;
  EXPECT_NE(matrix.find("Short32 - Univariate linear regression</font>"), std::string::npos) << matrix;
  EXPECT_NE(matrix.find("Seasonal40 - ARIMA</font>"), std::string::npos) << matrix;
}

// Quote tables have gaps: a day without a value (missing, NaN or minus infinity, as a driver may give
// it) is a day without a point, not a point that fails the whole model.
TEST_F(ForecastCoverage, ValuesThatAreNoNumbersAreLeftOutOfTheCalculation) {
  auto* model = new KShellModel();
  const double gaps[] = {NoValue(), std::nan(""), -HUGE_VAL};
  for (int g = 0; g < 3; ++g) {
    const std::string name = "Gapped" + std::to_string(g);
    AddSeries(*model, name.c_str(), 120, 0);
    KChannel* input = model->GetInput(model->NumInputs() - 1);
    ASSERT_TRUE(input->SetPoint(60, gaps[g], NoValue(), NoValue())) << name;
    ASSERT_TRUE(input->SetPoint(61, gaps[g], NoValue(), NoValue())) << name;
  }
  AddSeries(*model, "Whole", 120, 0);
  model->Calculate();
  ASSERT_TRUE(model->IsFitted());
  for (const char* name : {"Gapped0", "Gapped1", "Gapped2", "Whole"}) {
    const KChannel* output = OutputNamed(*model, name);
    ASSERT_NE(output, nullptr) << name;
    EXPECT_EQ(output->NumForecasts(), 3) << name;
    for (int i = 0; i < output->NumForecasts(); ++i) EXPECT_TRUE(std::isfinite(output->GetForecastValue(i))) << name;
  }
}

TEST_F(ForecastCoverage, OneObservationGetsItsConstantForecast) {
  auto* model = new KShellModel();
  KChannel single;
  single.SetName("Single");
  single.InsertPoint(45292, 42, NoValue(), NoValue());
  ASSERT_NE(model->InsertInput(&single, 0), nullptr);
  model->Calculate();
  ASSERT_TRUE(model->IsFitted());
  const KChannel* output = OutputNamed(*model, "Single");
  ASSERT_NE(output, nullptr);
  ASSERT_EQ(output->NumForecasts(), 3);
  EXPECT_EQ(output->GetForecastValue(0), 42);
  EXPECT_GT(output->GetForecastDate(0), 45292);
}

TEST_F(ForecastCoverage, AFailedInsertionLeavesNoPartsBehind) {
  auto* model = new KShellModel();
  AddSeries(*model, "Kept", 20, 0);
  auto shape = [&] {
    std::vector<std::size_t> counts{GetChannelCache()->Count(), GetModelCache()->Count()};
    for (int m = 0; m < model->NumModels(); ++m) {
      const KBaseModel* container = model->GetModel(m);
      for (int n : {container->NumInputs(), container->NumModels(), container->NumOutputs()}) counts.push_back(n);
    }
    return counts;
  };
  KChannel outOfRange;  // dates beyond the calendar: no time grid holds them
  outOfRange.SetName("Broken");
  outOfRange.InsertPoint(1e7, 1, NoValue(), NoValue());
  outOfRange.InsertPoint(1e7 + 1, 2, NoValue(), NoValue());
  const auto before = shape();
  EXPECT_EQ(model->InsertInput(&outOfRange, 0), nullptr);
  EXPECT_EQ(model->NumInputs(), 1);
  EXPECT_EQ(shape(), before);
  model->Calculate();
  EXPECT_TRUE(model->IsFitted());
}

}  // namespace
