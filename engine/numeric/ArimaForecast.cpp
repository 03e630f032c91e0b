/*
 * Forecasts an ARIMA model by its difference equation on the combined polynomial phi(B)(1 - B)^d,
 * so differencing is folded into the coefficients and both input and forecasts are levels.
 * Innovations are first rebuilt over the given values, then the leads are forecast one after
 * another and their half-widths come from the psi weights.
 */
#include "engine/numeric/Arima.h"

#include "engine/numeric/ArmaPolynomial.h"
#include "engine/numeric/Distributions.h"

#include <cmath>

namespace numkit {

ArimaForecast ForecastArima(const double* x, int m, const ArimaModel& model, double alpha, int leads) {
  ArimaForecast result;
  const std::vector<double>& theta = model.ma;
  result.combinedAr = CombinedAr(model.ar, model.d);
  const std::vector<double>& c = result.combinedAr;
  const int order = int(c.size()), q = int(theta.size());
  if (model.d < 0) return result.error = "difference order must not be negative", result;
  if (m <= order) return result.error = "too few values for the model orders", result;
  if (leads < 1) return result.error = "at least one lead is needed", result;
  if (!(alpha > 0 && alpha < 1)) return result.error = "significance level must lie between 0 and 1", result;
  if (!(model.whiteNoiseVariance >= 0) || !std::isfinite(model.whiteNoiseVariance))
    return result.error = "white-noise variance must be a non-negative number", result;

  // Innovations before position `order` stay 0 because the equation lacks the earlier levels
  // there; the MA terms below read them as such.
  std::vector<double> level(x, x + m), a(m, 0.0);
  for (int t = order; t < m; ++t) {
    double v = level[t] - model.constant;
    for (int i = 1; i <= order; ++i) v -= c[i - 1] * level[t - i];
    for (int j = 1; j <= q && t - j >= 0; ++j) v += theta[j - 1] * a[t - j];
    a[t] = v;
  }
  for (int h = 1; h <= leads; ++h) {
    const int t = m + h - 1;
    double v = model.constant;
    for (int i = 1; i <= order; ++i) v += c[i - 1] * level[t - i];
    // Only MA lags j >= h reach innovations already rebuilt; later ones have expectation zero.
    // With q = 2, lead 1 uses a[m-1] and a[m-2], lead 2 only a[m-1], lead 3 none.
    for (int j = h; j <= q && t - j >= 0; ++j) v -= theta[j - 1] * a[t - j];  // innovations already seen
    level.push_back(v);
    result.forecasts.push_back(v);
  }
  const double z = NormalQuantile(1 - alpha / 2), sigma = std::sqrt(model.whiteNoiseVariance);
  const std::vector<double> psi = PsiWeights(c, theta, leads - 1);
  double sum = 1;
  // The half-width of lead h + 1 sums psi_0 = 1 through psi_h squared; only leads - 1 weights
  // exist, hence the guard on the last step.
  for (int h = 0; h < leads; ++h) {
    result.halfWidths.push_back(z * sigma * std::sqrt(sum));
    if (h < leads - 1) sum += psi[h] * psi[h];
  }
  for (double v : result.forecasts)
    if (!std::isfinite(v)) return result.error = "forecasts are not finite", result;
  return result;
}

}  // namespace numkit
