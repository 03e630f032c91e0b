// BSTR: UTF-16 text behind a 32-bit byte-length prefix, always terminated; a null BSTR reads as
// the empty text. Conversions to and from UTF-8 turn invalid input into U+FFFD.
#pragma once

#include "platform/com/ComTypes.h"

#include <string>
#include <string_view>
#include <utility>

namespace nvcom {

// A new BSTR holding text (a null text gives an empty BSTR); null when memory runs out.
NV_COM_API BSTR SysAllocString(const OLECHAR* text);
// A new BSTR of length units copied from text (left zeroed when text is null); may hold nulls.
NV_COM_API BSTR SysAllocStringLen(const OLECHAR* text, UINT length);
NV_COM_API void SysFreeString(BSTR text);
// Units (UTF-16) of text; 0 for null.
NV_COM_API UINT SysStringLen(BSTR text);

// UTF-16 of UTF-8 text; every ill-formed sequence (maximal subpart) becomes one U+FFFD.
NV_COM_API std::u16string Utf16FromUtf8(std::string_view text);
// UTF-8 of UTF-16 units; an unpaired surrogate becomes U+FFFD. Sized for 3 bytes per unit.
NV_COM_API std::string Utf8FromUtf16(std::u16string_view text);

// A new BSTR of UTF-8 text; null when memory runs out.
NV_COM_API BSTR BstrFromUtf8(std::string_view text);
// The UTF-8 text of a BSTR (empty for null).
NV_COM_API std::string Utf8FromBstr(BSTR text);

inline std::u16string_view View(BSTR text) { return {text ? text : u"", SysStringLen(text)}; }

// Owns one BSTR.
class Bstr {
 public:
  Bstr() = default;
  explicit Bstr(std::string_view utf8) : text_(BstrFromUtf8(utf8)) {}
  Bstr(const Bstr& other) : text_(other.text_ ? SysAllocStringLen(other.text_, SysStringLen(other.text_)) : nullptr) {}
  Bstr(Bstr&& other) noexcept : text_(std::exchange(other.text_, nullptr)) {}
  Bstr& operator=(Bstr other) noexcept {
    std::swap(text_, other.text_);
    return *this;
  }
  ~Bstr() { SysFreeString(text_); }

  BSTR get() const { return text_; }
  // Frees the held text and hands out the slot for a callee to fill.
  BSTR* Out() {
    SysFreeString(std::exchange(text_, nullptr));
    return &text_;
  }
  BSTR Detach() { return std::exchange(text_, nullptr); }
  std::string Utf8() const { return Utf8FromBstr(text_); }

 private:
  BSTR text_ = nullptr;
};

}  // namespace nvcom
