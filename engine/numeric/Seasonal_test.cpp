#include "Seasonal.h"
#include "Arima.h"
#include "Distributions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace numkit {
namespace {

TEST(Autocorrelations, StopWhileEightValuesRemainAndSurviveAConstantSeries) {
  std::vector<double> x(20), r;
  for (int t = 0; t < 20; ++t) x[t] = t % 3;
  EXPECT_EQ(Autocorrelations(x.data(), 20, 100, r), 13);  // lags 0..12
  EXPECT_EQ(Autocorrelations(x.data(), 20, 5, r), 5);
  EXPECT_EQ(r[0], 1);
  EXPECT_GT(r[3], 0.9);  // the period of 3 shows

  const std::vector<double> flat(12, 4.0);
  ASSERT_EQ(Autocorrelations(flat.data(), 12, 6, r), 5);
  EXPECT_EQ(r, (std::vector<double>{1, 0, 0, 0, 0}));
  EXPECT_EQ(Autocorrelations(flat.data(), 7, 6, r), 0);

  EXPECT_DOUBLE_EQ(SignificanceThreshold({1, 0.5, -0.5}, 3), std::sqrt(2.0 / 3));
  EXPECT_DOUBLE_EQ(SignificanceThreshold({1, 0.5, -0.5}, 1), 1);
}

std::vector<double> Noise(unsigned seed, int n, double scale) {
  std::mt19937 random(seed);
  std::normal_distribution<double> normal;
  std::vector<double> x(n);
  for (double& v : x) v = scale * normal(random);
  return x;
}

TEST(SeasonalPeriod, FindsATwelvePeriodCycleAndNothingInNoise) {
  const double profile[12] = {0, 1, 0.5, 0, -0.5, 0, 0.3, 0, 0, -0.2, 0, 6};
  std::vector<double> x = Noise(4, 120, 0.4);
  for (int t = 0; t < 120; ++t) x[t] += profile[t % 12] + 0.02 * t;
  EXPECT_EQ(SeasonalPeriod(x.data(), 120), 12);

  const std::vector<double> noise = Noise(8, 120, 1);
  EXPECT_EQ(SeasonalPeriod(noise.data(), 120), 0);
  EXPECT_EQ(SeasonalPeriod(x.data(), 7), 0);
}

TEST(Difference, TakesOrderPassesAndRefusesWhatItCannot) {
  std::vector<double> x = {1, 4, 9, 16, 25};
  ASSERT_TRUE(Difference(x.data(), 5, 1, 2));
  EXPECT_EQ(x, (std::vector<double>{1, 4, 8, 12, 16}));
  x = {1, 4, 9, 16, 25};
  ASSERT_TRUE(Difference(x.data(), 5, 2, 1));
  EXPECT_EQ(x, (std::vector<double>{1, 3, 2, 2, 2}));  // a level, a first difference, second differences

  const std::vector<double> before = x;
  EXPECT_FALSE(Difference(x.data(), 5, 0, 1));
  EXPECT_FALSE(Difference(x.data(), 5, 1, 0));
  EXPECT_FALSE(Difference(x.data(), 5, 3, 2));
  EXPECT_EQ(x, before);
}

TEST(Integrate, RebuildsLevelsAndContinuesPastThem) {
  const std::vector<double> levels = {3, 1, 4, 1, 5, 9, 2, 6, 5, 3};
  for (int order : {1, 2})
    for (int lag : {1, 3}) {
      std::vector<double> x = levels;
      ASSERT_TRUE(Difference(x.data(), 10, order, lag));
      ASSERT_TRUE(Integrate(levels.data(), 10, x.data(), 10, order, lag));
      for (int t = 0; t < 10; ++t) EXPECT_DOUBLE_EQ(x[t], levels[t]) << order << "," << lag << " at " << t;
    }
  // Differenced values past the levels build on the rebuilt ones: a season of 3 repeated, plus 1.
  std::vector<double> x = levels;
  Difference(x.data(), 10, 1, 3);
  x.insert(x.end(), {1, 1, 1, 1});
  ASSERT_TRUE(Integrate(levels.data(), 10, x.data(), 14, 1, 3));
  EXPECT_EQ(std::vector<double>(x.begin() + 10, x.end()), (std::vector<double>{7, 6, 4, 8}));
  EXPECT_FALSE(Integrate(levels.data(), 2, x.data(), 14, 1, 3));
}

TEST(SeasonalForecast, ContinuesAPurelySeasonalSeries) {
  // x_t = pattern + t: the seasonal difference is the constant 4; a constant-only model on it
  // forecasts the pattern on the rising level.
  const double pattern[4] = {10, 2, 7, 5};
  std::vector<double> x(40);
  for (int t = 0; t < 40; ++t) x[t] = pattern[t % 4] + t;
  ArimaModel model;
  model.ar = {0.0};
  model.constant = 4;
  model.whiteNoiseVariance = 0.25;
  const ArimaForecast f = ForecastSeasonalArima(x.data(), 40, model, 4, 0.05, 6);
  ASSERT_TRUE(f.ok()) << f.error;
  for (int h = 0; h < 6; ++h) EXPECT_DOUBLE_EQ(f.forecasts[h], pattern[(40 + h) % 4] + 40 + h) << "lead " << h + 1;
  EXPECT_DOUBLE_EQ(f.halfWidths[5], NormalQuantile(0.975) * 0.5);  // psi = 0: every lead alike
  EXPECT_FALSE(ForecastSeasonalArima(x.data(), 4, model, 4, 0.05, 1).ok());
}

TEST(RollingForecasts, StartAfterTheWindowAndUseTheValueJustBefore) {
  const std::vector<double> x = Noise(3, 40, 1);
  ArimaModel model;
  model.ar = {0.6};
  model.constant = 0.3;
  model.whiteNoiseVariance = 4;
  const ArimaFitted fitted = RollingOneStepForecasts(x.data(), 40, model, 0, 0.1);
  ASSERT_TRUE(fitted.ok()) << fitted.error;
  EXPECT_EQ(fitted.first, 1 + 0 + 15);
  ASSERT_EQ(fitted.values.size(), 40u - 16);
  for (int t = 16; t < 40; ++t) EXPECT_DOUBLE_EQ(fitted.values[t - 16], 0.3 + 0.6 * x[t - 1]);
  EXPECT_DOUBLE_EQ(fitted.halfWidth, NormalQuantile(0.95) * 2);

  // Seasonal: fitted values are one step ahead on the differences, then put back on the level a
  // season earlier; they start a season later.
  const ArimaFitted seasonal = RollingOneStepForecasts(x.data(), 40, model, 5, 0.1);
  ASSERT_TRUE(seasonal.ok());
  EXPECT_EQ(seasonal.first, 21);
  ASSERT_EQ(seasonal.values.size(), 40u - 21);
  const double lastDifference = x[38] - x[33];
  EXPECT_DOUBLE_EQ(seasonal.values.back(), 0.3 + 0.6 * lastDifference + x[34]);

  const ArimaFitted none = RollingOneStepForecasts(x.data(), 16, model, 0, 0.1);
  EXPECT_TRUE(none.ok());
  EXPECT_TRUE(none.values.empty());
}

}  // namespace
}  // namespace numkit
