/*
 * Tests the seasonal routines and the ARIMA forecasts built on them. The transform-based
 * autocorrelations and period detection are checked against direct lag-by-lag sums on synthetic
 * series, differencing and integration are checked by round trips, and seasonal and rolling
 * forecasts are checked against values worked by hand. Noise gives seeded normal series, so every
 * case repeats exactly.
 */
#include "engine/numeric/Seasonal.h"
#include "engine/numeric/Arima.h"
#include "engine/numeric/Distributions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace numkit {
namespace {

TEST(Autocorrelations, StopWhileEightValuesRemainAndSurviveAConstantSeries) {
  std::vector<double> x(20), r;
  for (int t = 0; t < 20; ++t) x[t] = t % 3;
  // Lags run while n - j >= 8, so n = 20 gives j = 0..12, that is n - 7.
  EXPECT_EQ(Autocorrelations(x.data(), 20, 100, r), 13);  // lags 0..12
  EXPECT_EQ(Autocorrelations(x.data(), 20, 5, r), 5);
  EXPECT_EQ(r[0], 1);
  // t % 3 repeats every three steps, so lag 3 lines the series up with itself.
  EXPECT_GT(r[3], 0.9);  // the period of 3 shows

  const std::vector<double> flat(12, 4.0);
  // n = 12 allows min(6, 12 - 7) = 5 lags. The centred flat series is all zeros, so c[0] = 0 and
  // every r is 0 except the forced r[0] = 1.
  ASSERT_EQ(Autocorrelations(flat.data(), 12, 6, r), 5);
  EXPECT_EQ(r, (std::vector<double>{1, 0, 0, 0, 0}));
  // Seven values fall below the minimum of eight.
  EXPECT_EQ(Autocorrelations(flat.data(), 7, 6, r), 0);

  // The sum over j = 1..2 is 0.25 + 0.25, giving sqrt((1 + 1) / 3). With L = 1 the sum is empty
  // and the result is sqrt(1 / 1).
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
  // The large peak at every twelfth step, on a slight drift, is meant to make lag 12 and its
  // multiples stand out.
  std::vector<double> x = Noise(4, 120, 0.4);
  for (int t = 0; t < 120; ++t) x[t] += profile[t % 12] + 0.02 * t;
  EXPECT_EQ(SeasonalPeriod(x.data(), 120), 12);

  const std::vector<double> noise = Noise(8, 120, 1);
  EXPECT_EQ(SeasonalPeriod(noise.data(), 120), 0);
  EXPECT_EQ(SeasonalPeriod(x.data(), 7), 0);
}

// The lag sums taken one by one, as the definition states them: the reference the transform must
// reproduce.
std::vector<double> DirectAutocorrelations(const std::vector<double>& x, int maxLags) {
  // Keeps the stopping rule n - j >= 8 and the divisor n - j - 1 of Autocorrelations.
  const int n = int(x.size());
  double mean = 0;
  for (double v : x) mean += v;
  mean /= n;
  std::vector<double> c;
  for (int j = 0; j < maxLags && n - j >= 8; ++j) {
    double sum = 0;
    for (int k = 0; k + j < n; ++k) sum += (x[k] - mean) * (x[k + j] - mean);
    c.push_back(sum / (n - j - 1));
  }
  std::vector<double> r;
  for (double v : c) r.push_back(c[0] > 0 ? v / c[0] : 0.0);
  if (!r.empty()) r[0] = 1;
  return r;
}

// Repeats SeasonalPeriod's steps but drops the first value after differencing instead of
// offsetting a pointer. The threshold takes L from r.size().
int DirectSeasonalPeriod(std::vector<double> x) {
  const int requested = int(x.size()) / 2;
  std::vector<double> r = DirectAutocorrelations(x, requested);
  double threshold = SignificanceThreshold(r, int(r.size()));
  if (threshold > 0.1) {
    // Runs backwards so that each x[t - 1] is still a level when it is subtracted.
    for (std::size_t t = x.size(); t-- > 1;) x[t] -= x[t - 1];
    x.erase(x.begin());
    r = DirectAutocorrelations(x, requested);
    threshold = SignificanceThreshold(r, int(r.size()));
  }
  const int lags = int(r.size());
  for (int i = 2; i < lags / 2; ++i) {
    bool period = std::fabs(r[i]) > threshold;
    for (int k = 2; k * i < lags && period; ++k) period = std::fabs(r[k * i]) >= threshold;
    if (period) return i;
  }
  return 0;
}

TEST(SeasonalPeriod, AgreesWithTheLagByLagSums) {
  struct Case {
    const char* name;
    std::vector<double> x;
  };
  std::vector<Case> cases;
  auto seasonal = [](int n, int period, double noise, unsigned seed, double drift) {
    std::vector<double> x = Noise(seed, n, noise);
    // A sine of amplitude 3, a spike of 4 at each period start and a linear drift.
    for (int t = 0; t < n; ++t) x[t] += 3 * std::sin(2 * M_PI * t / period) + (t % period == 0 ? 4 : 0) + drift * t;
    return x;
  };
  cases.push_back({"weekly on a drift", seasonal(700, 7, 0.5, 1, 0.05)});
  cases.push_back({"yearly of daily, long", seasonal(4000, 365, 1, 2, 0)});
  cases.push_back({"monthly, very noisy", seasonal(240, 12, 4, 3, 0)});
  cases.push_back({"white noise", Noise(4, 1000, 2)});
  std::vector<double> walk = Noise(5, 3000, 1);
  for (std::size_t t = 1; t < walk.size(); ++t) walk[t] += walk[t - 1];
  cases.push_back({"random walk", walk});
  cases.push_back({"flat", std::vector<double>(50, 7.0)});
  cases.push_back({"eight values", {1, 5, 2, 6, 1, 5, 2, 6}});
  cases.push_back({"short quarterly", seasonal(30, 4, 0.2, 6, 0.1)});
  // Correlations are taken about the mean, so an offset of 1e6 should still match the direct sums
  // within 1e-9.
  cases.push_back({"large level", [&] {
                     std::vector<double> x = seasonal(500, 5, 0.3, 7, 0);
                     for (double& v : x) v += 1e6;
                     return x;
                   }()});
  for (const Case& c : cases) {
    const int n = int(c.x.size());
    std::vector<double> r;
    const std::vector<double> expected = DirectAutocorrelations(c.x, n / 2);
    ASSERT_EQ(Autocorrelations(c.x.data(), n, n / 2, r), int(expected.size())) << c.name;
    for (std::size_t j = 0; j < r.size(); ++j) ASSERT_NEAR(r[j], expected[j], 1e-9) << c.name << " lag " << j;
    EXPECT_EQ(SeasonalPeriod(c.x.data(), n), DirectSeasonalPeriod(c.x)) << c.name;
  }
  // Beyond agreeing with the reference, the weekly and short quarterly cases must find their true
  // periods.
  EXPECT_EQ(SeasonalPeriod(cases[0].x.data(), 700), 7);
  EXPECT_EQ(SeasonalPeriod(cases[7].x.data(), 30), 4);
}

TEST(Difference, TakesOrderPassesAndRefusesWhatItCannot) {
  std::vector<double> x = {1, 4, 9, 16, 25};
  ASSERT_TRUE(Difference(x.data(), 5, 1, 2));
  // With lag 2 the first two values stay and then 9 - 1, 16 - 4 and 25 - 9 follow.
  EXPECT_EQ(x, (std::vector<double>{1, 4, 8, 12, 16}));
  x = {1, 4, 9, 16, 25};
  ASSERT_TRUE(Difference(x.data(), 5, 2, 1));
  // Pass 1 gives {1, 3, 5, 7, 9}; pass 2 runs from t = 4 down to 2.
  EXPECT_EQ(x, (std::vector<double>{1, 3, 2, 2, 2}));  // a level, a first difference, second differences

  const std::vector<double> before = x;
  EXPECT_FALSE(Difference(x.data(), 5, 0, 1));
  EXPECT_FALSE(Difference(x.data(), 5, 1, 0));
  // 3 * 2 = 6 exceeds 5. None of the three refusals may touch x.
  EXPECT_FALSE(Difference(x.data(), 5, 3, 2));
  EXPECT_EQ(x, before);
}

TEST(Integrate, RebuildsLevelsAndContinuesPastThem) {
  const std::vector<double> levels = {3, 1, 4, 1, 5, 9, 2, 6, 5, 3};
  for (int order : {1, 2})
    for (int lag : {1, 3}) {
      std::vector<double> x = levels;
      ASSERT_TRUE(Difference(x.data(), 10, order, lag));
      // Integrating with the same order and lag must give back the levels exactly.
      ASSERT_TRUE(Integrate(levels.data(), 10, x.data(), 10, order, lag));
      for (int t = 0; t < 10; ++t) EXPECT_DOUBLE_EQ(x[t], levels[t]) << order << "," << lag << " at " << t;
    }
  // Differenced values past the levels build on the rebuilt ones: a season of 3 repeated, plus 1.
  std::vector<double> x = levels;
  Difference(x.data(), 10, 1, 3);
  x.insert(x.end(), {1, 1, 1, 1});
  ASSERT_TRUE(Integrate(levels.data(), 10, x.data(), 14, 1, 3));
  // x[10] = levels[7] + 1 = 7, x[11] = levels[8] + 1 = 6 and x[12] = levels[9] + 1 = 4. x[13] =
  // x[10] + 1 = 8 uses the rebuilt value, since index 10 is past the levels.
  EXPECT_EQ(std::vector<double>(x.begin() + 10, x.end()), (std::vector<double>{7, 6, 4, 8}));
  // Two levels are fewer than order * lag = 3.
  EXPECT_FALSE(Integrate(levels.data(), 2, x.data(), 14, 1, 3));
}

TEST(SeasonalForecast, ContinuesAPurelySeasonalSeries) {
  // x_t = pattern + t: the seasonal difference is the constant 4; a constant-only model on it
  // forecasts the pattern on the rising level.
  const double pattern[4] = {10, 2, 7, 5};
  std::vector<double> x(40);
  // x_t - x_{t-4} = pattern[t % 4] + t - pattern[t % 4] - (t - 4) = 4 for every t >= 4.
  for (int t = 0; t < 40; ++t) x[t] = pattern[t % 4] + t;
  ArimaModel model;
  model.ar = {0.0};
  model.constant = 4;
  model.whiteNoiseVariance = 0.25;
  const ArimaForecast f = ForecastSeasonalArima(x.data(), 40, model, 4, 0.05, 6);
  ASSERT_TRUE(f.ok()) << f.error;
  for (int h = 0; h < 6; ++h) EXPECT_DOUBLE_EQ(f.forecasts[h], pattern[(40 + h) % 4] + 40 + h) << "lead " << h + 1;
  // The white-noise standard deviation is sqrt(0.25) = 0.5.
  EXPECT_DOUBLE_EQ(f.halfWidths[5], NormalQuantile(0.975) * 0.5);  // psi = 0: every lead alike
  // Four values hold only one season, so the call must fail.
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
  // Each value applies the constant and the AR coefficient to the observation just before it.
  for (int t = 16; t < 40; ++t) EXPECT_DOUBLE_EQ(fitted.values[t - 16], 0.3 + 0.6 * x[t - 1]);
  // alpha 0.1 gives the two-sided 0.95 quantile, times sqrt(4) = 2.
  EXPECT_DOUBLE_EQ(fitted.halfWidth, NormalQuantile(0.95) * 2);

  // Seasonal: fitted values are one step ahead on the differences, then put back on the level a
  // season earlier; they start a season later.
  const ArimaFitted seasonal = RollingOneStepForecasts(x.data(), 40, model, 5, 0.1);
  ASSERT_TRUE(seasonal.ok());
  EXPECT_EQ(seasonal.first, 21);
  ASSERT_EQ(seasonal.values.size(), 40u - 21);
  // The last fitted value, at t = 39, forecasts the lag-5 difference from the one at 38 and adds
  // back x[34], the level a season before 39.
  const double lastDifference = x[38] - x[33];
  EXPECT_DOUBLE_EQ(seasonal.values.back(), 0.3 + 0.6 * lastDifference + x[34]);

  // Sixteen values leave nothing after the window, which is still a success.
  const ArimaFitted none = RollingOneStepForecasts(x.data(), 16, model, 0, 0.1);
  EXPECT_TRUE(none.ok());
  EXPECT_TRUE(none.values.empty());
}

}  // namespace
}  // namespace numkit
