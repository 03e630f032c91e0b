#pragma once

// Values in the data grid: fixed notation with four decimals ("0.0000"), as std::to_chars writes
// them (the exact binary value rounded), but about three times faster for the values a quote table
// holds, since the grid formats every visible cell again while it scrolls.

inline constexpr int kSheetValueSize = 400;  // the widest double in fixed notation

// Writes value into out (room for kSheetValueSize characters, not terminated); returns the length.
// The value must be finite.
int FormatSheetValue(double value, char* out);
