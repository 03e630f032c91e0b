/*
 * Inverts a symmetric matrix with a positive diagonal by scaling it to unit diagonal, inverting
 * that form by GSL's LU routines, and scaling the inverse back with the same factors. The
 * reciprocal 1-norm condition of the unit-diagonal form decides success, so any failure returns ok
 * false with no inverse.
 */
#include "engine/numeric/ScaledInverse.h"

#include "engine/numeric/GslErrors.h"

#include <gsl/gsl_linalg.h>
#include <gsl/gsl_permutation.h>

#include <cmath>
#include <memory>

namespace numkit {

namespace {

// The largest column sum of absolute values of the row-major n * n matrix m.
double OneNorm(const std::vector<double>& m, int n) {
  double best = 0;
  for (int c = 0; c < n; ++c) {
    double sum = 0;
    for (int r = 0; r < n; ++r) sum += std::fabs(m[r * n + c]);
    best = std::max(best, sum);
  }
  return best;
}

}  // namespace

ScaledInverse InvertScaled(const std::vector<double>& a, int n, double minReciprocalCondition) {
  UseGslStatusCodes();
  ScaledInverse result;
  // An empty matrix succeeds with an empty inverse and condition 1.
  if (n == 0) return result.ok = true, result.reciprocalCondition = 1, result;
  std::vector<double> scale(n);
  for (int i = 0; i < n; ++i) {
    const double d = a[i * n + i];
    // The negated test also rejects NaN.
    if (!(d > 0) || !std::isfinite(d)) return result;
    scale[i] = 1 / std::sqrt(d);
  }
  // unit[r][c] = a[r][c] / sqrt(a[r][r] a[c][c]): diagonals 4 and 9 with off-diagonal 3 give 3 / 6
  // = 0.5.
  std::vector<double> unit(std::size_t(n) * n);
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < n; ++c) unit[r * n + c] = a[r * n + c] * scale[r] * scale[c];

  // LU_decomp overwrites its matrix, so it works on a copy and unit stays intact for the norm.
  std::vector<double> lu = unit, inv(unit.size());
  gsl_matrix_view luView = gsl_matrix_view_array(lu.data(), n, n);
  gsl_matrix_view invView = gsl_matrix_view_array(inv.data(), n, n);
  std::unique_ptr<gsl_permutation, decltype(&gsl_permutation_free)> perm(gsl_permutation_alloc(n),
                                                                         gsl_permutation_free);
  int sign = 0;
  if (gsl_linalg_LU_decomp(&luView.matrix, perm.get(), &sign) != GSL_SUCCESS) return result;
  // A zero pivot would make LU_invert divide by zero.
  for (int i = 0; i < n; ++i)
    if (lu[i * n + i] == 0) return result;
  if (gsl_linalg_LU_invert(&luView.matrix, perm.get(), &invView.matrix) != GSL_SUCCESS) return result;
  result.reciprocalCondition = 1 / (OneNorm(unit, n) * OneNorm(inv, n));
  // Written negated so that a NaN condition fails too.
  if (!(result.reciprocalCondition >= minReciprocalCondition)) return result;

  // Since a = S^-1 U S^-1 with S = diag(scale), a^-1 = S U^-1 S.
  result.inverse.resize(inv.size());
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < n; ++c) result.inverse[r * n + c] = inv[r * n + c] * scale[r] * scale[c];
  result.ok = true;
  return result;
}

}  // namespace numkit
