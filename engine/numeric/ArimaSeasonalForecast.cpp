/*
 * Applies the ARIMA forecasts to a seasonally differenced series. ForecastSeasonalArima forecasts
 * the differences and integrates them back to levels, while RollingOneStepForecasts builds fitted
 * values by one-lead forecasts over a sliding window of differences. Both share SeasonalDifference
 * and call ForecastArima.
 */
#include "engine/numeric/Arima.h"

#include "engine/numeric/Seasonal.h"

#include <algorithm>

namespace numkit {

namespace {

// The series with its seasonal difference taken; the first `season` values stay levels.
std::vector<double> SeasonalDifference(const double* x, int n, int season) {
  std::vector<double> y(x, x + n);
  if (season > 0) Difference(y.data(), n, 1, season);
  return y;
}

}  // namespace

ArimaForecast ForecastSeasonalArima(const double* x, int n, const ArimaModel& model, int season, double alpha,
                                    int leads) {
  ArimaForecast result;
  if (!x || season < 0 || n <= season) return result.error = "series shorter than its season", result;
  std::vector<double> y = SeasonalDifference(x, n, season);
  const int available = n - season;
  // Only the last p + q + d + 15 differences are used, fewer for a short series; ARIMA(1,1,1) with
  // season 12 and n = 100 passes 18 of the 88 differences.
  const int m = std::min<int>(available, int(model.ar.size() + model.ma.size()) + model.d + 15);
  // Because m <= n - season, this window never reaches the first `season` values, which are still
  // levels.
  result = ForecastArima(y.data() + n - m, m, model, alpha, leads);
  if (!result.ok() || season == 0) return result;
  y.insert(y.end(), result.forecasts.begin(), result.forecasts.end());
  // Appending the forecasts lets Integrate rebuild levels for positions n onward, which then
  // replace the differenced forecasts; the half-widths are left as computed.
  Integrate(x, n, y.data(), int(y.size()), 1, season);
  std::copy(y.begin() + n, y.end(), result.forecasts.begin());
  return result;
}

ArimaFitted RollingOneStepForecasts(const double* x, int n, const ArimaModel& model, int season, double alpha) {
  ArimaFitted result;
  if (!x || season < 0 || n <= season) return result.error = "series shorter than its season", result;
  const int window = int(model.ar.size() + model.ma.size()) + 14;
  // Each window of `window` values ends just before t and must start past the undifferenced first
  // values; AR(1) with season 12 gives window 15 and first 28.
  result.first = window + 1 + season;
  const std::vector<double> y = SeasonalDifference(x, n, season);
  for (int t = result.first; t < n; ++t) {
    const ArimaForecast one = ForecastArima(y.data() + t - window, window, model, alpha, 1);
    // One failing window discards all fitted values gathered so far.
    if (!one.ok()) return result.values.clear(), result.error = one.error, result;
    // Every one-lead half-width is the same z times sigma, so the last one stands for all.
    result.halfWidth = one.halfWidths[0];
    result.values.push_back(one.forecasts[0] + (season > 0 ? x[t - season] : 0.0));
  }
  return result;
}

}  // namespace numkit
