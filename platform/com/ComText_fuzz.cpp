// Fuzzes GUID text parsing and text coercion: no input may crash, leak or break a round trip.
#include "platform/com/Guid.h"
#include "platform/com/Interfaces.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

using namespace nvcom;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (const auto guid = GuidFromText(text)) {
    if (GuidFromText(GuidToText(*guid)) != guid) std::abort();
  }
  const Variant source(text);
  for (VARTYPE vt : {VT_I2, VT_I4, VT_R4, VT_R8, VT_DATE, VT_BOOL}) {
    Variant value;
    if (FAILED(VariantChangeTypeEx(&value, &source, LOCALE_SYSTEM_DEFAULT, 0, vt))) continue;
    // What was read writes back as text that reads as the same value.
    Variant written, reread;
    if (FAILED(VariantChangeType(&written, &value, 0, VT_BSTR))) {
      if (vt == VT_DATE) continue;  // dates beyond the calendar have no text
      std::abort();
    }
    if (FAILED(VariantChangeType(&reread, &written, 0, vt))) std::abort();
    if (vt != VT_DATE && reread.Text() != written.Text()) std::abort();
  }
  // UTF-16 input too: the same bytes as units.
  std::u16string units(size / 2, u'\0');
  std::memcpy(units.data(), data, units.size() * sizeof(char16_t));
  const std::string utf8 = Utf8FromUtf16(units);
  if (utf8.size() > units.size() * 3) std::abort();
  if (Utf8FromUtf16(Utf16FromUtf8(utf8)) != utf8) std::abort();
  return 0;
}
