#include "engine/numeric/Arima.h"
#include "engine/numeric/ArmaLikelihood.h"
#include "engine/numeric/ArmaPolynomial.h"
#include "engine/numeric/ArmaPreliminary.h"
#include "engine/numeric/Distributions.h"
#include "engine/numeric/test/FixtureFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace numkit {
namespace {

const char* const kCases[] = {"ar1", "ar2", "ma1", "ma2", "arma11", "arma21", "arma12"};

struct Coefficients {
  std::vector<double> ar, ma;
};

// Splits a fixture row that lists p AR and then q MA coefficients (Box-Jenkins signs).
Coefficients Split(const FixtureFile& f, const std::string& name, const std::vector<double>& values) {
  const std::vector<double>& order = f[name + "_order"];
  const std::size_t p = std::size_t(order[0]), q = std::size_t(order[2]);
  return {{values.begin(), values.begin() + p}, {values.begin() + p, values.begin() + p + q}};
}

TEST(ArmaLikelihood, EqualsRsAtGivenCoefficients) {
  const FixtureFile r("arima.txt");
  for (const std::string name : kCases) {
    const std::vector<double>& w = r[name + "_series"];
    const std::vector<double>& fixed = r[name + "_fixed"];
    const Coefficients c = Split(r, name, fixed);
    const ArmaLikelihood l = ExactArmaLikelihood(w.data(), int(w.size()), c.ar, c.ma);
    ASSERT_TRUE(l.ok) << name;
    EXPECT_NEAR(l.logLikelihood, fixed.back(), 1e-8) << name;
  }
}

TEST(ArmaLikelihood, MaximumIsNoWorseThanRsOrStatsmodels) {
  const FixtureFile r("arima.txt"), sm("statsmodels.txt");
  for (const std::string name : kCases) {
    const std::vector<double>& w = r[name + "_series"];
    const Coefficients start = Split(r, name, r[name + "_true"]);
    // Start from zeros of the right orders: the search must find the optimum by itself.
    const ArmaFit fit = FitArmaMaximumLikelihood(w.data(), int(w.size()), std::vector<double>(start.ar.size()),
                                                 std::vector<double>(start.ma.size()));
    ASSERT_TRUE(fit.ok()) << name << ": " << fit.error;
    const double best = std::max(r.Scalar(name + "_r_optimum"), sm.Scalar(name + "_sm_optimum"));
    EXPECT_GE(fit.logLikelihood, best - 1e-3) << name;
    EXPECT_TRUE(HasRootsOutsideUnitCircle(fit.ar)) << name;
    EXPECT_TRUE(HasRootsOutsideUnitCircle(fit.ma)) << name;
    const ArmaLikelihood check = ExactArmaLikelihood(w.data(), int(w.size()), fit.ar, fit.ma);
    EXPECT_NEAR(fit.sigma2, check.sigma2, 1e-12) << name;
  }
}

TEST(ArmaLikelihood, RefusesNonStationaryCoefficients) {
  const std::vector<double> w = {0.1, -0.3, 0.2, 0.5, -0.1};
  EXPECT_FALSE(ExactArmaLikelihood(w.data(), 5, {1.0}, {}).ok);
  EXPECT_FALSE(ExactArmaLikelihood(w.data(), 5, {0.5, 0.6}, {}).ok);
  EXPECT_TRUE(ExactArmaLikelihood(w.data(), 5, {0.5}, {1.5}).ok);  // a non-invertible MA still has a likelihood
  EXPECT_FALSE(FitArmaMaximumLikelihood(w.data(), 2, {0.1, 0.1}, {0.1}).ok());
}

TEST(ArmaPolynomial, PsiWeightsEqualRsArmaToMa) {
  const FixtureFile r("arima.txt");
  for (const std::string name : kCases) {
    const Coefficients c = Split(r, name, r[name + "_true"]);
    const std::vector<double> psi = PsiWeights(c.ar, c.ma, 12);
    const std::vector<double>& expected = r[name + "_psi"];
    ASSERT_EQ(psi.size(), expected.size());
    for (std::size_t j = 0; j < psi.size(); ++j) EXPECT_NEAR(psi[j], expected[j], 1e-12) << name << " psi" << j + 1;
  }
}

TEST(ArmaPolynomial, CombinedArAndReparameterisation) {
  EXPECT_EQ(CombinedAr({0.5}, 1), (std::vector<double>{1.5, -0.5}));
  EXPECT_EQ(CombinedAr({}, 2), (std::vector<double>{2, -1}));
  EXPECT_EQ(CombinedAr({0.3, 0.2}, 0), (std::vector<double>{0.3, 0.2}));

  const std::vector<double> c = {0.9, -0.4, 0.2};
  const auto u = ToUnconstrained(c);
  ASSERT_TRUE(u);
  const std::vector<double> back = FromUnconstrained(*u);
  for (std::size_t i = 0; i < c.size(); ++i) EXPECT_NEAR(back[i], c[i], 1e-12);
  EXPECT_FALSE(ToUnconstrained({1.2}));
  EXPECT_FALSE(ToUnconstrained({0.5, 0.6}));  // 1 - 0.5B - 0.6B^2 has a root inside
  EXPECT_TRUE(HasRootsOutsideUnitCircle(FromUnconstrained({5, -7, 3, 0.2})));
}

// Theoretical autocovariances of x_t = phi x_{t-1} + a_t - theta a_{t-1} with unit innovations.
std::vector<double> Arma11Autocovariances(double phi, double theta, int lags) {
  std::vector<double> c(lags + 1);
  c[0] = (1 + theta * theta - 2 * phi * theta) / (1 - phi * phi);
  c[1] = (1 - phi * theta) * (phi - theta) / (1 - phi * phi);
  for (int k = 2; k <= lags; ++k) c[k] = phi * c[k - 1];
  return c;
}

TEST(ArmaPreliminary, RecoverTheModelFromItsAutocovariances) {
  const std::vector<double> c = Arma11Autocovariances(0.7, -0.4, 6);
  const auto ar = PreliminaryAr(c, 1, 1);
  ASSERT_TRUE(ar);
  EXPECT_NEAR((*ar)[0], 0.7, 1e-12);
  const auto ma = PreliminaryMaEstimate(c, *ar, 1);
  ASSERT_TRUE(ma);
  EXPECT_NEAR(ma->ma[0], -0.4, 1e-8);
  EXPECT_NEAR(ma->whiteNoiseVariance, 1, 1e-8);

  // MA(2) 1 - 0.5B + 0.3B^2 (theta = 0.5, -0.3): c_0 = 1.34, c_1 = -0.65, c_2 = 0.3.
  const auto ma2 = PreliminaryMaEstimate({1.34, -0.65, 0.3}, {}, 2);
  ASSERT_TRUE(ma2);
  EXPECT_NEAR(ma2->ma[0], 0.5, 1e-8);
  EXPECT_NEAR(ma2->ma[1], -0.3, 1e-8);
}

TEST(ArmaPreliminary, ReportWhatHasNoSolution) {
  EXPECT_FALSE(PreliminaryAr({1, 1, 1}, 2, 0));  // a perfectly correlated series fixes no two coefficients
  EXPECT_FALSE(PreliminaryAr({1, 0.5}, 1, 1));   // needs lags up to p + q
  // |c_1| > c_0 / 2 is no MA(1) autocovariance: no real factorisation exists.
  EXPECT_FALSE(PreliminaryMaEstimate({1, 0.8}, {}, 1));
  EXPECT_FALSE(PreliminaryMaEstimate({1}, {}, 1));  // too few lags
}

TEST(ArimaForecast, EqualsRsPredictForAnIntegratedAutoregression) {
  const FixtureFile r("arima.txt");
  const std::vector<double>& x = r["fc_ari_series"];
  ArimaModel model;
  model.d = 1;
  model.ar = r["fc_ari_ar"];
  model.whiteNoiseVariance = r.Scalar("fc_ari_sigma2");
  const int m = std::min(int(x.size()), 2 + 0 + 1 + 15);
  const ArimaForecast f = ForecastArima(x.data() + x.size() - m, m, model, 0.05, 6);
  ASSERT_TRUE(f.ok()) << f.error;
  const std::vector<double>&mean = r["fc_ari_mean"], &se = r["fc_ari_se"];
  const double z = NormalQuantile(0.975);
  for (int h = 0; h < 6; ++h) {
    EXPECT_NEAR(f.forecasts[h], mean[h], 1e-8) << "lead " << h + 1;
    EXPECT_NEAR(f.halfWidths[h], z * se[h], 1e-8) << "lead " << h + 1;
  }
  EXPECT_EQ(f.combinedAr, CombinedAr(model.ar, 1));
}

TEST(ArimaForecast, MatchesRsPredictForAMixedModelWithAMean) {
  const FixtureFile r("arima.txt");
  const std::vector<double>& x = r["fc_arma_series"];
  const std::vector<double>& coef = r["fc_arma_coef"];  // phi, theta, mean
  ArimaModel model;
  model.ar = {coef[0]};
  model.ma = {coef[1]};
  model.constant = (1 - coef[0]) * coef[2];
  model.whiteNoiseVariance = r.Scalar("fc_arma_sigma2");
  const int m = 1 + 1 + 0 + 15;
  const ArimaForecast f = ForecastArima(x.data() + x.size() - m, m, model, 0.05, 6);
  ASSERT_TRUE(f.ok()) << f.error;
  const std::vector<double>&mean = r["fc_arma_mean"], &se = r["fc_arma_se"];
  const double z = NormalQuantile(0.975);
  for (int h = 0; h < 6; ++h) {
    // The innovations start from 0 fifteen values back; their effect has decayed by theta^15.
    EXPECT_NEAR(f.forecasts[h], mean[h], 1e-5) << "lead " << h + 1;
    EXPECT_NEAR(f.halfWidths[h], z * se[h], 1e-8) << "lead " << h + 1;
  }
  // A fitted value is a one-lead forecast: its half-width is z sigma.
  EXPECT_NEAR(f.halfWidths[0], z * std::sqrt(model.whiteNoiseVariance), 1e-12);
}

TEST(ArimaForecast, RefusesWhatItCannotForecast) {
  const std::vector<double> x = {1, 2, 3, 4};
  ArimaModel model;
  model.ar = {0.5, 0.2};
  model.d = 2;
  model.whiteNoiseVariance = 1;
  EXPECT_FALSE(ForecastArima(x.data(), 4, model, 0.05, 1).ok());  // needs more than p + d values
  model.d = 0;
  EXPECT_TRUE(ForecastArima(x.data(), 4, model, 0.05, 1).ok());
  EXPECT_FALSE(ForecastArima(x.data(), 4, model, 0.05, 0).ok());
  EXPECT_FALSE(ForecastArima(x.data(), 4, model, 1.0, 1).ok());
  model.whiteNoiseVariance = NAN;
  EXPECT_FALSE(ForecastArima(x.data(), 4, model, 0.05, 1).ok());
}

std::vector<double> Simulate(unsigned seed, int n, const std::vector<double>& ar, const std::vector<double>& ma) {
  std::mt19937 random(seed);
  std::normal_distribution<double> normal;
  const int burn = 200;
  std::vector<double> x(n + burn, 0.0), a(n + burn);
  for (int t = 0; t < n + burn; ++t) {
    a[t] = normal(random);
    double v = a[t];
    for (std::size_t i = 1; i <= ar.size() && int(i) <= t; ++i) v += ar[i - 1] * x[t - i];
    for (std::size_t j = 1; j <= ma.size() && int(j) <= t; ++j) v -= ma[j - 1] * a[t - j];
    x[t] = v;
  }
  return {x.begin() + burn, x.end()};
}

TEST(ArimaIdentification, RefusesUnusableRequestsWithAReason) {
  const std::vector<double> x = Simulate(1, 40, {0.5}, {});
  const ArimaOrders start{1, 0, 0}, limits{5, 5, 5};
  const ArimaIdentification shortSeries = IdentifyArima(x.data(), 35, start, limits, 0.05);
  EXPECT_FALSE(shortSeries.ok());
  EXPECT_NE(shortSeries.error.find("too short"), std::string::npos) << shortSeries.error;
  EXPECT_EQ(shortSeries.model.ar, std::vector<double>{0.0});
  EXPECT_TRUE(IdentifyArima(x.data(), 36, start, limits, 0.05).ok());
  EXPECT_FALSE(IdentifyArima(x.data(), 40, {0, 0, 0}, limits, 0.05).ok());
  EXPECT_FALSE(IdentifyArima(x.data(), 40, {6, 0, 0}, limits, 0.05).ok());
  EXPECT_FALSE(IdentifyArima(x.data(), 40, start, limits, 0.0).ok());

  // A flat series has nothing to identify: an error, not a model of NaNs.
  const std::vector<double> flat(40, 7.0);
  const ArimaIdentification none = IdentifyArima(flat.data(), 40, start, limits, 0.05);
  EXPECT_FALSE(none.ok());
  EXPECT_FALSE(none.error.empty());
  std::vector<double> gap = x;
  gap[10] = INFINITY;  // the missing value
  EXPECT_FALSE(IdentifyArima(gap.data(), 40, start, limits, 0.05).ok());
}

TEST(ArimaIdentification, WhiteNoiseIsAcceptedAtTheStartingOrders) {
  const std::vector<double> x = Simulate(5, 100, {}, {});
  const ArimaIdentification id = IdentifyArima(x.data(), 100, {1, 0, 0}, {5, 5, 5}, 0.05);
  ASSERT_TRUE(id.ok()) << id.error;
  EXPECT_EQ(id.model.ar.size(), 1u);
  EXPECT_TRUE(id.model.ma.empty());
  EXPECT_EQ(id.model.d, 0);
  EXPECT_GE(id.significance, 0.05);
  EXPECT_LT(std::fabs(id.model.ar[0]), 0.3);
}

TEST(ArimaIdentification, RaisesTheMaOrderFirst) {
  // A strong MA(2) is poorly explained by MA(1); the search goes to q = 2 before touching p.
  const std::vector<double> x = Simulate(11, 100, {}, {-0.6, -0.8});
  const ArimaIdentification id = IdentifyArima(x.data(), 100, {0, 1, 0}, {5, 5, 5}, 0.05);
  ASSERT_TRUE(id.ok()) << id.error;
  EXPECT_TRUE(id.model.ar.empty());
  EXPECT_EQ(id.model.ma.size(), 2u);
  EXPECT_EQ(id.model.d, 0);
  // The estimates are the likelihood's maximum on the mean-removed series.
  std::vector<double> w = x;
  double mean = 0;
  for (double v : w) mean += v / w.size();
  for (double& v : w) v -= mean;
  const ArmaLikelihood l = ExactArmaLikelihood(w.data(), int(w.size()), id.model.ar, id.model.ma);
  EXPECT_NEAR(l.logLikelihood, id.logLikelihood, 1e-9);
  EXPECT_NEAR(id.model.whiteNoiseVariance, l.sigma2, 1e-12);
  EXPECT_NEAR(id.model.constant, mean, 1e-12);  // no AR part: the constant is the mean
}

// A seasonal profile that no low orders explain: when every order fails the whiteness test, the
// search chooses by likelihood, the orders whose maximum-likelihood fit has the smallest AICc among
// those a stationarity test leaves (no difference for this stable level).
TEST(ArimaIdentification, WithoutWhiteOrdersChoosesTheSmallestAicc) {
  const double profile[12] = {3, -1, 4, -1, -5, 9, -2, 6, -5, 3, -5, 8};
  std::vector<double> x = Simulate(31, 100, {}, {});
  for (int t = 0; t < 100; ++t) x[t] = 0.3 * x[t] + profile[t % 12];
  const ArimaOrders limits{2, 2, 1};
  const ArimaIdentification id = IdentifyArima(x.data(), 100, {0, 1, 0}, limits, 0.05);
  ASSERT_TRUE(id.ok()) << id.error;
  EXPECT_FALSE(id.white);
  EXPECT_LT(id.modelSignificance, 0.05);
  EXPECT_EQ(id.model.d, 0);

  int compared = 0;
  for (int p = 0; p <= limits.p; ++p)
    for (int q = 1; q <= limits.q; ++q) {
      const ArimaIdentification one = ChooseArimaByLikelihood(x.data(), 100, {p, q, 0}, {p, q, 0});
      if (!one.ok()) continue;
      ++compared;
      EXPECT_LE(id.aicc, one.aicc) << p << q;
      if (int(id.model.ar.size()) == p && int(id.model.ma.size()) == q) {
        EXPECT_EQ(id.aicc, one.aicc);
      }
    }
  EXPECT_GT(compared, 1);
  EXPECT_GT(id.model.whiteNoiseVariance, 0);
  EXPECT_TRUE(HasRootsOutsideUnitCircle(id.model.ar));
  EXPECT_TRUE(HasRootsOutsideUnitCircle(id.model.ma));
}

// A doubly integrated series: the stationarity test asks for two differences whatever the limit,
// and from two differences on the model has no constant, so the forecasts do not bend off as a
// polynomial would. Three differences are never chosen, so starting from them is an error.
TEST(ArimaIdentification, ChoosesAtMostTwoDifferencesAndNoDriftAfterTwo) {
  const std::vector<double> steps = Simulate(41, 100, {}, {});
  std::vector<double> x(100);
  double slope = 0.5, level = 200;
  for (int t = 0; t < 100; ++t) x[t] = level += slope += steps[t];
  const ArimaIdentification id = ChooseArimaByLikelihood(x.data(), 100, {0, 0, 0}, {2, 2, 5});
  ASSERT_TRUE(id.ok()) << id.error;
  EXPECT_FALSE(id.white);
  EXPECT_EQ(id.model.d, 2);
  EXPECT_EQ(id.model.constant, 0);
  EXPECT_LE(id.model.ar.size() + id.model.ma.size(), 5u);
  const ArimaForecast f = ForecastArima(x.data(), 100, id.model, 0.05, 10);
  ASSERT_TRUE(f.ok()) << f.error;
  // No drift: at most the last slope carried on, with the AR part's momentum.
  const double lastSlope = x[99] - x[98];
  EXPECT_LT(std::fabs(f.forecasts[9] - (x[99] + 10 * lastSlope)), 10 * std::fabs(lastSlope) + 50);

  EXPECT_FALSE(ChooseArimaByLikelihood(x.data(), 100, {0, 0, 3}, {2, 2, 5}).ok());
  EXPECT_EQ(ChooseArimaByLikelihood(x.data(), 100, {0, 0, 0}, {2, 2, 1}).model.d, 1);
}

TEST(ArimaIdentification, DifferencesARandomWalkWhenNoStationaryOrderFits) {
  // A random walk with drift-free steps that are themselves MA(1): ARMA fits of the levels with
  // at most one coefficient leave trending residuals, differencing once does not.
  std::vector<double> steps = Simulate(21, 100, {}, {0.7});
  std::vector<double> x(steps.size());
  double level = 50;
  for (std::size_t t = 0; t < x.size(); ++t) x[t] = level += steps[t];
  const ArimaIdentification id = IdentifyArima(x.data(), 100, {0, 1, 0}, {0, 1, 2}, 0.05);
  ASSERT_TRUE(id.ok()) << id.error;
  EXPECT_EQ(id.model.d, 1);
  EXPECT_EQ(id.model.ma.size(), 1u);
}

}  // namespace
}  // namespace numkit

namespace numkit {
namespace {

// Whatever the series, an accepted model is usable: finite, stationary and invertible
// coefficients, a positive variance, and finite forecasts with widening limits.
TEST(ArimaIdentification, AcceptedModelsAreUsableAcrossKindsOfSeries) {
  std::mt19937 random(17);
  std::uniform_real_distribution<double> uniform(-0.85, 0.85);
  for (int s = 0; s < 24; ++s) {
    const std::vector<double> ar = s % 3 ? std::vector<double>{uniform(random)} : std::vector<double>{};
    const std::vector<double> ma = s % 2 ? std::vector<double>{uniform(random)} : std::vector<double>{};
    std::vector<double> x = Simulate(100 + s, 100, ar, ma);
    double level = 1000;
    if (s % 4 == 0)
      for (double& v : x) v = level += v;  // integrated
    for (const ArimaOrders start : {ArimaOrders{1, 0, 0}, ArimaOrders{0, 1, 0}}) {
      const ArimaIdentification id = IdentifyArima(x.data(), 100, start, {3, 3, 2}, 0.05);
      if (!id.ok()) {
        EXPECT_FALSE(id.error.empty());
        continue;
      }
      const ArimaModel& m = id.model;
      EXPECT_TRUE(HasRootsOutsideUnitCircle(m.ar)) << "series " << s;
      EXPECT_TRUE(HasRootsOutsideUnitCircle(m.ma)) << "series " << s;
      EXPECT_GT(m.whiteNoiseVariance, 0) << "series " << s;
      EXPECT_TRUE(std::isfinite(m.constant)) << "series " << s;
      const ArimaForecast f = ForecastSeasonalArima(x.data(), 100, m, 0, 0.05, 5);
      ASSERT_TRUE(f.ok()) << f.error;
      for (int h = 0; h < 5; ++h) {
        EXPECT_TRUE(std::isfinite(f.forecasts[h])) << "series " << s;
        if (h > 0) {
          EXPECT_GE(f.halfWidths[h], f.halfWidths[h - 1]) << "series " << s;
        }
      }
    }
  }
}

}  // namespace
}  // namespace numkit
