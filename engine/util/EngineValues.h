// Missing-value and no-limit markers of the engine and the exact comparison used to find dates.
#pragma once

#include <climits>
#include <limits>

// The engine's marker for a missing value or date: +infinity (the same value as NoDate of the drivers).
constexpr double NoValue() { return std::numeric_limits<double>::infinity(); }

// Stands for "no upper limit" of counts.
constexpr int NoLimit() { return INT_MAX; }

// True when a and b compare equal, and also when they are unordered (a NaN is involved).
constexpr bool IsSameValue(double a, double b) { return !(a < b) && !(a > b); }
