// The date range [from, to] of the table calls. A range holds the rows dated from its first bound to
// its last, both included, and no other row: a call on a range never reads, writes or deletes a row
// dated outside it.
//
// Dates of the calendar are those that convert to a timestamp (1 January 100 to 31 December 9999).
// A bound beyond the calendar leaves that end of the range open (-infinity and +infinity among such
// bounds); a statement that carries it takes it clamped to the calendar. Rows dated outside the
// calendar (year 10000, "infinity" or BC dates that other programs wrote, or no date at all) belong
// to no range: the drivers skip them.
#pragma once

#include "platform/oledate/OleDate.h"

#include <algorithm>
#include <cmath>
#include <optional>

struct NvDateRange {
  double from;
  double to;

  // The bounds a statement carries: clamped to the calendar.
  double First() const { return std::max(from, ole::kMinDate); }
  double Last() const { return std::min(to, ole::kMaxDate); }
  // False when the range holds no date of the calendar (both bounds beyond one of its ends).
  bool HoldsDates() const { return First() <= Last(); }
  // A date a row may carry: a date of the calendar within the range.
  bool Contains(double date) const { return date >= First() && date <= Last(); }
};

// The range of a call; nothing (the call is refused) for a NaN bound or a first bound after the last.
inline std::optional<NvDateRange> NvRangeOf(double from, double to) {
  if (std::isnan(from) || std::isnan(to) || from > to) return std::nullopt;
  return NvDateRange{from, to};
}

// The whole calendar: every row a driver shows.
inline constexpr NvDateRange kNvCalendar{ole::kMinDate, ole::kMaxDate};
