#include "drivers/quotesplus/NvQuotesPlusTable.h"

#include <algorithm>
#include <cstring>
#include <limits>

using namespace nvcom;

namespace {

constexpr double kMissing = std::numeric_limits<double>::infinity();

// Price object members.
constexpr DISPID kSymbolId = 1;
constexpr DISPID kSetting2Id = 2;
constexpr DISPID kSetting3Id = 3;
constexpr DISPID kCountId = 12;
constexpr DISPID kDateId = 10;

struct Column {
  const char* name;
  DISPID id;
};
constexpr Column kColumns[NvQuotesPlusTable::kNumColumns] = {{"Open", 4},  {"High", 6},   {"Low", 7},
                                                             {"Close", 5}, {"Volume", 8}, {"OI", 9}};

// The bars of one security, selected on the price object.
class Bars {
 public:
  Bars(COleDispatchDriver& price, const std::string& symbol) : price_(price) {
    price_.SetProperty(kSymbolId, symbol);
    price_.SetProperty(kSetting2Id, LONG(0));
    price_.SetProperty(kSetting3Id, LONG(0));
    price_.GetProperty(kCountId, VT_I4, &count_);
  }

  int Count() const { return count_; }
  double Date(int row) {
    double date = kMissing;
    price_.InvokeHelper(kDateId, DISPATCH_METHOD, VT_DATE, &date, BarIndex(row));
    return date;
  }
  // A single float or a 32-bit integer as a double; any other variant is the missing value.
  double Value(DISPID id, int row) {
    Variant value;
    price_.InvokeHelper(id, DISPATCH_METHOD, VT_VARIANT, &value, BarIndex(row));
    if (value.vt == VT_R4) return value.fltVal;
    if (value.vt == VT_I4) return value.lVal;
    return kMissing;
  }
  // The first row dated on or after from; -1 when from lies after the last bar.
  int RangeStart(double from) {
    const int row = Bisect([&](double date) { return date < from; });
    return row == count_ ? -1 : row;
  }
  // The last row dated on or before to; -1 when to lies before the first bar.
  int RangeEnd(double to) {
    return Bisect([&](double date) { return date <= to; }) - 1;
  }
  // The rows of [from, to], at most count of them: first and past-the-end (empty when first >= past).
  std::pair<int, int> Rows(double from, double to, int count) {
    const int first = RangeStart(from);
    if (first < 0 || count <= 0) return {0, 0};
    const int last = RangeEnd(to);
    return {first, std::max(first, std::min(last + 1, first + count))};
  }

 private:
  LONG BarIndex(int row) const { return LONG(row - count_ + 1); }
  // The first row whose date does not satisfy before (the rows are ascending), asking for log2(n) dates.
  template <class Before>
  int Bisect(Before before) {
    int low = 0, high = count_;
    while (low < high) {
      const int middle = low + (high - low) / 2;
      if (before(Date(middle)))
        low = middle + 1;
      else
        high = middle;
    }
    return low;
  }

  COleDispatchDriver& price_;
  LONG count_ = 0;
};

}  // namespace

const char* NvQuotesPlusTable::ColumnName(int index) {
  return index >= 0 && index < kNumColumns ? kColumns[index].name : nullptr;
}

DISPID NvQuotesPlusTable::ColumnId(const char* name) {
  for (const Column& column : kColumns)
    if (name && std::strcmp(name, column.name) == 0) return column.id;
  return 0;
}

double NvQuotesPlusTable::FirstDate(COleDispatchDriver& price) const {
  Bars bars(price, symbol_);
  return bars.Count() > 0 ? bars.Date(0) : kMissing;
}

double NvQuotesPlusTable::LastDate(COleDispatchDriver& price) const {
  Bars bars(price, symbol_);
  return bars.Count() > 0 ? bars.Date(bars.Count() - 1) : kMissing;
}

int NvQuotesPlusTable::NumRecords(COleDispatchDriver& price, double from, double to) const {
  Bars bars(price, symbol_);
  const int first = bars.RangeStart(from);
  return first < 0 ? 0 : std::max(0, bars.RangeEnd(to) - first + 1);
}

void NvQuotesPlusTable::GetDates(COleDispatchDriver& price, double from, double to, double* out, int count) const {
  Bars bars(price, symbol_);
  const auto [first, past] = bars.Rows(from, to, count);
  for (int row = first; row < past; ++row) *out++ = bars.Date(row);
}

void NvQuotesPlusTable::GetColumn(COleDispatchDriver& price, DISPID id, double from, double to, double* out,
                                  int count) const {
  Bars bars(price, symbol_);
  const auto [first, past] = bars.Rows(from, to, count);
  for (int row = first; row < past; ++row) *out++ = bars.Value(id, row);
}

double NvQuotesPlusTable::GetRecordDate(COleDispatchDriver& price, int row) const {
  Bars bars(price, symbol_);
  return row >= 0 && row < bars.Count() ? bars.Date(row) : kMissing;
}

int NvQuotesPlusTable::GetRecord(COleDispatchDriver& price, double date, double* out, int count) const {
  Bars bars(price, symbol_);
  const int row = bars.RangeStart(date);
  if (row < 0 || bars.Date(row) != date) return 0;
  for (int k = 0; k < std::min(count, kNumColumns); ++k) out[k] = bars.Value(kColumns[k].id, row);
  return 1;
}
