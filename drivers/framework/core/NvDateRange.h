// The date range of the table calls. A -infinity first bound or a +infinity last bound leaves that
// end of the range open: the call reaches every row on that side, and no bound for it goes into a
// statement (+infinity has no timestamp, and NULL would compare with nothing).
#pragma once

#include "common/NvUtil.h"

#include <limits>

inline bool NvIsOpenStart(double from) { return from == -std::numeric_limits<double>::infinity(); }
inline bool NvIsOpenEnd(double to) { return to == std::numeric_limits<double>::infinity(); }

// Whether SetDates (from, to) replaces every row by all the given dates: when both ends are open,
// or when real dates bound an empty table or one they hold whole. Otherwise it replaces only the
// rows of the range, by the given dates inside it.
inline bool NvSetsAllDates(double from, double to, bool empty, double first, double last) {
  if (NvIsOpenStart(from) || NvIsOpenEnd(to)) return NvIsOpenStart(from) && NvIsOpenEnd(to);
  return empty || !IsValidDate(from) || !IsValidDate(to) || (from <= first && to >= last);
}
