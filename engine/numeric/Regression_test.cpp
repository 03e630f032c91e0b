/*
 * Checks the regression routines and distribution functions in two ways. First, against reference
 * values kept in fixture files under R function names. Second, against designed or seeded data
 * whose answer is known: exact lines, collinear regressors, a Hadamard design with planted
 * regressors, and repeated stepwise runs that count noise entries. Comparisons use a tolerance
 * relative to the expected value, with a floor of one.
 */
#include "engine/numeric/Distributions.h"
#include "engine/numeric/LaggedCorrelation.h"
#include "engine/numeric/MultipleRegression.h"
#include "engine/numeric/SimpleRegression.h"
#include "engine/numeric/Statistics.h"
#include "engine/numeric/Stepwise.h"
#include "engine/numeric/test/FixtureFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace numkit {
namespace {

void ExpectAllNear(const std::vector<double>& actual, const std::vector<double>& expected, double tolerance,
                   const char* what) {
  // ASSERT leaves only this helper, so the caller's later checks still run.
  ASSERT_EQ(actual.size(), expected.size()) << what;
  for (std::size_t i = 0; i < actual.size(); ++i)
    EXPECT_NEAR(actual[i], expected[i], tolerance * std::max(1.0, std::fabs(expected[i]))) << what << "[" << i << "]";
}

TEST(Distributions, EqualRsValues) {
  const FixtureFile r("distributions.txt");
  int checked = 0;
  // In each line the last value is the expected result and the earlier ones are the arguments.
  for (const auto& [key, v] : r.Lines()) {
    double ours = 0;
    if (key == "qt")
      ours = StudentQuantile(v[0], v[1]);
    else if (key == "qnorm")
      ours = NormalQuantile(v[0]);
    else if (key == "pf_upper")
      ours = FisherUpperTail(v[0], v[1], v[2]);
    else if (key == "pchisq_upper")
      ours = ChiSquareUpper(v[0], v[1]);
    else
      continue;
    // Keys not handled above are skipped; the count proves at least one line was recognised.
    ++checked;
    EXPECT_NEAR(ours, v.back(), 1e-12 * std::max(1.0, std::fabs(v.back()))) << key << " at " << v[0] << ", " << v[1];
  }
  EXPECT_GT(checked, 0);
}

TEST(SimpleRegression, EqualsRsLmAndConfidenceBands) {
  const FixtureFile r("regression.txt");
  const std::vector<double>&x = r["simple_x"], &y = r["simple_y"], &at = r["simple_at"];
  const SimpleRegressionResult fit =
      SimpleRegression(x.data(), y.data(), int(x.size()), r.Scalar("simple_alpha"), at.data(), int(at.size()));
  ASSERT_TRUE(fit.ok()) << fit.error;
  ExpectAllNear({fit.slope, fit.intercept}, r["simple_coef"], 1e-9, "coefficients");
  ExpectAllNear({fit.slopeError, fit.interceptError}, r["simple_se"], 1e-9, "standard errors");
  ExpectAllNear(fit.fitted, r["simple_fit"], 1e-9, "fitted");
  ExpectAllNear(fit.lower, r["simple_lwr"], 1e-9, "lower");
  ExpectAllNear(fit.upper, r["simple_upr"], 1e-9, "upper");
  EXPECT_FALSE(fit.exactFit());
}

TEST(SimpleRegression, ExactLineHasZeroWidthBands) {
  // A slope of 0.5 from 1.5 gives 1.5 + 0.5 * 3 = 3.0 at 45003, even with x near 45000.
  const double x[] = {45000, 45001, 45002}, y[] = {1.5, 2.0, 2.5}, at[] = {45003};
  const SimpleRegressionResult fit = SimpleRegression(x, y, 3, 0.05, at, 1);
  ASSERT_TRUE(fit.ok());
  EXPECT_TRUE(fit.exactFit());
  EXPECT_NEAR(fit.slope, 0.5, 1e-12);
  EXPECT_NEAR(fit.fitted[0], 3.0, 1e-9);
  // With no residual, the band around the fitted value has zero width.
  EXPECT_NEAR(fit.upper[0] - fit.lower[0], 0, 1e-9);
}

TEST(SimpleRegression, RefusesWhatItCannotFit) {
  const double x[] = {45000, 45001, 45002}, same[] = {45000, 45000, 45000}, y[] = {1, 2, 4};
  const double bad[] = {45000, NAN, 45002};
  // Two points leave no error degree of freedom.
  EXPECT_FALSE(SimpleRegression(x, y, 2, 0.05, x, 0).ok());     // two points
  EXPECT_FALSE(SimpleRegression(same, y, 3, 0.05, x, 0).ok());  // all dates equal
  EXPECT_FALSE(SimpleRegression(x, y, 3, 0.0, x, 0).ok());      // a confidence of 1
  EXPECT_FALSE(SimpleRegression(bad, y, 3, 0.05, x, 0).ok());
}

TEST(ShiftedCorrelation, PairsTheTargetWithTheRegressorsPast) {
  // b runs two periods past y, and y repeats b three periods later: y's last value is b[29 - 5].
  std::mt19937 random(1);
  std::normal_distribution<double> normal;
  std::vector<double> b(30);
  for (double& v : b) v = normal(random);
  // y = b[0..24], so y[24] = b[24] = b[29 - 5], and shift 5 pairs identical values.
  const std::vector<double> y(b.begin(), b.end() - 5);
  EXPECT_NEAR(ShiftedCorrelation(y.data(), int(y.size()), b.data(), int(b.size()), 5), 1, 1e-12);
  // Shift 2 pairs y with unrelated draws, so the correlation stays far from 1.
  EXPECT_LT(std::fabs(ShiftedCorrelation(y.data(), int(y.size()), b.data(), int(b.size()), 2)), 0.9);
  EXPECT_EQ(ShiftedCorrelation(y.data(), int(y.size()), b.data(), int(b.size()), -1), 0);
  // min(25, 30 - 29) = 1 pair.
  EXPECT_EQ(ShiftedCorrelation(y.data(), int(y.size()), b.data(), int(b.size()), 29), 0);  // one pair left
  // The window is the longest common stretch: all of y here.
  EXPECT_DOUBLE_EQ(ShiftedCorrelation(y.data(), int(y.size()), b.data(), int(b.size()), 5),
                   Correlation(y.data(), b.data(), int(y.size())));
}

// Corrected sums of squares and cross-products of the columns, and their means.
TSymmetricMatrix<double> CrossProducts(const std::vector<std::vector<double>>& columns, std::vector<double>& means) {
  // Every column is taken to have columns[0]'s length. Multiplying the sample covariance by n - 1
  // gives corrected sums, and only the lower triangle is written because TSymmetricMatrix keeps
  // one value per pair.
  const uint32_t k = uint32_t(columns.size());
  const int n = int(columns[0].size());
  TSymmetricMatrix<double> m(k);
  means.clear();
  for (uint32_t i = 0; i < k; ++i) {
    means.push_back(Mean(columns[i].data(), n));
    for (uint32_t j = 0; j <= i; ++j) m.At(i, j) = (n - 1) * Covariance(columns[i].data(), columns[j].data(), n);
  }
  return m;
}

TEST(MultipleRegression, EqualsRsLm) {
  const FixtureFile r("regression.txt");
  std::vector<double> means;
  const std::vector<double>& y = r["multi_y"];
  const TSymmetricMatrix<double> m = CrossProducts({r["multi_x1"], r["multi_x2"], r["multi_x3"], y}, means);
  // m = 3 regressors, with y last in the matrix and in the means.
  const MultipleRegressionResult fit = MultipleRegression(m, means.data(), int(y.size()), 3, 0.05);
  ASSERT_TRUE(fit.ok()) << fit.error;
  std::vector<double> estimate, se, lower, upper;
  for (const CoefficientRecord& c : fit.coefficients) {
    estimate.push_back(c.estimate);
    se.push_back(c.standardError);
    lower.push_back(c.lower);
    upper.push_back(c.upper);
  }
  ExpectAllNear(estimate, r["multi_estimate"], 1e-9, "estimate");
  ExpectAllNear(se, r["multi_se"], 1e-9, "standard error");
  ExpectAllNear(lower, r["multi_lower"], 1e-9, "lower");
  ExpectAllNear(upper, r["multi_upper"], 1e-9, "upper");
  const auto& a = fit.anova;
  ExpectAllNear({a[kSsRegression], a[kSsError], a[kSsTotal]}, r["multi_ss"], 1e-9, "sums of squares");
  ExpectAllNear({a[kFStatistic], a[kPValue]}, r["multi_f"], 1e-9, "F test");
  EXPECT_NEAR(a[kRSquaredPercent], r.Scalar("multi_r2"), 1e-9);
  EXPECT_NEAR(a[kResidualStdDev], r.Scalar("multi_sigma"), 1e-9);
  EXPECT_EQ(a[kDfRegression], 3);
  EXPECT_EQ(a[kDfError], double(y.size()) - 4);
  EXPECT_NEAR(a[kMsError], a[kSsError] / a[kDfError], 1e-12);
  EXPECT_GT(a[kPrecision], 0.01);
  ExpectAllNear(fit.inverse, r["multi_inverse"], 1e-9, "inverse");
}

TEST(MultipleRegression, RefusesCollinearOrTooFewObservations) {
  std::vector<double> means;
  const std::vector<double> x = {1, 2, 3, 4, 5, 6}, twice = {2, 4, 6, 8, 10, 12}, y = {1, 3, 2, 5, 4, 6};
  const TSymmetricMatrix<double> collinear = CrossProducts({x, twice, y}, means);
  // twice = 2x makes the regressors' block singular.
  EXPECT_FALSE(MultipleRegression(collinear, means.data(), 6, 2, 0.05).ok());
  const TSymmetricMatrix<double> single = CrossProducts({x, y}, means);
  EXPECT_TRUE(MultipleRegression(single, means.data(), 6, 1, 0.05).ok());
  EXPECT_FALSE(MultipleRegression(single, means.data(), 2, 1, 0.05).ok());  // no error degree of freedom
  // alpha = 1 lies outside (0, 1).
  EXPECT_FALSE(MultipleRegression(single, means.data(), 6, 1, 1.0).ok());
  // The 2 x 2 matrix needs m = 1.
  EXPECT_FALSE(MultipleRegression(single, means.data(), 6, 2, 0.05).ok());  // matrix too small for m
  TSymmetricMatrix<double> gap = single;
  // A NaN in the triangle fails AllFinite here and in the stepwise routine.
  gap.At(1, 0) = NAN;
  EXPECT_FALSE(MultipleRegression(gap, means.data(), 6, 1, 0.05).ok());
  EXPECT_FALSE(StepwiseSelection(gap, 6).ok());
}

// Columns of a 64 x 64 Sylvester-Hadamard matrix: mutually orthogonal contrasts of +-1.
std::vector<double> Walsh(int k) {
  std::vector<double> h(64);
  // The Sylvester-Hadamard entry is (-1)^popcount(t & k). Distinct k give orthogonal columns, and
  // every k != 0 column sums to zero.
  for (int t = 0; t < 64; ++t) h[t] = (__builtin_popcount(t & k) % 2) ? -1 : 1;
  return h;
}

TEST(StepwiseSelection, FindsThePlantedRegressorsAndNothingElse) {
  // Designed data: y depends on candidates 1 and 3 plus an error orthogonal to every candidate,
  // and candidates 0, 2 and 4 are orthogonal to y, so they explain nothing at all.
  std::vector<std::vector<double>> columns = {Walsh(1), Walsh(2), Walsh(3), Walsh(4), Walsh(5), {}};
  // k = 9 is not among 1..5, so this error is orthogonal to every candidate.
  const std::vector<double> error = Walsh(9);
  // y = 2 w1 - 1.5 w3 + 0.5 w9.
  for (int t = 0; t < 64; ++t) columns[5].push_back(2 * columns[1][t] - 1.5 * columns[3][t] + 0.5 * error[t]);
  std::vector<double> means;
  const StepwiseResult result = StepwiseSelection(CrossProducts(columns, means), 64);
  ASSERT_TRUE(result.ok()) << result.error;
  EXPECT_EQ(result.selected, (std::vector<bool>{false, true, false, true, false}));
  // Two steps: both planted candidates entered and none left.
  EXPECT_EQ(result.steps, 2);
  EXPECT_FALSE(result.stoppedByGuard);
}

TEST(StepwiseSelection, NoiseEntersAboutAsOftenAsTheLevelAllows) {
  // Forty seeded runs of three noise candidates each give 120 chances of a false entry.
  int planted = 0, noise = 0;
  const int runs = 40;
  for (unsigned seed = 1; seed <= runs; ++seed) {
    std::mt19937 random(seed);
    std::normal_distribution<double> normal;
    const int n = 60;
    std::vector<std::vector<double>> columns(6, std::vector<double>(n));
    for (int t = 0; t < n; ++t) {
      for (int j = 0; j < 5; ++j) columns[j][t] = normal(random);
      columns[5][t] = 2 * columns[1][t] - 1.5 * columns[3][t] + 0.5 * normal(random);
    }
    std::vector<double> means;
    const StepwiseResult result = StepwiseSelection(CrossProducts(columns, means), n);
    ASSERT_TRUE(result.ok()) << result.error;
    planted += result.selected[1] + result.selected[3];
    noise += result.selected[0] + result.selected[2] + result.selected[4];
  }
  // The planted effects are large against a noise standard deviation of 0.5, so every run must
  // pick both.
  EXPECT_EQ(planted, 2 * runs);
  EXPECT_LE(noise, 3 * runs / 8);  // about 5% expected; four times that would be a fault
}

TEST(StepwiseSelection, RemovesACandidateThatOthersMadeRedundant) {
  // x0 alone explains y best, but once x1 and x2 are in, x0 adds nothing and must go.
  std::mt19937 random(7);
  std::normal_distribution<double> normal;
  const int n = 50;
  std::vector<std::vector<double>> columns(4, std::vector<double>(n));
  for (int t = 0; t < n; ++t) {
    columns[1][t] = normal(random);
    columns[2][t] = normal(random);
    // x0 ≈ x1 + x2, so alone it tracks y but carries its own extra noise.
    columns[0][t] = columns[1][t] + columns[2][t] + 0.3 * normal(random);
    // y ≈ x1 + 2 x2, with noise small against both.
    columns[3][t] = columns[1][t] + 2 * columns[2][t] + 0.05 * normal(random);
  }
  std::vector<double> means;
  const StepwiseResult result = StepwiseSelection(CrossProducts(columns, means), n);
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(result.selected, (std::vector<bool>{false, true, true}));
  EXPECT_EQ(result.steps, 4);  // entered x0, then x1 and x2, removed x0
}

TEST(StepwiseSelection, NothingWhenNothingExplainsAndErrorsOnBadInput) {
  std::mt19937 random(3);
  std::normal_distribution<double> normal;
  std::vector<std::vector<double>> columns(3, std::vector<double>(40));
  for (auto& c : columns)
    for (double& v : c) v = normal(random);
  std::vector<double> means;
  const TSymmetricMatrix<double> m = CrossProducts(columns, means);
  const StepwiseResult none = StepwiseSelection(m, 40);
  ASSERT_TRUE(none.ok());
  EXPECT_EQ(none.selected, (std::vector<bool>{false, false}));
  // Two observations are too few for two candidates.
  EXPECT_FALSE(StepwiseSelection(m, 2).ok());
  EXPECT_FALSE(StepwiseSelection(m, 40, 0.2, 0.1).ok());
  // An empty matrix has no dependent variable.
  EXPECT_FALSE(StepwiseSelection(TSymmetricMatrix<double>(), 40).ok());
  // Stopping at the guard is reported through stoppedByGuard, and the result still counts as ok.
  const StepwiseResult guarded = StepwiseSelection(m, 40, 0.99, 0.995, 1);
  EXPECT_TRUE(guarded.ok());
  EXPECT_TRUE(guarded.stoppedByGuard);
}

}  // namespace
}  // namespace numkit
