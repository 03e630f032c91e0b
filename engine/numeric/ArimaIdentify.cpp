#include "engine/numeric/Arima.h"

#include "engine/numeric/ArmaLikelihood.h"
#include "engine/numeric/ArmaPreliminary.h"
#include "engine/numeric/Distributions.h"

#include <algorithm>
#include <cmath>
#include <optional>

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
// freedom. Returns the upper tail probability: the larger, the whiter the residuals.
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
  double mean = 0;
  for (double v : a) mean += v;
  mean /= m;
  for (double& v : a) v -= mean;
  const std::vector<double> c = Autocovariances(a, lags);
  if (!(c[0] > 0)) return 1;  // no residual at all: the model explains the series
  double sum = 0;
  for (int k = 1; k <= lags; ++k) sum += (c[k] / c[0]) * (c[k] / c[0]);
  return ChiSquareUpper((m - d) * sum, lags - p - q);
}

// Orders that left residuals short of white, with their preliminary estimates: the search keeps
// them in case no orders pass.
struct Candidate {
  double significance;
  int d;
  std::vector<double> ar, ma;
};

// Estimates the orders by maximum likelihood on the centred series, started from the preliminary
// estimates; false (with the reason in result.error) when the estimation fails.
bool Estimate(const std::vector<double>& centred, double mean, int d, const std::vector<double>& ar,
              const std::vector<double>& ma, int maxIterations, ArimaIdentification& result) {
  const ArmaFit fit = FitArmaMaximumLikelihood(centred.data(), int(centred.size()), ar, ma, maxIterations);
  if (!fit.ok()) return result.error = fit.error, false;
  ArimaModel& model = result.model;
  model.d = d;
  model.ar = fit.ar;
  model.ma = fit.ma;
  double sum = 0;
  for (double phi : fit.ar) sum += phi;
  model.constant = (1 - sum) * mean;
  model.whiteNoiseVariance = fit.sigma2;
  result.logLikelihood = fit.logLikelihood;
  result.error.clear();
  return true;
}

}  // namespace

ArimaIdentification IdentifyArima(const double* x, int n, ArimaOrders start, ArimaOrders limits, double alpha,
                                  int maxIterations) {
  ArimaIdentification result;
  result.model.d = start.d;
  result.model.ar.assign(std::max(start.p, 0), 0.0);
  result.model.ma.assign(std::max(start.q, 0), 0.0);
  if (start.p < 0 || start.q < 0 || start.d < 0 || start.p + start.q == 0)
    return result.error = "starting orders must be non-negative with p + q > 0", result;
  if (start.p > limits.p || start.q > limits.q || start.d > limits.d)
    return result.error = "starting orders exceed their limits", result;
  if (n < limits.p + limits.q + limits.d + 21)
    return result.error = "series of " + std::to_string(n) + " values is too short for the order search (needs " +
                          std::to_string(limits.p + limits.q + limits.d + 21) + ")",
           result;
  if (!(alpha > 0 && alpha < 1)) return result.error = "significance level must lie between 0 and 1", result;
  for (int t = 0; t < n; ++t)
    if (!std::isfinite(x[t])) return result.error = "series holds a value that is not finite", result;

  std::vector<double> series(x, x + n);
  for (int k = 0; k < start.d; ++k) DifferenceOnce(series);
  int p = start.p, q = start.q, d = start.d;
  // Per difference order tried: the centred series and its mean, for estimating a kept candidate.
  std::vector<std::vector<double>> centredByD(limits.d + 1);
  std::vector<double> meanByD(limits.d + 1, 0.0);
  std::vector<Candidate> candidates;
  for (;;) {
    double mean = 0;
    for (double v : series) mean += v;
    mean /= double(series.size());
    std::vector<double>& centred = centredByD[d];
    centred = series;
    for (double& v : centred) v -= mean;
    meanByD[d] = mean;
    const std::vector<double> c = Autocovariances(centred, limits.p + limits.q);
    for (;;) {
      // The extended Yule-Walker equations start at lag q + 1, so a new q needs new AR estimates too.
      const std::optional<std::vector<double>> ar = PreliminaryAr(c, p, q);
      std::optional<PreliminaryMa> ma;
      if (ar) ma = PreliminaryMaEstimate(c, *ar, q);
      if (ar && ma) {
        result.significance = WhitenessSignificance(centred, *ar, ma->ma, d);
        if (result.significance >= alpha) {
          result.modelSignificance = result.significance;
          Estimate(centred, mean, d, *ar, ma->ma, maxIterations, result);
          return result;
        }
        candidates.push_back({result.significance, d, *ar, ma->ma});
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

  // No orders pass: a forecast from the orders closest to passing still beats none at all, so they
  // are estimated as accepted ones would be, the next closest where the estimation fails.
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const Candidate& a, const Candidate& b) { return a.significance > b.significance; });
  for (const Candidate& candidate : candidates) {
    if (Estimate(centredByD[candidate.d], meanByD[candidate.d], candidate.d, candidate.ar, candidate.ma, maxIterations,
                 result)) {
      result.white = false;
      result.modelSignificance = candidate.significance;
      return result;
    }
  }
  return result.error = "no model orders within the limits leave white residuals", result;
}

}  // namespace numkit
