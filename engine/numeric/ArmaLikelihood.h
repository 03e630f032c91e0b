// Exact Gaussian likelihood of a zero-mean stationary ARMA series, and its maximisation.
//
// The likelihood is evaluated by the Kalman filter on the state-space form of the model, started
// from the exact stationary state covariance (the solution of the discrete Lyapunov equation), so
// no value is conditioned on and none is dropped. The innovation variance is concentrated out:
// sigma^2 = S / n with S the sum of squared standardised prediction errors, and
//   log L = -(n log(2 pi sigma^2) + sum log f_t + n) / 2,
// the value R's arima(method = "ML") reports for the same series and coefficients.
#pragma once

#include <string>
#include <vector>

namespace numkit {

struct ArmaLikelihood {
  bool ok = false;  // false when the model is not stationary or the series not finite
  double logLikelihood = 0;
  double sigma2 = 0;  // the concentrated (maximum-likelihood) innovation variance S / n
};

// Likelihood of w[0..n) under phi(B) w_t = theta(B) a_t, Box-Jenkins signs (see ArmaPolynomial.h).
ArmaLikelihood ExactArmaLikelihood(const double* w, int n, const std::vector<double>& ar,
                                   const std::vector<double>& ma);

struct ArmaFit {
  std::string error;  // empty on success
  std::vector<double> ar, ma;
  double sigma2 = 0;
  double logLikelihood = 0;
  int evaluations = 0;

  bool ok() const { return error.empty(); }
};

// Maximises the exact likelihood over stationary and invertible coefficients, starting from the
// given ones (pulled inside the region when they lie outside it). maxIterations bounds the
// minimiser's steps over all its restarts.
ArmaFit FitArmaMaximumLikelihood(const double* w, int n, const std::vector<double>& arStart,
                                 const std::vector<double>& maStart, int maxIterations = 10000);

}  // namespace numkit
