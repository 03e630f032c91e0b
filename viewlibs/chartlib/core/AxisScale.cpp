#include "viewlibs/chartlib/core/AxisScale.h"

#include <cmath>

namespace {

// 10^floor(log10(span)) for a finite, positive span; 0 otherwise.
double PowerOfTenBelow(double span) {
  if (!std::isfinite(span) || span <= 0) return 0;
  return std::pow(10.0, std::floor(std::log10(span)));
}

}  // namespace

void WidenAxisRange(double& min, double& max) {
  const double s = PowerOfTenBelow(max - min);
  if (s == 0 || !std::isfinite(s)) return;
  const double wideMax = s * std::ceil(max / s), wideMin = s * std::floor(min / s);
  if (std::isfinite(wideMax) && std::isfinite(wideMin)) {
    max = wideMax;
    min = wideMin;
  }
}

void ExtendToFiniteValues(const std::vector<double>& values, double& low, double& high) {
  for (double v : values)
    if (std::isfinite(v)) {
      low = std::min(low, v);
      high = std::max(high, v);
    }
}

std::optional<AxisScale> ValueAxisScale(const std::vector<double>& values) {
  double min = INFINITY, max = -INFINITY;
  ExtendToFiniteValues(values, min, max);
  if (min == max) {
    // One distinct value: an axis kept from earlier data, or the default 0..1, would leave its
    // points out of sight, so the range spans a power of ten either side of it.
    const double half = min == 0 ? 1 : PowerOfTenBelow(std::fabs(min));
    min -= half;
    max += half;
  }
  if (!(min < max) || !std::isfinite(max - min)) return std::nullopt;
  WidenAxisRange(min, max);
  AxisScale scale{min, max, 0};
  const double d = PowerOfTenBelow(max - min);
  if (d != 0 && std::isfinite(d))
    scale.divisions = static_cast<int>(std::floor((max - min) / d + 1e-9));  // 0.8 / 0.1 is 7.99...
  return scale;
}
