#include "engine/numeric/ArmaLikelihood.h"

#include "engine/numeric/ArmaPolynomial.h"
#include "engine/numeric/GslErrors.h"

#include <gsl/gsl_linalg.h>
#include <gsl/gsl_multimin.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace numkit {

namespace {

// State-space form x_t = Z s_t, s_t = T s_{t-1} + R a_t with r = max(p, q + 1) states: T has phi in
// its first column and ones above the diagonal, R = (1, -theta_1, ..., -theta_{r-1}).
struct StateSpace {
  int r = 1;
  std::vector<double> phi, g;  // first column of T, and R; both of length r

  StateSpace(const std::vector<double>& ar, const std::vector<double>& ma)
      : r(int(std::max(ar.size(), ma.size() + 1))), phi(r, 0.0), g(r, 0.0) {
    std::copy(ar.begin(), ar.end(), phi.begin());
    g[0] = 1;
    for (std::size_t j = 0; j < ma.size(); ++j) g[j + 1] = -ma[j];
  }

  // next := T state.
  void PredictState(const std::vector<double>& state, std::vector<double>& next) const {
    for (int i = 0; i < r; ++i) next[i] = phi[i] * state[0] + (i + 1 < r ? state[i + 1] : 0.0);
  }

  // P := T P T' + R R' for an r x r row-major P; tp is scratch of the same size.
  void Predict(std::vector<double>& p, std::vector<double>& tp) const {
    for (int i = 0; i < r; ++i)
      for (int l = 0; l < r; ++l) tp[i * r + l] = phi[i] * p[l] + (i + 1 < r ? p[(i + 1) * r + l] : 0.0);
    for (int i = 0; i < r; ++i)
      for (int j = 0; j < r; ++j)
        p[i * r + j] = tp[i * r] * phi[j] + (j + 1 < r ? tp[i * r + j + 1] : 0.0) + g[i] * g[j];
  }

  // The stationary state covariance: P = T P T' + R R', solved for the upper triangle.
  bool StationaryCovariance(std::vector<double>& p) const {
    const int s = r * (r + 1) / 2;
    auto slot = [this](int i, int j) {
      if (i > j) std::swap(i, j);
      return i * r - i * (i - 1) / 2 + (j - i);
    };
    std::vector<double> a(std::size_t(s) * s, 0.0), b(s), x(s);
    // Row i of T: phi_i at column 0 and 1 at column i + 1.
    auto terms = [this](int i, int(&col)[2], double(&val)[2]) {
      col[0] = 0, val[0] = phi[i];
      col[1] = i + 1 < r ? i + 1 : -1, val[1] = 1;
    };
    for (int i = 0; i < r; ++i)
      for (int j = i; j < r; ++j) {
        const int row = slot(i, j);
        a[std::size_t(row) * s + row] += 1;
        b[row] = g[i] * g[j];
        int ci[2], cj[2];
        double vi[2], vj[2];
        terms(i, ci, vi);
        terms(j, cj, vj);
        for (int k = 0; k < 2; ++k)
          for (int l = 0; l < 2; ++l)
            if (ci[k] >= 0 && cj[l] >= 0 && vi[k] * vj[l] != 0)
              a[std::size_t(row) * s + slot(ci[k], cj[l])] -= vi[k] * vj[l];
      }
    gsl_matrix_view av = gsl_matrix_view_array(a.data(), s, s);
    gsl_vector_view bv = gsl_vector_view_array(b.data(), s), xv = gsl_vector_view_array(x.data(), s);
    std::unique_ptr<gsl_permutation, decltype(&gsl_permutation_free)> perm(gsl_permutation_alloc(s),
                                                                           gsl_permutation_free);
    int sign = 0;
    if (gsl_linalg_LU_decomp(&av.matrix, perm.get(), &sign) != GSL_SUCCESS) return false;
    if (gsl_linalg_LU_solve(&av.matrix, perm.get(), &bv.vector, &xv.vector) != GSL_SUCCESS) return false;
    p.assign(std::size_t(r) * r, 0.0);
    for (int i = 0; i < r; ++i)
      for (int j = 0; j < r; ++j) p[i * r + j] = x[slot(i, j)];
    return std::isfinite(p[0]) && p[0] > 0;
  }
};

// Below this the filtered state covariance is taken as zero.
constexpr double kSteadyState = 1e-13;

}  // namespace

ArmaLikelihood ExactArmaLikelihood(const double* w, int n, const std::vector<double>& ar,
                                   const std::vector<double>& ma) {
  UseGslStatusCodes();
  ArmaLikelihood result;
  if (n < 1 || !HasRootsOutsideUnitCircle(ar)) return result;
  const StateSpace model(ar, ma);
  const int r = model.r;
  std::vector<double> p, state(r, 0.0), next(r), column(r), scratch(std::size_t(r) * r);
  if (!model.StationaryCovariance(p)) return result;

  // The sum of log f_t is taken as the log of a running product, flushed before it can overflow.
  double sumLog = 0, product = 1, sumSquares = 0;
  for (int t = 0; t < n; ++t) {
    if (t > 0) {
      model.PredictState(state, next);
      state.swap(next);
      model.Predict(p, scratch);
    }
    const double f = p[0], v = w[t] - state[0];
    if (!(f > 0) || !std::isfinite(v)) return result;
    product *= f;
    if (product > 1e100) sumLog += std::log(product), product = 1;
    sumSquares += v * v / f;
    // Update with the observation: the gain is the first column of P over f.
    const double inverse = 1 / f;
    for (int i = 0; i < r; ++i) column[i] = p[i * r];
    for (int i = 0; i < r; ++i) state[i] += column[i] * v * inverse;
    // P stays symmetric positive semi-definite: update one triangle, mirror it, and let the
    // diagonal bound every element.
    double largest = 0;
    for (int i = 0; i < r; ++i) {
      const double scaled = column[i] * inverse;
      for (int j = i; j < r; ++j) p[i * r + j] = p[j * r + i] = p[i * r + j] - scaled * column[j];
      largest = std::max(largest, std::fabs(p[i * r + i]));
    }
    // Once the state is known exactly, every later prediction has f = 1 and gain R: the filter
    // becomes the plain ARMA recursion (within rounding of the innovations' unit variance).
    if (largest < kSteadyState) {
      for (++t; t < n; ++t) {
        model.PredictState(state, next);
        const double e = w[t] - next[0];
        if (!std::isfinite(e)) return result;
        sumSquares += e * e;
        for (int i = 0; i < r; ++i) state[i] = next[i] + model.g[i] * e;
      }
    }
  }
  sumLog += std::log(product);
  result.sigma2 = sumSquares / n;
  if (!(result.sigma2 > 0)) return result;
  result.logLikelihood = -0.5 * (n * std::log(2 * M_PI * result.sigma2) + sumLog + n);
  result.ok = true;
  return result;
}

namespace {

struct Objective {
  const double* w;
  int n, p, q;
  int evaluations = 0;

  void Split(const gsl_vector* u, std::vector<double>& ar, std::vector<double>& ma) const {
    std::vector<double> ua(p), um(q);
    for (int i = 0; i < p; ++i) ua[i] = gsl_vector_get(u, i);
    for (int j = 0; j < q; ++j) um[j] = gsl_vector_get(u, p + j);
    ar = FromUnconstrained(ua);
    ma = FromUnconstrained(um);
  }
};

double NegativeLogLikelihood(const gsl_vector* u, void* context) {
  auto* objective = static_cast<Objective*>(context);
  ++objective->evaluations;
  std::vector<double> ar, ma;
  objective->Split(u, ar, ma);
  const ArmaLikelihood l = ExactArmaLikelihood(objective->w, objective->n, ar, ma);
  return l.ok ? -l.logLikelihood : GSL_POSINF;
}

// Moves coefficients with a root on or inside the unit circle outward (c_i -> c_i rho^i) until
// every root lies outside; the preliminary estimates may fall on the wrong side.
std::vector<double> Unconstrained(std::vector<double> c) {
  for (int attempt = 0; attempt < 200; ++attempt) {
    if (auto u = ToUnconstrained(c)) {
      for (double& v : *u) v = std::clamp(v, -3.0, 3.0);  // |pacf| <= 0.995: room to move
      return *u;
    }
    double scale = 1;
    for (double& v : c) v *= (scale *= 0.95);
  }
  return std::vector<double>(c.size(), 0.0);
}

}  // namespace

ArmaFit FitArmaMaximumLikelihood(const double* w, int n, const std::vector<double>& arStart,
                                 const std::vector<double>& maStart, int maxIterations) {
  UseGslStatusCodes();
  ArmaFit fit;
  const int p = int(arStart.size()), q = int(maStart.size()), k = p + q;
  if (n <= k) return fit.error = "series too short for the model orders", fit;
  for (int t = 0; t < n; ++t)
    if (!std::isfinite(w[t])) return fit.error = "series holds a value that is not finite", fit;

  Objective objective{w, n, p, q};
  std::vector<double> start = Unconstrained(arStart), ma = Unconstrained(maStart);
  start.insert(start.end(), ma.begin(), ma.end());

  if (k > 0) {
    gsl_vector_view x = gsl_vector_view_array(start.data(), k);
    std::unique_ptr<gsl_vector, decltype(&gsl_vector_free)> step(gsl_vector_alloc(k), gsl_vector_free);
    std::unique_ptr<gsl_multimin_fminimizer, decltype(&gsl_multimin_fminimizer_free)> minimizer(
        gsl_multimin_fminimizer_alloc(gsl_multimin_fminimizer_nmsimplex2, k), gsl_multimin_fminimizer_free);
    gsl_multimin_function function{&NegativeLogLikelihood, std::size_t(k), &objective};
    // Restarting the simplex where it settled guards against a collapse away from the optimum.
    double previous = GSL_POSINF;
    int iterations = 0;
    for (int restart = 0; restart < 3 && iterations < maxIterations; ++restart) {
      gsl_vector_set_all(step.get(), restart == 0 ? 0.2 : 0.05);
      if (gsl_multimin_fminimizer_set(minimizer.get(), &function, &x.vector, step.get()) != GSL_SUCCESS)
        return fit.error = "likelihood cannot be evaluated at the starting values", fit;
      while (iterations++ < maxIterations) {
        if (gsl_multimin_fminimizer_iterate(minimizer.get()) != GSL_SUCCESS) break;
        if (gsl_multimin_test_size(gsl_multimin_fminimizer_size(minimizer.get()), 1e-5) == GSL_SUCCESS) break;
      }
      gsl_vector_memcpy(&x.vector, gsl_multimin_fminimizer_x(minimizer.get()));
      const double value = gsl_multimin_fminimizer_minimum(minimizer.get());
      if (previous - value < 1e-8) break;
      previous = value;
    }
  }
  std::vector<double> u(start);
  gsl_vector_view uv = gsl_vector_view_array(u.data(), k);
  objective.Split(&uv.vector, fit.ar, fit.ma);
  const ArmaLikelihood best = ExactArmaLikelihood(w, n, fit.ar, fit.ma);
  fit.evaluations = objective.evaluations;
  if (!best.ok) return fit.error = "likelihood cannot be evaluated", fit;
  fit.sigma2 = best.sigma2;
  fit.logLikelihood = best.logLikelihood;
  return fit;
}

}  // namespace numkit
