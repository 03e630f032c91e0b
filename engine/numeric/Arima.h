// Box-Jenkins identification, estimation and forecasting of ARIMA(p, d, q) models, with the
// moving-average coefficients signed the Box-Jenkins way:
//   phi(B) (1 - B)^d x_t = constant + theta(B) a_t,
//   phi(B) = 1 - phi_1 B - ... - phi_p B^p,  theta(B) = 1 - theta_1 B - ... - theta_q B^q.
//
// Decisions where the published method leaves a choice:
// - Likelihood: the exact Gaussian likelihood of the differenced, mean-removed series (see
//   ArmaLikelihood.h), maximised over stationary and invertible coefficients; the white-noise
//   variance is its maximum-likelihood value S / n.
// - Forecast variance: the forecasting step takes the white-noise variance of the fit, as the
//   model stores it. The few values it is handed (p + q + d + 15) would give a noisy and, being
//   in-sample residuals, too small a variance.
// - Fitted values are one-step forecasts, so their probability limits have the one-lead
//   half-width z(1 - alpha/2) * sigma (psi_0 = 1), whatever the number of leads forecast.
#pragma once

#include <string>
#include <vector>

namespace numkit {

struct ArimaModel {
  int d = 0;
  std::vector<double> ar;  // phi_1 .. phi_p
  std::vector<double> ma;  // theta_1 .. theta_q
  double constant = 0;     // of the differenced series: (1 - sum phi) * its mean
  double whiteNoiseVariance = 0;
};

struct ArimaOrders {
  int p = 0, q = 0, d = 0;
};

struct ArimaIdentification {
  std::string error;  // empty on success
  ArimaModel model;   // on failure: the starting orders with zero coefficients
  // The whiteness test gives 1 - P, P being the chi-square distribution function at the
  // portmanteau statistic: the test's p-value, the larger the whiter the residuals.
  double significance = 0;       // 1 - P of the last orders the search tried
  bool white = true;             // false: the model was chosen without passing the whiteness test
  double modelSignificance = 0;  // 1 - P of the orders and estimates in model
  double logLikelihood = 0;      // of the differenced, mean-removed series at the estimates
  double aicc = 0;               // of the model chosen without passing the test; 0 otherwise

  bool ok() const { return error.empty(); }
};

// Searches the orders from `start` upward (q first, then p, then d, each up to its limit in
// `limits`) until the residuals of the preliminary estimates pass a portmanteau test at level
// alpha (1 - P >= alpha), then estimates the accepted model by maximum likelihood. When no orders
// pass, or the accepted ones cannot be estimated, the model is chosen by ChooseArimaByLikelihood
// from `start`. It is an error only when no orders can be estimated. Needs p + q > 0 at the start,
// starting orders within the limits, n >= limits.p + limits.q + limits.d + 21 and 0 < alpha < 1.
ArimaIdentification IdentifyArima(const double* x, int n, ArimaOrders start, ArimaOrders limits, double alpha,
                                  int maxIterations = 10000);

// The model a statistician would choose where no orders leave white residuals (`white` false): on
// the series differenced as often as a KPSS test asks (from lowest.d on, at most twice and at most
// limits.d times), the maximum-likelihood fit of the orders from lowest.p, lowest.q up to the limits,
// with at most five coefficients in all, that has the smallest AICc, refusing fits that are not
// stationary or not invertible; without a constant from two differences on, so that the forecasts
// carry no polynomial drift. An error when no orders can be estimated.
ArimaIdentification ChooseArimaByLikelihood(const double* x, int n, ArimaOrders lowest, ArimaOrders limits,
                                            int maxIterations = 10000);

// The order search of the ARIMA model: as IdentifyArima from `lowest` (lowest.p and lowest.q both 0:
// from AR(1) and from MA(1), keeping the search whose last orders whiten better, MA(1) on a tie),
// then, where no orders pass, ChooseArimaByLikelihood once from `lowest`.
ArimaIdentification SearchArimaOrders(const double* x, int n, ArimaOrders lowest, ArimaOrders limits, double alpha,
                                      int maxIterations = 10000);

struct ArimaForecast {
  std::string error;               // empty on success
  std::vector<double> forecasts;   // leads 1..L
  std::vector<double> halfWidths;  // of the two-sided 100(1 - alpha)% probability limits
  std::vector<double> combinedAr;  // the p + d coefficients of phi(B)(1 - B)^d

  bool ok() const { return error.empty(); }
};

// Forecasts L leads after x[0..m) by the difference equation, the innovations before the first
// p + d values taken as 0; half-widths z(1 - alpha/2) sigma sqrt(psi_0^2 + ... + psi_{h-1}^2).
// Needs m > p + d, L >= 1, 0 < alpha < 1 and a finite, non-negative white-noise variance.
ArimaForecast ForecastArima(const double* x, int m, const ArimaModel& model, double alpha, int leads);

// ForecastArima on the seasonal difference (lag `season`) of the n values of x, from its last
// min(n - season, p + q + d + 15) values, with the forecasts integrated back to levels; the
// half-widths stay those of the differenced series. season 0: no seasonal difference.
ArimaForecast ForecastSeasonalArima(const double* x, int n, const ArimaModel& model, int season, double alpha,
                                    int leads);

struct ArimaFitted {
  std::string error;           // empty on success
  int first = 0;               // position in x of the first fitted value: p + q + 15 + season
  std::vector<double> values;  // fitted levels of positions first..n-1 (none when n <= first)
  double halfWidth = 0;        // of every fitted value: the one-lead half-width

  bool ok() const { return error.empty(); }
};

// Rolling one-step forecasts: each position from `first` on is forecast one lead ahead from the
// p + q + 14 (seasonally differenced) values just before it, then integrated back to a level with
// the observed value one season earlier. An error when the series is no longer than its season.
ArimaFitted RollingOneStepForecasts(const double* x, int n, const ArimaModel& model, int season, double alpha);

}  // namespace numkit
