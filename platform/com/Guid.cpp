/*
 * Converts GUIDs to and from the 38-character braced text. GuidToText formats the fields with
 * snprintf. GuidFromText first checks the length, the braces and the four dash positions, then
 * reads each field at a fixed offset with ReadHex and rejects any non-hex digit. CLSIDFromString
 * wraps the parser in HRESULT results.
 */
#include "platform/com/Guid.h"

#include <cstdio>

namespace nvcom {

std::string GuidToText(REFGUID g) {
  // 38 characters of braced text plus the terminating NUL.
  char text[39];
  std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.Data1, g.Data2, g.Data3,
                g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
  return text;
}

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads `digits` hex digits at text[at]; false when one is not a hex digit.
bool ReadHex(std::string_view text, size_t at, int digits, uint64_t* value) {
  *value = 0;
  for (int i = 0; i < digits; ++i) {
    const int d = HexDigit(text[at + static_cast<size_t>(i)]);
    if (d < 0) return false;
    *value = *value << 4 | static_cast<uint64_t>(d);
  }
  return true;
}

}  // namespace

std::optional<GUID> GuidFromText(std::string_view text) {
  if (text.size() != 38 || text.front() != '{' || text.back() != '}') return std::nullopt;
  // The dashes follow groups of 8, 4, 4 and 4 digits: 1 + 8 = 9, 9 + 1 + 4 = 14, then 19 and 24.
  for (size_t dash : {9u, 14u, 19u, 24u}) {
    if (text[dash] != '-') return std::nullopt;
  }
  GUID g{};
  uint64_t v = 0;
  if (!ReadHex(text, 1, 8, &v)) return std::nullopt;
  g.Data1 = static_cast<uint32_t>(v);
  if (!ReadHex(text, 10, 4, &v)) return std::nullopt;
  g.Data2 = static_cast<uint16_t>(v);
  if (!ReadHex(text, 15, 4, &v)) return std::nullopt;
  g.Data3 = static_cast<uint16_t>(v);
  // The first two Data4 bytes sit before the dash at 24, and the other six run from 25 to 35 in
  // steps of two.
  const size_t byteAt[8] = {20, 22, 25, 27, 29, 31, 33, 35};
  for (int i = 0; i < 8; ++i) {
    if (!ReadHex(text, byteAt[i], 2, &v)) return std::nullopt;
    g.Data4[i] = static_cast<uint8_t>(v);
  }
  return g;
}

HRESULT CLSIDFromString(const char* text, CLSID* clsid) {
  if (!clsid) return E_POINTER;
  const auto g = text ? GuidFromText(text) : std::nullopt;
  *clsid = g.value_or(GUID_NULL);
  return g ? S_OK : CO_E_CLASSSTRING;
}

}  // namespace nvcom
