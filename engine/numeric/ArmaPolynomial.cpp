/*
 * Works with lag polynomials written 1 - c1 B - ...: it computes psi weights by recursion, folds
 * differences into the autoregression, and maps coefficients to and from unconstrained reals
 * through partial autocorrelations. ToUnconstrained runs the Durbin-Levinson recursion backwards
 * and fails at the first partial autocorrelation of magnitude one or more;
 * HasRootsOutsideUnitCircle uses it as its root test.
 */
#include "engine/numeric/ArmaPolynomial.h"

#include <cmath>

namespace numkit {

std::vector<double> PsiWeights(const std::vector<double>& ar, const std::vector<double>& ma, int count) {
  std::vector<double> psi(std::size_t(std::max(count, 0)) + 1, 0.0);
  psi[0] = 1;
  for (int j = 1; j <= count; ++j) {
    // psi_j = -theta_j + sum phi_i psi_{j-i}; for phi = 0.5, theta = 0.4 this gives psi_1 = 0.1
    // and psi_2 = 0.05.
    double v = j <= int(ma.size()) ? -ma[j - 1] : 0.0;
    for (int i = 1; i <= std::min<int>(j, int(ar.size())); ++i) v += ar[i - 1] * psi[j - i];
    psi[j] = v;
  }
  psi.erase(psi.begin());
  return psi;
}

std::vector<double> CombinedAr(const std::vector<double>& ar, int d) {
  // Polynomial in B with the constant first: 1, -phi1, ..., -phip; each (1 - B) shifts and subtracts.
  std::vector<double> poly(ar.size() + 1);
  poly[0] = 1;
  for (std::size_t i = 0; i < ar.size(); ++i) poly[i + 1] = -ar[i];
  for (int k = 0; k < d; ++k) {
    poly.push_back(0);
    // Running from the top keeps each poly[i - 1] unchanged until it is used: for phi = 0.5 and d
    // = 1, [1, -0.5, 0] becomes [1, -1.5, 0.5].
    for (std::size_t i = poly.size() - 1; i > 0; --i) poly[i] -= poly[i - 1];
  }
  std::vector<double> c(poly.size() - 1);
  for (std::size_t i = 0; i < c.size(); ++i) c[i] = -poly[i + 1];
  return c;
}

std::vector<double> FromUnconstrained(const std::vector<double>& u) {
  const std::size_t k = u.size();
  std::vector<double> c(k), previous(k);
  for (std::size_t j = 0; j < k; ++j) {
    const double r = std::tanh(u[j]);
    previous = c;
    c[j] = r;
    for (std::size_t i = 0; i < j; ++i) c[i] = previous[i] - r * previous[j - 1 - i];
  }
  return c;
}

std::optional<std::vector<double>> ToUnconstrained(const std::vector<double>& coefficients) {
  std::vector<double> c = coefficients, u(c.size());
  for (std::size_t j = c.size(); j-- > 0;) {
    const double r = c[j];
    if (!(std::fabs(r) < 1)) return std::nullopt;
    u[j] = std::atanh(r);
    std::vector<double> lower(j);
    // Example {0.5, 0.6}: r = 0.6 passes, but the lower coefficient becomes (0.5 + 0.3) / 0.64 =
    // 1.25, so the next step fails.
    for (std::size_t i = 0; i < j; ++i) lower[i] = (c[i] + r * c[j - 1 - i]) / (1 - r * r);
    std::copy(lower.begin(), lower.end(), c.begin());
  }
  return u;
}

bool HasRootsOutsideUnitCircle(const std::vector<double>& coefficients) {
  return ToUnconstrained(coefficients).has_value();
}

}  // namespace numkit
