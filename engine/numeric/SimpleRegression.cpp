/*
 * Fits a least-squares line from sums taken about the means, then derives standard errors and
 * mean-response bands at the requested abscissas. Invalid input is reported as a message in error,
 * with the rest of the result left at its defaults.
 */
#include "engine/numeric/SimpleRegression.h"

#include "engine/numeric/Distributions.h"

#include <cfloat>
#include <cmath>

namespace numkit {

// The tolerance is relative: with SST = 1, SSE must stay below about 2.2e-14. All y equal gives 0
// <= 0, which counts as exact.
bool SimpleRegressionResult::exactFit() const {
  return ok() && residualSumOfSquares <= 100 * DBL_EPSILON * totalSumOfSquares;
}

SimpleRegressionResult SimpleRegression(const double* x, const double* y, int n, double alpha, const double* abscissas,
                                        int k) {
  SimpleRegressionResult r;
  // The comma expression sets the message and returns r.
  if (n <= 2) return r.error = "simple regression needs at least 3 points", r;
  if (!(alpha > 0 && alpha < 1)) return r.error = "significance level must lie between 0 and 1", r;
  double meanX = 0, meanY = 0;
  for (int i = 0; i < n; ++i) {
    if (!std::isfinite(x[i]) || !std::isfinite(y[i])) return r.error = "points must be finite numbers", r;
    meanX += x[i];
    meanY += y[i];
  }
  meanX /= n;
  meanY /= n;
  double sxx = 0, sxy = 0, syy = 0;
  for (int i = 0; i < n; ++i) {
    const double dx = x[i] - meanX, dy = y[i] - meanY;
    sxx += dx * dx;
    sxy += dx * dy;
    syy += dy * dy;
  }
  // Also catches NaN sums.
  if (!(sxx > 0)) return r.error = "all abscissas are equal", r;

  r.slope = sxy / sxx;
  r.intercept = meanY - r.slope * meanX;
  double sse = 0;
  for (int i = 0; i < n; ++i) {
    // Residuals in centred form avoid the cancellation that the intercept would bring for large x.
    const double e = y[i] - meanY - r.slope * (x[i] - meanX);
    sse += e * e;
  }
  r.residualSumOfSquares = sse;
  r.totalSumOfSquares = syy;
  const double s = std::sqrt(sse / (n - 2));
  r.slopeError = s / std::sqrt(sxx);
  r.interceptError = s * std::sqrt(1.0 / n + meanX * meanX / sxx);

  // Uses the two-sided quantile with n - 2 degrees of freedom.
  const double t = StudentQuantile(1 - alpha / 2, n - 2);
  r.fitted.resize(k);
  r.lower.resize(k);
  r.upper.resize(k);
  // The band is narrowest at d = 0, where half = t s / sqrt(n). It widens with the squared
  // distance from mean x.
  for (int i = 0; i < k; ++i) {
    const double d = abscissas[i] - meanX;
    const double value = meanY + r.slope * d;
    const double half = t * s * std::sqrt(1.0 / n + d * d / sxx);
    r.fitted[i] = value;
    r.lower[i] = value - half;
    r.upper[i] = value + half;
  }
  return r;
}

}  // namespace numkit
