// Operations on the lag polynomials of ARMA models. Both polynomials are written the Box-Jenkins
// way, 1 - c1 B - ... - ck B^k: phi(B) for the autoregression and theta(B) for the moving average,
// so a moving-average coefficient here is the negative of the one in R or statsmodels.
#pragma once

#include <optional>
#include <vector>

namespace numkit {

// Weights psi_1..psi_count of x_t = sum psi_j a_{t-j} (psi_0 = 1) for phi(B) x_t = theta(B) a_t.
std::vector<double> PsiWeights(const std::vector<double>& ar, const std::vector<double>& ma, int count);

// The p + d coefficients c of phi(B)(1 - B)^d = 1 - c1 B - ... - c_{p+d} B^{p+d}.
std::vector<double> CombinedAr(const std::vector<double>& ar, int d);

// Maps any real vector onto the coefficients of a polynomial 1 - c1 B - ... with every root
// outside the unit circle: tanh gives partial autocorrelations, the Durbin-Levinson recursion the
// coefficients. Keeps the likelihood search inside the stationary and invertible region.
std::vector<double> FromUnconstrained(const std::vector<double>& u);

// The inverse of FromUnconstrained; none when a root lies on or inside the unit circle.
std::optional<std::vector<double>> ToUnconstrained(const std::vector<double>& coefficients);

// True when every root of 1 - c1 B - ... lies outside the unit circle.
bool HasRootsOutsideUnitCircle(const std::vector<double>& coefficients);

}  // namespace numkit
