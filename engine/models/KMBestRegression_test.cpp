// The regression models over real trend models: each series gets a linear trend, whose residuals
// the selection explains by the lagged residuals of the other series.
#include "engine/models/KMBestRegression.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/KChannel.h"
#include "engine/core/KEngineCore.h"
#include "engine/models/KMBestRegressions.h"
#include "engine/models/KMSimpleLinearRegression.h"
#include "engine/test/ModelTestLog.h"
#include "engine/test/ModelTestSeries.h"
#include "libs/kutil/KUtil.h"
#include "tests/support/ModelFileTest.h"

namespace {
// Unit Gaussian noise from a fixed seed.
std::vector<double> Noise(int n, unsigned seed) {
  // A fixed seed makes each series the same on every run. The distribution's default is mean 0 and
  // standard deviation 1.
  std::mt19937 random(seed);
  std::normal_distribution<double> normal;
  std::vector<double> values;
  for (int i = 0; i < n; ++i) values.push_back(normal(random));
  return values;
}

// Daily series, each with its own fitted linear trend, as trend removal leaves them.
struct TrendedSeries {
  // Owned here, so the series and the trend fits outlive the regressions that read their outputs.
  std::vector<std::unique_ptr<TestSeries>> data;
  std::vector<std::unique_ptr<KMSimpleLinearRegression>> trends;

  // The trend fit of the new series (its output 0 is what the regressions take as input).
  KChannel* Add(const char* name, const std::vector<double>& values, int unit = kUnitDay) {
    // One value per day from DailyDates, with a time step of 1 in the given unit. A test passes
    // another unit to put a regressor on another calendar grid.
    data.push_back(std::make_unique<TestSeries>(DailyDates(int(values.size())), name, values, unit, 1));
    trends.push_back(std::make_unique<KMSimpleLinearRegression>());
    trends.back()->InsertInput(NewMirror(data.back()->series), 0);
    trends.back()->Calculate();
    EXPECT_TRUE(trends.back()->IsFitted());
    return trends.back()->GetOutput(0);
  }
};

// Target y_t = 0.5 t + 0.8 n_{t-lag} + 0.3 e_t explained by x_t = 3 + 0.2 t + n_t.
struct PlantedLag {
  std::vector<double> target, regressor;
  // The regressor's linear trend leaves driver[t] as its residual. The target's residual contains
  // 0.8 times driver[t - lag], and its first lag values carry no driver term. The seed + 100 keeps
  // the target's own noise apart from the driver.
  PlantedLag(int n, int lag, unsigned seed = 2) {
    std::vector<double> driver = Noise(n, seed), own = Noise(n, seed + 100);
    for (int t = 0; t < n; ++t) {
      regressor.push_back(3 + 0.2 * t + driver[t]);
      target.push_back(0.5 * t + (t >= lag ? 0.8 * driver[t - lag] : 0) + 0.3 * own[t]);
    }
  }
};

void Calculate(KMBestRegression& model, const std::vector<KChannel*>& inputs) {
  // Inputs are appended in order, so the first channel becomes the target, input 0.
  for (KChannel* input : inputs) model.InsertInput(NewMirror(input), model.NumInputs());
  model.Calculate();
}

double SquaredErrors(KChannel* fitted, KChannel* observed) {
  double sum = 0;
  for (int i = 0; i < fitted->NumObservations(); ++i) {
    // Compares at the fitted dates only, so it works when the fitted series has dropped its first
    // observations.
    double e = fitted->GetValue(i) - observed->GetValueAt(fitted->GetDate(i));
    sum += e * e;
  }
  return sum;
}
}  // namespace

TEST(KMBestRegression, FindsThePlantedLagAndCorrectsTheTrendFit) {
  PlantedLag planted(40, 2);
  TrendedSeries series;
  KChannel* target = series.Add("Target", planted.target);
  KChannel* regressor = series.Add("Driver", planted.regressor);
  series.Add("Unrelated", Noise(40, 77));
  KMBestRegression model;
  // The third input is noise unrelated to the target, which stepwise selection is expected to
  // leave out.
  Calculate(model, {target, regressor, series.trends[2]->GetOutput(0)});
  ASSERT_TRUE(model.IsFitted());

  ASSERT_EQ(model.GetRegressorLags().size(), 1u);
  EXPECT_EQ(model.GetRegressorLags()[0].input, 1);
  EXPECT_EQ(model.GetRegressorLags()[0].lag, 2);
  EXPECT_EQ(model.NumInputs(), 2);  // the unrelated series has left
  const auto& coefficients = model.GetCoefficients();
  ASSERT_EQ(coefficients.size(), 2u);
  EXPECT_NEAR(coefficients[0].estimate, 0.8, 0.1);
  EXPECT_LT(coefficients[0].lower, coefficients[0].estimate);
  EXPECT_GT(coefficients[0].upper, coefficients[0].estimate);
  // One term gives an inverse with a single entry, a triangle of one row.
  EXPECT_EQ(model.GetInvMatrix().size(), 1u);
  EXPECT_GT(model.GetAnova()[numkit::kRSquaredPercent], 80);

  KChannel* output = model.GetOutput(0);
  // The first two trend-fitted observations have no regressor value two days earlier.
  ASSERT_EQ(output->NumObservations(), target->NumObservations() - 2);
  EXPECT_EQ(output->GetDate(0), target->GetDate(2));
  KChannel* observed = series.data[0]->series;
  // The corrected fit must remove at least four fifths of the trend fit's squared error.
  EXPECT_LT(SquaredErrors(output, observed), 0.2 * SquaredErrors(target, observed));
  // Three days ahead the regressor's value lies in its unknown future: only the intercept corrects.
  ASSERT_EQ(output->NumForecasts(), 3);
  const double intercept = coefficients[1].estimate;
  EXPECT_DOUBLE_EQ(output->GetForecastValue(2), target->GetForecastValue(2) - intercept);
  EXPECT_DOUBLE_EQ(output->GetForecastUpperLimit(2), target->GetForecastUpperLimit(2) - intercept);
  // Lead 1 pairs with the regressor's value two days before the forecast date, so the correction
  // there is more than the intercept.
  EXPECT_NE(output->GetForecastValue(0), target->GetForecastValue(0) - intercept);
}

TEST(KMBestRegression, RegressorEndingEarlierOffersOnlyLagsFromItsGap) {
  PlantedLag planted(40, 3);
  TrendedSeries series;
  KChannel* target = series.Add("Target", planted.target);
  // The regressor's last observation lies two days before the target's.
  KChannel* regressor =
      series.Add("Driver", std::vector<double>(planted.regressor.begin(), planted.regressor.end() - 2));
  KMBestRegression model;
  Calculate(model, {target, regressor});
  ASSERT_TRUE(model.IsFitted());
  ASSERT_EQ(model.GetRegressorLags().size(), 1u);
  // The lags offered start at two, the count of appended zeros, so the planted lag 3 can still be
  // found.
  EXPECT_EQ(model.GetRegressorLags()[0].lag, 3);
  EXPECT_NEAR(model.GetCoefficients()[0].estimate, 0.8, 0.1);
  // Lead 1 pairs with the regressor's last value, three days before it.
  KChannel* output = model.GetOutput(0);
  EXPECT_NE(output->GetForecastValue(0), target->GetForecastValue(0) - model.GetCoefficients()[1].estimate);
}

TEST(KMBestRegression, ShortTargetLowersTheLargestLag) {
  TrendedSeries series;
  PlantedLag planted(16, 1);  // 15 trend-fitted observations
  KMBestRegression model;
  Calculate(model, {series.Add("Target", planted.target), series.Add("Driver", planted.regressor)});
  // 15 is below 7 + 11, so the largest lag becomes 15 - 7 = 8.
  EXPECT_EQ(model.GetMaxLag(), 8);
}

TEST(KMBestRegression, RegressorOnAnotherCalendarGridIsDropped) {
  PlantedLag planted(40, 2);
  TrendedSeries series;
  KMBestRegression model;
  Calculate(model, {series.Add("Target", planted.target), series.Add("Driver", planted.regressor, kUnitMonth)});
  // The monthly regressor is removed before scoring. With no candidate left, the fit fails and
  // only the target stays.
  EXPECT_FALSE(model.IsFitted());
  EXPECT_EQ(model.NumInputs(), 1);
}

TEST(KMBestRegression, NothingToExplainLeavesTheModelNotFitted) {
  TrendedSeries series;
  KMBestRegression model;
  // Two independent noise series give stepwise selection nothing to keep, so the regressor is
  // removed and the error is logged.
  Calculate(model, {series.Add("Target", Noise(40, 1)), series.Add("Other", Noise(40, 2))});
  EXPECT_FALSE(model.IsFitted());
  EXPECT_EQ(model.NumInputs(), 1);  // only the target stays
  EXPECT_TRUE(
      LogHasLine("Series: Target - Model: Selection of multiple regression - regression - ERROR: no lagged "
                 "series explains the residuals"));
}

TEST(KMBestRegressions, BuildsOneModelPerExplainedSeriesAndDropsShortSeries) {
  PlantedLag planted(40, 2);
  TrendedSeries series;
  KMBestRegressions container;
  container.InsertInput(NewMirror(series.Add("Unrelated", Noise(40, 77))), 0);
  container.InsertInput(NewMirror(series.Add("Target", planted.target)), 1);
  container.InsertInput(NewMirror(series.Add("Driver", planted.regressor)), 2);
  // Seven values leave one fewer after the trend fit, below the seven observations the regression
  // requires.
  container.InsertInput(NewMirror(series.Add("Short", Noise(7, 9))), 3);  // 6 trend-fitted observations
  container.Calculate();
  ASSERT_TRUE(container.IsFitted());

  EXPECT_EQ(container.NumInputs(), 3);  // the short series is gone; the others stay, explained or not
  ASSERT_GE(container.NumModels(), 1);
  // Each model gets one container output, which refers to that model's own output 0.
  ASSERT_EQ(container.NumOutputs(), container.NumModels());
  KMBestRegression* explained = nullptr;
  for (int m = 0; m < container.NumModels(); ++m) {
    auto* model = dynamic_cast<KMBestRegression*>(container.GetModel(m));
    ASSERT_NE(model, nullptr);
    EXPECT_GE(model->NumInputs(), 2);
    EXPECT_EQ(container.GetOutput(m)->GetReference(), model->GetOutput(0));
    // Finds the model whose target is the planted series, whatever its position among the models.
    if (std::string(model->GetInput(0)->GetName()) == "Target") explained = model;
  }
  ASSERT_NE(explained, nullptr);
  EXPECT_STREQ(explained->GetInput(explained->GetRegressorLags()[0].input)->GetName(), "Driver");
}

TEST_F(ModelFileTest, SelectedRegressionReloadsAndForecastsTheSame) {
  uint64_t id;
  std::vector<double> forecasts, fitted;
  {
    PlantedLag planted(40, 2);
    TrendedSeries series;
    KMBestRegressions container;
    container.InsertInput(NewMirror(series.Add("Target", planted.target)), 0);
    container.InsertInput(NewMirror(series.Add("Driver", planted.regressor)), 1);
    container.Calculate();
    ASSERT_TRUE(container.IsFitted());
    auto* model = dynamic_cast<KMBestRegression*>(container.GetModel(0));
    ASSERT_NE(model, nullptr);
    id = model->GetId();
    KChannel* output = model->GetOutput(0);
    // Lower limits and fitted values are recorded before saving, for an exact comparison after the
    // reload.
    for (int i = 0; i < output->NumForecasts(); ++i) forecasts.push_back(output->GetForecastLowerLimit(i));
    for (int i = 0; i < output->NumObservations(); ++i) fitted.push_back(output->GetValue(i));
    // Every model in the chain is saved, not only the container, before the file is committed.
    for (auto& data : series.data) ASSERT_TRUE(data->inputModel->SaveAll());
    for (auto& trend : series.trends) ASSERT_TRUE(trend->SaveAll());
    ASSERT_TRUE(container.SaveAll());
    CommitFile();
  }
  // Objects are cleared and the store is reopened, so FindModel returns a model read back from the
  // file.
  ClearObjects();
  ASSERT_TRUE(Store()->Open(Path().c_str()));

  auto* loaded = dynamic_cast<KMBestRegression*>(FindModel(id));
  ASSERT_NE(loaded, nullptr);
  ASSERT_EQ(loaded->GetRegressorLags().size(), 1u);
  EXPECT_EQ(loaded->GetRegressorLags()[0].lag, 2);
  // Update recomputes from the loaded terms, and the results must equal the earlier ones exactly,
  // not just closely.
  ASSERT_TRUE(loaded->Update());
  KChannel* output = loaded->GetOutput(0);
  ASSERT_EQ(output->NumForecasts(), static_cast<int>(forecasts.size()));
  for (int i = 0; i < output->NumForecasts(); ++i) EXPECT_EQ(output->GetForecastLowerLimit(i), forecasts[i]);
  ASSERT_EQ(output->NumObservations(), static_cast<int>(fitted.size()));
  for (int i = 0; i < output->NumObservations(); ++i) EXPECT_EQ(output->GetValue(i), fitted[i]);
}

TEST(KMBestRegression, DescriptionTabulatesTheInterceptThenEachTerm) {
  PlantedLag planted(40, 2);
  TrendedSeries series;
  KChannel* target = series.Add("Target", planted.target);
  KChannel* regressor = series.Add("Driver", planted.regressor);
  KMBestRegression model;
  Calculate(model, {target, regressor});
  ASSERT_TRUE(model.IsFitted());
  std::string page;
  // View 3 is the description, so the whole table must be filled and contain no "<%" left over.
  ASSERT_TRUE(model.PageText(page, 3));
  EXPECT_EQ(page.find("<%"), std::string::npos) << page;
  const auto constant = page.find("<p>General constant</p>");
  const auto term = page.find("<sub><em>1</em></sub>");
  ASSERT_NE(constant, std::string::npos);
  ASSERT_NE(term, std::string::npos);
  EXPECT_LT(constant, term);
  // The lag cell of term 1 must show the planted lag 2.
  EXPECT_NE(page.find("class=\"math\">2</td>", term), std::string::npos);  // the lag
  EXPECT_LE(static_cast<int>(page.size()), model.PageBufferSize(3));
}
