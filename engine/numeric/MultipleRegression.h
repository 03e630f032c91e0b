// Multiple linear regression from corrected sums of squares and cross-products.
#pragma once

#include "engine/numeric/Matrix.h"

#include <array>
#include <string>
#include <vector>

namespace numkit {

// Positions in the analysis-of-variance table.
enum AnovaEntry {
  kDfRegression,
  kDfError,
  kDfTotal,
  kSsRegression,
  kSsError,
  kSsTotal,
  kMsRegression,
  kMsError,
  kFStatistic,
  kPValue,
  kRSquaredPercent,
  kResidualStdDev,
  kCoefficientOfVariationPercent,  // 100 s / |mean of y|; NaN when that mean is 0
  kPrecision,                      // reciprocal condition number of the regressors' unit-diagonal matrix, in (0, 1]
  kAnovaSize
};

struct CoefficientRecord {
  double estimate = 0, lower = 0, upper = 0, standardError = 0;
};

struct MultipleRegressionResult {
  std::string error;                            // empty on success
  std::vector<CoefficientRecord> coefficients;  // one per regressor, the intercept last
  std::array<double, kAnovaSize> anova{};
  // Inverse of the regressors' part of the matrix, lower triangle packed by rows: (i, j) at i(i+1)/2 + j.
  std::vector<double> inverse;

  bool ok() const { return error.empty(); }
};

// Regression of the last variable on the first m. matrix is (m+1) x (m+1) and holds the corrected
// sums of squares and cross-products, the dependent variable last; means holds the m + 1 means in
// the same order; n observations. Coefficients come with two-sided 100(1 - alpha)% limits; the
// intercept is mean(y) - sum b_j mean(x_j). Fails when n <= m + 1, alpha lies outside (0, 1), a
// regressor has no spread or the regressors are collinear.
MultipleRegressionResult MultipleRegression(const TSymmetricMatrix<double>& matrix, const double* means, int n, int m,
                                            double alpha);

}  // namespace numkit
