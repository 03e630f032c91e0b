// The quote service's CSV body: a header line "Date,<column>,..." and one line per day. The body
// comes from the network, so nothing in it is trusted: a line whose date cannot be read is skipped
// and counted, a field that is not a number stays missing, and a body that is not a quote table is
// refused as a whole with the reason.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct QuoteRow {
  double date = 0;
  std::vector<double> values;  // one per header column; +infinity where the line had no number
};

struct QuoteBody {
  std::vector<std::string> columns;  // the header's value columns, in order
  std::vector<QuoteRow> rows;        // in body order
  int skippedLines = 0;              // lines without a readable date
};

// Reads a body; nothing (with reason set) when it says the service has no data ("No data
// available", "No Prices in this date range"), holds no "Date,", or its header names no column,
// an empty, quoted or repeated one (without case, "Date" included). Lines end in "\n" with one optional "\r"; empty
// lines are ignored. A line with fewer fields than the header leaves the rest missing; extra fields are ignored.
std::optional<QuoteBody> ReadQuoteBody(std::string_view body, std::string* reason);

// A date (and optional time) written in the United States English conventions: "2000-01-03",
// "2000/01/03", "1/3/2000", "1/3/00", "3-Jan-00", "3-Jan-2000", each optionally followed by
// "HH:MM" or "HH:MM:SS". Two-digit years below 30 are 20xx, the others 19xx. Nothing otherwise,
// and nothing for a date outside the valid range (-365000, 365000).
std::optional<double> ReadQuoteDate(std::string_view text);

// The whole text as a number in the "C" locale (surrounding blanks allowed); nothing otherwise.
std::optional<double> ReadQuoteNumber(std::string_view text);
