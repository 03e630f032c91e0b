// Missing-value marker and OLE date validity.
#pragma once

#include <limits>

// +infinity: marks a missing date or value.
constexpr double NoDate() { return std::numeric_limits<double>::infinity(); }

// True when -365000 < d < 365000 (days of an OLE date); false for +infinity and NaN.
constexpr bool IsValidDate(double d) { return d > -365000.0 && d < 365000.0; }
