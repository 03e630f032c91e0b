/*
 * Implements BSTR allocation and UTF-8/UTF-16 conversion. Each string is one malloc'd block
 * holding a 32-bit byte count, the UTF-16 units and a zero terminator unit. The BSTR points at the
 * units, and Prefix steps back one uint32_t to reach the count and the block start. Invalid input
 * is replaced with U+FFFD rather than rejected; BstrFromUtf8 and Utf8FromBstr chain the two steps.
 */
#include "platform/com/Bstr.h"

#include <cstdlib>
#include <cstring>

namespace nvcom {

namespace {

// Keeps the byte count plus the prefix and terminator within 32 bits, with the unit limit halved
// again.
constexpr UINT kMaxUnits = (0xFFFFFFFFu - sizeof(uint32_t) - sizeof(OLECHAR)) / sizeof(OLECHAR) / 2;

uint32_t* Prefix(BSTR text) { return reinterpret_cast<uint32_t*>(text) - 1; }

}  // namespace

BSTR SysAllocStringLen(const OLECHAR* text, UINT length) {
  // Oversized lengths return null, the same as a failed allocation.
  if (length > kMaxUnits) return nullptr;
  const size_t bytes = size_t{length} * sizeof(OLECHAR);
  auto* block = static_cast<uint32_t*>(std::malloc(sizeof(uint32_t) + bytes + sizeof(OLECHAR)));
  if (!block) return nullptr;
  *block = static_cast<uint32_t>(bytes);
  auto* units = reinterpret_cast<OLECHAR*>(block + 1);
  // Null text yields length zero units rather than no string.
  if (text) {
    std::memcpy(units, text, bytes);
  } else {
    std::memset(units, 0, bytes);
  }
  // The terminator sits past the counted length, in the extra unit allocated for it.
  units[length] = 0;
  return units;
}

BSTR SysAllocString(const OLECHAR* text) {
  // Counts units up to the first zero; a null text allocates an empty string rather than returning
  // null.
  return SysAllocStringLen(text, text ? static_cast<UINT>(std::char_traits<char16_t>::length(text)) : 0);
}

void SysFreeString(BSTR text) {
  // The block starts at the prefix, so that address is freed; null is ignored.
  if (text) std::free(Prefix(text));
}

UINT SysStringLen(BSTR text) { return text ? *Prefix(text) / sizeof(OLECHAR) : 0; }

std::u16string Utf16FromUtf8(std::string_view text) {
  std::u16string out;
  // No byte yields more than one unit (four bytes give a surrogate pair), so n units always
  // suffice.
  out.reserve(text.size());
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  size_t i = 0;
  while (i < n) {
    const unsigned lead = s[i];
    if (lead < 0x80) {
      out.push_back(static_cast<char16_t>(lead));
      ++i;
      continue;
    }
    // Length and the allowed range of the second byte (excludes overlongs, surrogates, > U+10FFFF).
    int length = 0;
    unsigned low = 0x80, high = 0xBF;
    // Leads C0, C1 and F5 and up, and stray continuation bytes, fall to length 0 and become one
    // U+FFFD each.
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      // E0 needs A0 or higher (no overlongs), ED at most 9F (no surrogates), F0 at least 90, and
      // F4 at most 8F (nothing above U+10FFFF).
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    }
    if (length == 0) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    // The lead keeps its low bits: 0x1F for two bytes, 0x0F for three, 0x07 for four.
    char32_t code = lead & (0xFF >> (length + 1));
    int taken = 1;
    // Stops at the end of the input or at the first byte that does not fit; that byte is not
    // consumed and is decoded afresh.
    for (; taken < length && i + taken < n; ++taken) {
      const unsigned c = s[i + taken];
      const bool fits = taken == 1 ? (c >= low && c <= high) : (c >= 0x80 && c <= 0xBF);
      if (!fits) break;
      code = code << 6 | (c & 0x3F);
    }
    i += static_cast<size_t>(taken);
    // E2 82 followed by 'A' takes two bytes, emits one U+FFFD, then decodes 'A'.
    if (taken < length) {
      out.push_back(0xFFFD);  // one replacement for the maximal valid prefix
    } else if (code >= 0x10000) {
      code -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(code));
    }
  }
  return out;
}

std::string Utf8FromUtf16(std::u16string_view text) {
  std::string out;
  // Each unit needs at most three bytes; a pair of units needs only four.
  out.reserve(text.size() * 3);
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t code = text[i];
    // Only a high surrogate followed by a low one combines; any lone surrogate becomes U+FFFD (EF
    // BF BD).
    if (code >= 0xD800 && code <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      code = 0x10000 + ((code - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (code >= 0xD800 && code <= 0xDFFF) {
      code = 0xFFFD;
    }
    if (code < 0x80) {
      out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
      out.push_back(static_cast<char>(0xC0 | code >> 6));
      out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | code >> 12));
      out.push_back(static_cast<char>(0x80 | (code >> 6 & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | code >> 18));
      out.push_back(static_cast<char>(0x80 | (code >> 12 & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (code >> 6 & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
  }
  return out;
}

BSTR BstrFromUtf8(std::string_view text) {
  const std::u16string units = Utf16FromUtf8(text);
  // Checked before the cast to UINT, so an oversized result returns null instead of a truncated
  // length.
  if (units.size() > kMaxUnits) return nullptr;
  return SysAllocStringLen(units.data(), static_cast<UINT>(units.size()));
}

std::string Utf8FromBstr(BSTR text) { return Utf8FromUtf16(View(text)); }

}  // namespace nvcom
