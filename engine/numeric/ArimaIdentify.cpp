#include "engine/numeric/Arima.h"

#include "engine/numeric/ArmaLikelihood.h"
#include "engine/numeric/ArmaPolynomial.h"
#include "engine/numeric/ArmaPreliminary.h"
#include "engine/numeric/Distributions.h"
#include "engine/numeric/Stationarity.h"
#include "engine/numeric/Statistics.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

namespace numkit {

namespace {

void DifferenceOnce(std::vector<double>& x) {
  for (std::size_t t = x.size(); t-- > 1;) x[t] -= x[t - 1];
  if (!x.empty()) x.erase(x.begin());
}

// Autocovariances c_0..c_maxLag of x about its mean, each lag sum divided by the length.
std::vector<double> Autocovariances(const std::vector<double>& centred, int maxLag) {
  const std::size_t m = centred.size();
  std::vector<double> c(maxLag + 1, 0.0);
  for (int k = 0; k <= maxLag && std::size_t(k) < m; ++k) {
    for (std::size_t t = 0; t + k < m; ++t) c[k] += centred[t] * centred[t + k];
    c[k] /= double(m);
  }
  return c;
}

// Portmanteau test of the residuals that the given coefficients leave in the centred series:
// Q = (m - d) sum_{k=1..K} r_k^2 with K = p + q + m/10, against chi-square with K - p - q degrees of
// freedom. Returns 1 - P, P being the chi-square distribution function at Q: the upper tail
// probability (the test's p-value), the larger the whiter the residuals.
double WhitenessSignificance(const std::vector<double>& x, const std::vector<double>& ar, const std::vector<double>& ma,
                             int d) {
  const int m = int(x.size()), p = int(ar.size()), q = int(ma.size());
  std::vector<double> a(m, 0.0);
  for (int t = std::max(p, q); t < m; ++t) {
    double v = x[t];
    for (int i = 1; i <= p; ++i) v -= ar[i - 1] * x[t - i];
    for (int j = 1; j <= q; ++j) v += ma[j - 1] * a[t - j];
    a[t] = v;
  }
  const int lags = p + q + m / 10;
  const double mean = Mean(a.data(), m);
  for (double& v : a) v -= mean;
  const std::vector<double> c = Autocovariances(a, lags);
  if (!(c[0] > 0)) return 1;  // no residual at all: the model explains the series
  double sum = 0;
  for (int k = 1; k <= lags; ++k) sum += (c[k] / c[0]) * (c[k] / c[0]);
  return ChiSquareUpper((m - d) * sum, lags - p - q);
}

// Puts the maximum-likelihood fit of the series differenced d times into result.model; the
// constant is that of the differenced series, whose mean was taken out before the fit.
void Keep(const ArmaFit& fit, double mean, int d, ArimaIdentification& result) {
  ArimaModel& model = result.model;
  model.d = d;
  model.ar = fit.ar;
  model.ma = fit.ma;
  double sum = 0;
  for (double phi : fit.ar) sum += phi;
  model.constant = (1 - sum) * mean;
  model.whiteNoiseVariance = fit.sigma2;
  result.logLikelihood = fit.logLikelihood;
}

// The fallback takes no more differences than this, as automatic order selection does: a third
// difference turns any constant into a growing polynomial.
constexpr int kMostFallbackDifferences = 2;
// Nor fits models of more than this many coefficients (p + q): they are slow to estimate and, on the
// hundred values it sees, rarely better.
constexpr int kLargestFallbackOrder = 5;
// See ChooseArimaByLikelihood; result holds what the caller's checks and search left in it.
ArimaIdentification ChooseOrders(const double* x, int n, ArimaOrders start, ArimaOrders limits, int maxIterations,
                                 ArimaIdentification result) {
  const int most = std::min(limits.d, kMostFallbackDifferences);
  if (start.d > most) return result.error = "more than two differences are asked for", result;
  std::vector<double> series(x, x + n);
  for (int k = 0; k < start.d; ++k) DifferenceOnce(series);
  const int d = KpssDifferences(series, start.d, most);

  const bool withMean = d < 2;
  const double mean = withMean ? Mean(series.data(), int(series.size())) : 0.0;
  std::vector<double> centred(series);
  for (double& v : centred) v -= mean;
  const std::vector<double> c = Autocovariances(centred, limits.p + limits.q);
  const int m = int(centred.size());
  double best = std::numeric_limits<double>::infinity();
  std::string lastError = "no model orders within the limits can be estimated";
  // Every order pair once, keeping the stationary and invertible fit of the smallest AICc.
  for (int p = start.p; p <= limits.p; ++p) {
    for (int q = start.q; q <= limits.q && p + q <= kLargestFallbackOrder; ++q) {
      if (p + q == 0) continue;
      const int k = p + q + (withMean ? 1 : 0) + 1;  // the variance counts as a parameter too
      if (m - k - 1 <= 0) continue;
      std::vector<double> ar(p, 0.0), ma(q, 0.0);
      if (const auto preliminaryAr = PreliminaryAr(c, p, q)) {
        ar = *preliminaryAr;
        if (const auto preliminaryMa = PreliminaryMaEstimate(c, ar, q)) ma = preliminaryMa->ma;
      }
      const ArmaFit fit = FitArmaMaximumLikelihood(centred.data(), m, ar, ma, maxIterations);
      if (!fit.ok()) {
        lastError = fit.error;
        continue;
      }
      if (!HasRootsOutsideUnitCircle(fit.ar) || !HasRootsOutsideUnitCircle(fit.ma)) continue;
      const double aicc = -2 * fit.logLikelihood + 2.0 * k + 2.0 * k * (k + 1) / (m - k - 1);
      if (!(aicc < best)) continue;
      best = aicc;
      Keep(fit, mean, d, result);
      result.aicc = aicc;
      result.modelSignificance = WhitenessSignificance(centred, fit.ar, fit.ma, d);
    }
  }
  if (std::isinf(best)) return result.error = lastError, result;
  result.error.clear();
  result.white = false;
  return result;
}

// The starting orders with zero coefficients: what a refused request leaves.
ArimaIdentification Unfitted(ArimaOrders start) {
  ArimaIdentification result;
  result.model.d = start.d;
  result.model.ar.assign(std::max(start.p, 0), 0.0);
  result.model.ma.assign(std::max(start.q, 0), 0.0);
  return result;
}

// Why the orders and series cannot be searched; empty when they can.
std::string Refusal(const double* x, int n, ArimaOrders start, ArimaOrders limits) {
  if (start.p < 0 || start.q < 0 || start.d < 0) return "starting orders must be non-negative";
  if (start.p > limits.p || start.q > limits.q || start.d > limits.d) return "starting orders exceed their limits";
  if (n < limits.p + limits.q + limits.d + 21)
    return "series of " + std::to_string(n) + " values is too short for the order search (needs " +
           std::to_string(limits.p + limits.q + limits.d + 21) + ")";
  for (int t = 0; t < n; ++t)
    if (!std::isfinite(x[t])) return "series holds a value that is not finite";
  return {};
}

enum class Fallback { kChooseByLikelihood, kNone };

// No orders pass, or the accepted ones cannot be estimated.
ArimaIdentification NoneAccepted(const double* x, int n, ArimaOrders start, ArimaOrders limits, int maxIterations,
                                 Fallback fallback, ArimaIdentification result) {
  if (fallback == Fallback::kChooseByLikelihood)
    return ChooseOrders(x, n, start, limits, maxIterations, std::move(result));
  result.error = "no model orders within the limits leave white residuals";
  result.white = false;
  return result;
}

// See IdentifyArima; with kNone, no orders passing is an error with `white` false.
ArimaIdentification Identify(const double* x, int n, ArimaOrders start, ArimaOrders limits, double alpha,
                             int maxIterations, Fallback fallback) {
  ArimaIdentification result = Unfitted(start);
  if (start.p + start.q == 0) return result.error = "starting orders must have p + q > 0", result;
  if (!(alpha > 0 && alpha < 1)) return result.error = "significance level must lie between 0 and 1", result;
  if (!(result.error = Refusal(x, n, start, limits)).empty()) return result;

  std::vector<double> series(x, x + n);
  for (int k = 0; k < start.d; ++k) DifferenceOnce(series);
  int p = start.p, q = start.q, d = start.d;
  for (;;) {
    const double mean = Mean(series.data(), int(series.size()));
    std::vector<double> centred(series);
    for (double& v : centred) v -= mean;
    const std::vector<double> c = Autocovariances(centred, limits.p + limits.q);
    for (;;) {
      // The extended Yule-Walker equations start at lag q + 1, so a new q needs new AR estimates too.
      const std::optional<std::vector<double>> ar = PreliminaryAr(c, p, q);
      std::optional<PreliminaryMa> ma;
      if (ar) ma = PreliminaryMaEstimate(c, *ar, q);
      if (ar && ma) {
        result.significance = WhitenessSignificance(centred, *ar, ma->ma, d);
        if (result.significance >= alpha) {
          // The accepted orders are estimated by maximum likelihood, started from the preliminary
          // estimates; where that fails the model is chosen as when no orders pass.
          const ArmaFit fit = FitArmaMaximumLikelihood(centred.data(), int(centred.size()), *ar, ma->ma, maxIterations);
          if (!fit.ok()) return NoneAccepted(x, n, start, limits, maxIterations, fallback, std::move(result));
          Keep(fit, mean, d, result);
          result.modelSignificance = result.significance;
          return result;
        }
      }
      if (q < limits.q) {
        ++q;
      } else if (p < limits.p) {
        q = start.q;
        ++p;
      } else {
        break;
      }
    }
    if (d == limits.d) break;
    p = start.p;
    q = start.q;
    ++d;
    DifferenceOnce(series);
  }

  return NoneAccepted(x, n, start, limits, maxIterations, fallback, std::move(result));
}

}  // namespace

ArimaIdentification IdentifyArima(const double* x, int n, ArimaOrders start, ArimaOrders limits, double alpha,
                                  int maxIterations) {
  return Identify(x, n, start, limits, alpha, maxIterations, Fallback::kChooseByLikelihood);
}

ArimaIdentification ChooseArimaByLikelihood(const double* x, int n, ArimaOrders lowest, ArimaOrders limits,
                                            int maxIterations) {
  ArimaIdentification result = Unfitted(lowest);
  if (!(result.error = Refusal(x, n, lowest, limits)).empty()) return result;
  return ChooseOrders(x, n, lowest, limits, maxIterations, std::move(result));
}

ArimaIdentification SearchArimaOrders(const double* x, int n, ArimaOrders lowest, ArimaOrders limits, double alpha,
                                      int maxIterations) {
  // The searches stop short of a fallback: where no start finds orders that pass, the model is
  // chosen once, over every order from the lowest up.
  auto search = [&](int p, int q) {
    return Identify(x, n, {p, q, lowest.d}, limits, alpha, maxIterations, Fallback::kNone);
  };
  ArimaIdentification found;
  if (lowest.p == 0 && lowest.q == 0) {
    // No starting order: the search starts from MA(1) when that whitens at least as well as AR(1).
    ArimaIdentification fromAr = search(1, 0), fromMa = search(0, 1);
    const bool takeMa = fromMa.ok() != fromAr.ok() ? fromMa.ok() : fromMa.significance >= fromAr.significance;
    found = takeMa ? std::move(fromMa) : std::move(fromAr);
  } else {
    found = search(lowest.p, lowest.q);
  }
  if (!found.ok() && !found.white) found = ChooseArimaByLikelihood(x, n, lowest, limits, maxIterations);
  return found;
}

}  // namespace numkit
