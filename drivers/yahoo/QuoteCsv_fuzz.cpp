// The quote body and date readers on arbitrary bytes: whatever the network sends.
#include "drivers/yahoo/QuoteCsv.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (const auto date = ReadQuoteDate(text); date && !(std::fabs(*date) < 365000)) std::abort();
  std::string reason;
  if (const auto body = ReadQuoteBody(text, &reason))
    for (const QuoteRow& row : body->rows)
      if (row.values.size() != body->columns.size() || std::isnan(row.date)) std::abort();
  return 0;
}
