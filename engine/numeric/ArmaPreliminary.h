// Method-of-moments starting values for an ARMA(p, q) model from the autocovariances c_0, c_1, ...
// of a mean-removed series (Box-Jenkins signs, see ArmaPolynomial.h).
#pragma once

#include <optional>
#include <vector>

namespace numkit {

// Extended Yule-Walker: sum_i phi_i c_{|q + j - i|} = c_{q + j} for j = 1..p. Needs c up to lag
// p + q; none when the system is singular.
std::optional<std::vector<double>> PreliminaryAr(const std::vector<double>& autocovariances, int p, int q);

struct PreliminaryMa {
  std::vector<double> ma;
  double whiteNoiseVariance = 0;
};

// Wilson's factorisation: the autocovariances of phi(B) x_t are matched by those of theta(B) a_t,
// sum_i tau_i tau_{i+j} = c'_j for j = 0..q with theta_j = -tau_j / tau_0 and var(a) = tau_0^2,
// solved by Powell's hybrid method from tau = (sqrt(c'_0), 0, ...), which leads to the invertible
// factor. Needs c up to lag p + q; none when the equations have no solution found.
std::optional<PreliminaryMa> PreliminaryMaEstimate(const std::vector<double>& autocovariances,
                                                   const std::vector<double>& ar, int q);

}  // namespace numkit
