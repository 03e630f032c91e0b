#pragma once

#include <optional>
#include <vector>

// The manual scale of a chart's value axis.
struct AxisScale {
  double min = 0;
  double max = 0;
  int divisions = 0;  // major divisions; 0 leaves the axis' own
};

// Extends [low, high] to the finite values among values (others are missing); start from
// low = INFINITY, high = -INFINITY.
void ExtendToFiniteValues(const std::vector<double>& values, double& low, double& high);

// Widens [min, max] to whole steps of the power of ten below its span: 3..120 becomes 0..200.
// A span that is not positive or not finite, or a widened end that overflows, leaves both alone.
void WidenAxisRange(double& min, double& max);

// The scale for the finite values (others are missing): the widened range with one major division a
// step of the power of ten below the span; a single distinct value gets the power of ten below it
// on either side. None without finite values or when the span is not finite (values near
// +-DBL_MAX): the axis then stays as it was.
std::optional<AxisScale> ValueAxisScale(const std::vector<double>& values);
