// Ordinary least squares of y on one x with an intercept, with confidence bands of the mean response.
#pragma once

#include <string>
#include <vector>

namespace numkit {

struct SimpleRegressionResult {
  std::string error;  // empty on success
  double slope = 0, intercept = 0;
  double slopeError = 0, interceptError = 0;  // standard errors
  double residualSumOfSquares = 0, totalSumOfSquares = 0;
  // Per prediction abscissa: the fitted value and the two-sided 100(1 - alpha)% band of the mean response.
  std::vector<double> fitted, lower, upper;

  bool ok() const { return error.empty(); }
  // True when the residuals vanish within rounding: the line goes through every point.
  bool exactFit() const;
};

// Fits y = slope * x + intercept over n points with s^2 = SSE / (n - 2); the band half-width at a is
// t(1 - alpha/2; n - 2) * s * sqrt(1/n + (a - mean x)^2 / Sxx). Fails for n <= 2, all x equal,
// alpha outside (0, 1) or values that are not finite. Sums are taken about the means, so dates near
// 45000 lose no digits.
SimpleRegressionResult SimpleRegression(const double* x, const double* y, int n, double alpha, const double* abscissas,
                                        int k);

}  // namespace numkit
