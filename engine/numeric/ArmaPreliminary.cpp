/*
 * Computes method-of-moments starting values for an ARMA model from autocovariances c_0, c_1, ....
 * PreliminaryAr solves the extended Yule-Walker equations by LU decomposition.
 * PreliminaryMaEstimate filters the autocovariances through AR coefficients, such as
 * PreliminaryAr's result. It then solves Wilson's quadratic equations for the moving-average
 * factor with a GSL multiroot solver. Both switch GSL's abort-on-error handler off first, so every
 * failure comes back as a status code. Short input, a singular system or a failed solve gives
 * std::nullopt rather than an exception.
 */
#include "engine/numeric/ArmaPreliminary.h"

#include "engine/numeric/GslErrors.h"

#include <gsl/gsl_linalg.h>
#include <gsl/gsl_multiroots.h>

#include <cmath>
#include <memory>

namespace numkit {

std::optional<std::vector<double>> PreliminaryAr(const std::vector<double>& autocovariances, int p, int q) {
  UseGslStatusCodes();
  // With no AR part there is nothing to solve, so this succeeds even when the autocovariances are
  // empty.
  if (p == 0) return std::vector<double>{};
  // The largest lag used is q + p, for b at j = p, so lags 0..p+q must all be present.
  if (int(autocovariances.size()) <= p + q) return std::nullopt;
  // Autocovariances are even in the lag, so a negative lag reads its mirror: with q = 0, j = 1 and
  // i = 2 the lag -1 reads c_1.
  const auto c = [&](int lag) { return autocovariances[std::abs(lag)]; };
  std::vector<double> a(std::size_t(p) * p), b(p), x(p);
  for (int j = 1; j <= p; ++j) {
    b[j - 1] = c(q + j);
    // Row-major, as gsl_matrix_view_array expects. For p = 2, q = 1 the system is [c1 c0; c2 c1] x
    // = (c2, c3).
    for (int i = 1; i <= p; ++i) a[(j - 1) * p + (i - 1)] = c(q + j - i);
  }
  gsl_matrix_view av = gsl_matrix_view_array(a.data(), p, p);
  gsl_vector_view bv = gsl_vector_view_array(b.data(), p), xv = gsl_vector_view_array(x.data(), p);
  // The permutation is freed on every return below.
  std::unique_ptr<gsl_permutation, decltype(&gsl_permutation_free)> perm(gsl_permutation_alloc(p),
                                                                         gsl_permutation_free);
  int sign = 0;
  // The decomposition overwrites a in place, so afterwards a's diagonal holds the pivots of U.
  if (gsl_linalg_LU_decomp(&av.matrix, perm.get(), &sign) != GSL_SUCCESS) return std::nullopt;
  // A pivot this small against the largest entry means the equations do not fix the coefficients.
  double largest = 0, smallest = GSL_POSINF;
  for (int i = 0; i < p; ++i) {
    largest = std::max(largest, std::fabs(a[i * p + i]));
    smallest = std::min(smallest, std::fabs(a[i * p + i]));
  }
  // The negated test also rejects NaN pivots and an all-zero matrix, where largest and smallest
  // are both 0.
  if (!(smallest > 1e-12 * largest)) return std::nullopt;
  if (gsl_linalg_LU_solve(&av.matrix, perm.get(), &bv.vector, &xv.vector) != GSL_SUCCESS) return std::nullopt;
  for (double v : x)
    if (!std::isfinite(v)) return std::nullopt;
  return x;
}

namespace {

// Carries the targets c'_0..c'_q through the solver's void* context to WilsonEquations.
struct Covariances {
  std::vector<double> target;  // c'_0 .. c'_q
};

// Residual f_j = sum_i tau_i tau_{i+j} - c'_j for j = 0..q; q comes from the target size. For q =
// 1: f_0 = tau0^2 + tau1^2 - c'_0 and f_1 = tau0 tau1 - c'_1.
int WilsonEquations(const gsl_vector* tau, void* context, gsl_vector* f) {
  const auto& target = static_cast<const Covariances*>(context)->target;
  const int q = int(target.size()) - 1;
  for (int j = 0; j <= q; ++j) {
    double sum = 0;
    for (int i = 0; i + j <= q; ++i) sum += gsl_vector_get(tau, i) * gsl_vector_get(tau, i + j);
    gsl_vector_set(f, j, sum - target[j]);
  }
  return GSL_SUCCESS;
}

}  // namespace

std::optional<PreliminaryMa> PreliminaryMaEstimate(const std::vector<double>& autocovariances,
                                                   const std::vector<double>& ar, int q) {
  UseGslStatusCodes();
  const int p = int(ar.size());
  // The lag j + i - k below reaches at most q + p.
  if (int(autocovariances.size()) <= p + q) return std::nullopt;
  // Autocovariances of w_t = phi(B) x_t, with phi'_0 = -1 and phi'_i = phi_i.
  std::vector<double> coef(p + 1);
  coef[0] = -1;
  std::copy(ar.begin(), ar.end(), coef.begin() + 1);
  Covariances cov{std::vector<double>(q + 1, 0.0)};
  for (int j = 0; j <= q; ++j)
    for (int i = 0; i <= p; ++i)
      for (int k = 0; k <= p; ++k) cov.target[j] += coef[i] * coef[k] * autocovariances[std::abs(j + i - k)];
  // A non-positive or NaN variance of the filtered series has no real factor; the negated test
  // catches NaN.
  if (!(cov.target[0] > 0)) return std::nullopt;
  // With q = 0 there are no equations, and the white-noise variance is c'_0 itself.
  if (q == 0) return PreliminaryMa{{}, cov.target[0]};

  std::vector<double> start(q + 1, 0.0);
  start[0] = std::sqrt(cov.target[0]);
  gsl_vector_view x = gsl_vector_view_array(start.data(), q + 1);
  gsl_multiroot_function function{&WilsonEquations, std::size_t(q + 1), &cov};
  std::unique_ptr<gsl_multiroot_fsolver, decltype(&gsl_multiroot_fsolver_free)> solver(
      gsl_multiroot_fsolver_alloc(gsl_multiroot_fsolver_hybrids, q + 1), gsl_multiroot_fsolver_free);
  if (gsl_multiroot_fsolver_set(solver.get(), &function, &x.vector) != GSL_SUCCESS) return std::nullopt;
  int status = GSL_CONTINUE;
  // At most 200 iterations. The tolerance is scaled by c'_0, so the sum of absolute residuals is
  // judged relative to the series' units.
  for (int iteration = 0; iteration < 200 && status == GSL_CONTINUE; ++iteration) {
    if (gsl_multiroot_fsolver_iterate(solver.get()) != GSL_SUCCESS) return std::nullopt;
    status = gsl_multiroot_test_residual(solver.get()->f, 1e-9 * cov.target[0]);
  }
  if (status != GSL_SUCCESS) return std::nullopt;
  const gsl_vector* tau = gsl_multiroot_fsolver_root(solver.get());
  const double tau0 = gsl_vector_get(tau, 0);
  // tau0 divides every coefficient below.
  if (tau0 == 0) return std::nullopt;
  PreliminaryMa result;
  result.whiteNoiseVariance = tau0 * tau0;
  // theta_j = -tau_j / tau_0 gives the Box-Jenkins sign.
  for (int j = 1; j <= q; ++j) result.ma.push_back(-gsl_vector_get(tau, j) / tau0);
  return result;
}

}  // namespace numkit
