#pragma once

#include <optional>
#include <string>

// Dates in the data grid's first column: "d mmm yyyy", followed by " h:mm" for intraday tables
// ("5 Jan 2000", "5 Jan 2000 9:30"). Empty for a date that does not convert.
std::string FormatSheetDate(double date, bool intraday);
// The same into out (room for kSheetDateSize characters, not terminated); returns the length, 0 for
// a date that does not convert. The grid formats every visible date this way, without allocating.
inline constexpr int kSheetDateSize = 24;
int FormatSheetDate(double date, bool intraday, char* out);

// Reads a date typed into the grid: the form above (month names in English, any case, an optional
// time "h:mm" or "h:mm:ss"), or ISO "yyyy-mm-dd[ hh:mm[:ss]]". Nothing when the text is no date.
std::optional<double> ParseSheetDate(const std::string& text);
