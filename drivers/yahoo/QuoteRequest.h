// The quote request: "/table.csv" on the configured host with the date span and the symbol.
#pragma once

#include <optional>
#include <string>

// host (an "http://" base, optionally with a path) +
// "/table.csv?a=..&b=..&c=..&d=..&e=..&f=..&s=..&y=0&g=d&ignore=.csv" with a, b, c the month (1 to 12), day and year of
// start, d, e, f those of end, and the symbol percent-encoded. Nothing, with the reason, for a host that is not an
// http:// base, a symbol that is empty or holds a control character, or a date that has no calendar day.
std::optional<std::string> QuoteUrl(const std::string& host, const std::string& symbol, double start, double end,
                                    std::string* error);

// Every byte but letters, digits and "-._~" as %XX.
std::string PercentEncode(const std::string& text);
