/*
 * Converts text to and from URL encoding, treating a line break as one unit, and computes the
 * buffer size that UrlEncode's result needs. UrlEncode and UrlEncodedLength walk the text with the
 * same branches, so a change to one must go into the other as well. The fuzz test traps when the
 * encoded size plus the terminator exceeds the computed length.
 */
#include "engine/html/UrlCode.h"

#include <cctype>

namespace {

// Taking unsigned char keeps isalnum defined for bytes above 127.
bool IsPlain(unsigned char c) { return std::isalnum(c) != 0; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  // A character that is not a hex digit counts 0, so "%zz" decodes to a zero byte.
  return 0;
}

// Length of the line break at position i (0 when none): CR LF and LF CR count as one.
std::size_t LineBreakAt(const std::string& text, std::size_t i) {
  const char c = text[i];
  if (c != '\r' && c != '\n') return 0;
  // Only two different break characters form a pair; "\r\r" and "\n\n" are each two breaks of
  // length 1.
  if (i + 1 < text.size() && (text[i + 1] == '\r' || text[i + 1] == '\n') && text[i + 1] != c) return 2;
  return 1;
}

}  // namespace

std::string UrlEncode(const std::string& text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (IsPlain(c)) {
      out += static_cast<char>(c);
    } else if (c == ' ') {
      out += '+';
    } else if (std::size_t length = LineBreakAt(text, i)) {
      // A break is always written LF CR. UrlDecode drops the decoded CR, so any break comes back
      // as a single LF.
      out += "%0A%0D";
      i += length - 1;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::size_t UrlEncodedLength(const std::string& text) {
  // Starts at 1 for the terminator.
  std::size_t length = 1;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (IsPlain(c) || c == ' ') {
      length += 1;
    } else if (std::size_t breakLength = LineBreakAt(text, i)) {
      length += 6;
      i += breakLength - 1;
    } else {
      length += 3;
    }
  }
  return length;
}

std::string UrlDecode(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '%' && i + 2 < text.size()) {
      c = static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
      if (c == '\r') continue;
    } else if (c == '+') {
      c = ' ';
    }
    out += c;
  }
  return out;
}
