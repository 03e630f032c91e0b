// Confidence half-width of a value from its limits, shared by the history table and forecast matrix.
#pragma once

#include "engine/util/EngineValues.h"

// (upper - lower) / 2 when both limits are present and non-zero; otherwise the missing value.
inline double HalfWidth(double lower, double upper) {
  if (lower == NoValue() || upper == NoValue() || lower == 0.0 || upper == 0.0) return NoValue();
  return (upper - lower) / 2.0;
}
