/*
 * Fits a least-squares regression from corrected sums of squares and cross-products. It validates
 * sizes, counts, alpha and finiteness, then inverts the regressors' m x m block with InvertScaled
 * under a reciprocal-condition floor. From that inverse it forms b = Sxx^-1 Sxy, the regression
 * and error sums of squares, standard errors, t-based limits and the ANOVA table. Each failure
 * returns a default result whose only content is an error string.
 */
#include "engine/numeric/MultipleRegression.h"

#include "engine/numeric/Distributions.h"
#include "engine/numeric/ScaledInverse.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace numkit {

namespace {

// Below this the coefficients would carry fewer than about three correct digits.
constexpr double kMinReciprocalCondition = 1e-13;

}  // namespace

MultipleRegressionResult MultipleRegression(const TSymmetricMatrix<double>& matrix, const double* means, int n, int m,
                                            double alpha) {
  MultipleRegressionResult r;
  // The comma expression stores the message and then returns r.
  if (m < 0 || matrix.Rows != uint32_t(m + 1)) return r.error = "matrix size does not match the regressors", r;
  // dfe = n - m - 1 below must be at least 1.
  if (n <= m + 1) return r.error = "too few observations for the regressors", r;
  if (!(alpha > 0 && alpha < 1)) return r.error = "significance level must lie between 0 and 1", r;
  // Checks all m + 1 means, the dependent variable's included.
  if (!matrix.AllFinite() || !std::all_of(means, means + m + 1, [](double v) { return std::isfinite(v); }))
    return r.error = "matrix or means hold a value that is not finite", r;
  const int y = m;
  // The regressors' block is copied into a dense row-major array, leaving out the last row and
  // column, which belong to y.
  std::vector<double> sxx(std::size_t(m) * m);
  for (int i = 0; i < m; ++i)
    for (int j = 0; j < m; ++j) sxx[i * m + j] = matrix.At(i, j);
  const ScaledInverse inv = InvertScaled(sxx, m, kMinReciprocalCondition);
  if (!inv.ok) return r.error = "regressors are collinear or without spread", r;

  std::vector<double> b(m, 0.0);
  for (int i = 0; i < m; ++i)
    for (int j = 0; j < m; ++j) b[i] += inv.inverse[i * m + j] * matrix.At(j, y);
  double ssr = 0;
  // SSR = b · Sxy.
  for (int i = 0; i < m; ++i) ssr += b[i] * matrix.At(i, y);
  const double sst = matrix.At(y, y);
  // Near an exact fit, rounding can push SSR past SST; the clamp keeps sse, and so s, real.
  const double sse = std::max(0.0, sst - ssr);
  const double dfe = n - m - 1;
  const double mse = sse / dfe;
  const double s = std::sqrt(mse);
  // Two-sided limits: alpha = 0.05 takes the t quantile at 0.975 with dfe degrees of freedom.
  const double t = StudentQuantile(1 - alpha / 2, dfe);

  r.coefficients.resize(m + 1);
  // Var(intercept) = mse (1/n + xbar' Sxx^-1 xbar), accumulated over the loop below.
  double interceptVariance = 1.0 / n, intercept = means[y];
  for (int i = 0; i < m; ++i) {
    CoefficientRecord& c = r.coefficients[i];
    c.estimate = b[i];
    c.standardError = std::sqrt(mse * inv.inverse[i * m + i]);
    intercept -= b[i] * means[i];
    for (int j = 0; j < m; ++j) interceptVariance += means[i] * inv.inverse[i * m + j] * means[j];
  }
  r.coefficients[m].estimate = intercept;
  r.coefficients[m].standardError = std::sqrt(mse * interceptVariance);
  for (CoefficientRecord& c : r.coefficients) {
    c.lower = c.estimate - t * c.standardError;
    c.upper = c.estimate + t * c.standardError;
  }

  auto& a = r.anova;
  a[kDfRegression] = m;
  a[kDfError] = dfe;
  a[kDfTotal] = n - 1;
  a[kSsRegression] = ssr;
  a[kSsError] = sse;
  a[kSsTotal] = sst;
  a[kMsRegression] = m > 0 ? ssr / m : 0;
  a[kMsError] = mse;
  // With no regressors kMsRegression is 0, and a non-positive SSR would give F <= 0.
  if (m == 0 || ssr <= 0) {  // nothing explained: no evidence against the null model
    a[kFStatistic] = 0;
    a[kPValue] = 1;
  } else if (mse > 0) {
    a[kFStatistic] = a[kMsRegression] / mse;
    a[kPValue] = FisherUpperTail(a[kFStatistic], m, dfe);
  } else {  // an exact fit
    a[kFStatistic] = std::numeric_limits<double>::infinity();
    a[kPValue] = 0;
  }
  // sst = 0 means y has no spread, and R² is reported as 0.
  a[kRSquaredPercent] = sst > 0 ? 100 * ssr / sst : 0;
  a[kResidualStdDev] = s;
  a[kCoefficientOfVariationPercent] =
      means[y] != 0 ? 100 * s / std::fabs(means[y]) : std::numeric_limits<double>::quiet_NaN();
  a[kPrecision] = inv.reciprocalCondition;

  // m(m+1)/2 values, row i starting at i(i+1)/2.
  r.inverse.resize(std::size_t(m) * (m + 1) / 2);
  for (int i = 0; i < m; ++i)
    for (int j = 0; j <= i; ++j)
      r.inverse[std::size_t(i) * (i + 1) / 2 + j] = (inv.inverse[i * m + j] + inv.inverse[j * m + i]) / 2;
  return r;
}

}  // namespace numkit
