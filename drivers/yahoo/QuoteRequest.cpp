/*
 * Builds the quote request URL. The host and symbol are checked first, both dates are turned into
 * calendar fields with ole::ToDateTime, the six fields are formatted into the query, and the
 * symbol is percent-encoded.
 */
#include "drivers/yahoo/QuoteRequest.h"

#include "platform/oledate/OleDate.h"

#include <cstdio>

namespace {

bool HasControlCharacter(const std::string& text) {
  // Bytes below 0x20 and DEL are refused, which keeps line breaks out of the request.
  for (unsigned char c : text)
    if (c < 0x20 || c == 0x7F) return true;
  return false;
}

bool IsUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

}  // namespace

std::string PercentEncode(const std::string& text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if (IsUnreserved(c)) {
      out += char(c);
    } else {
      out += '%';
      // The high four bits come first: '&' (0x26) becomes "%26" and ' ' (0x20) becomes "%20".
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  return out;
}

std::optional<std::string> QuoteUrl(const std::string& host, const std::string& symbol, double start, double end,
                                    std::string* error) {
  auto fail = [&](const char* why) {
    if (error) *error = why;
    return std::nullopt;
  };
  if (host.rfind("http://", 0) != 0 || host.size() == 7 || HasControlCharacter(host) ||
      host.find_first_of(" ?#") != std::string::npos)
    return fail("no http:// quote host is set");
  if (symbol.empty() || HasControlCharacter(symbol)) return fail("the symbol is empty or holds a control character");
  const auto from = ole::ToDateTime(start), to = ole::ToDateTime(end);
  if (!from || !to) return fail("the date span has no calendar days");
  std::string base = host;
  while (base.back() == '/') base.pop_back();
  char query[128];
  std::snprintf(query, sizeof query, "/table.csv?a=%d&b=%d&c=%d&d=%d&e=%d&f=%d&s=", from->month, from->day, from->year,
                to->month, to->day, to->year);
  return base + query + PercentEncode(symbol) + "&y=0&g=d&ignore=.csv";
}
