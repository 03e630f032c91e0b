// VariantChangeType: coercion among the kinds of the layer, with text in the "C" locale.
#include "platform/com/Interfaces.h"
#include "platform/com/VariantInternal.h"

#include "platform/oledate/OleDate.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace nvcom {

namespace {

bool IsNumberKind(VARTYPE vt) {
  return vt == VT_EMPTY || vt == VT_I2 || vt == VT_I4 || vt == VT_R4 || vt == VT_R8 || vt == VT_DATE || vt == VT_BOOL;
}

bool IsTargetKind(VARTYPE vt) {
  return IsNumberKind(vt) || vt == VT_BSTR || vt == VT_DISPATCH || vt == VT_UNKNOWN || vt == VT_ERROR || vt == VT_NULL;
}

double NumberOf(const VARIANT& v) {
  switch (v.vt) {
    case VT_I2:
    case VT_BOOL:
      return v.iVal;
    case VT_I4:
      return v.lVal;
    case VT_R4:
      return v.fltVal;
    case VT_R8:
    case VT_DATE:
      return v.dblVal;
    default:
      return 0.0;  // VT_EMPTY
  }
}

std::u16string_view Trim(std::u16string_view text) {
  auto space = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; };
  while (!text.empty() && space(text.front())) text.remove_prefix(1);
  while (!text.empty() && space(text.back())) text.remove_suffix(1);
  return text;
}

// ASCII text of the units, or nothing when a unit is not ASCII (no number or date uses any).
std::optional<std::string> Ascii(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char16_t c : text) {
    if (c >= 0x80) return std::nullopt;
    out.push_back(static_cast<char>(c));
  }
  return out;
}

// A number written in the "C" locale: an optional sign, digits, point, exponent, or inf / nan.
std::optional<double> ParseNumber(const std::string& text) {
  std::string_view s = text;
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty() || s.front() == '+') return std::nullopt;
  double value = 0;
  const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (end != s.data() + s.size()) return std::nullopt;
  if (error == std::errc::result_out_of_range) {
    // Too small reads as zero; too large as an infinity of its sign, which no kind accepts.
    const bool negative = s.front() == '-';
    const size_t exponent = s.find_first_of("eE");
    const std::string_view whole = s.substr(negative ? 1 : 0, s.find_first_of(".eE") - (negative ? 1 : 0));
    const bool tiny = exponent != std::string_view::npos ? s.substr(exponent + 1).starts_with('-')
                                                         : whole.find_first_not_of('0') == std::string_view::npos;
    if (tiny) return negative ? -0.0 : 0.0;
    return negative ? -HUGE_VAL : HUGE_VAL;
  }
  if (error != std::errc()) return std::nullopt;
  return value;
}

bool EqualsIgnoringCase(const std::string& a, const char* b) {
  size_t i = 0;
  for (; i < a.size() && b[i]; ++i) {
    char c = a[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != b[i]) return false;
  }
  return i == a.size() && !b[i];
}

struct TextValue {
  HRESULT hr = S_OK;
  double number = 0;
  bool outOfRange = false;  // read as a number too large for any kind
};

// The value of text for a numeric, date or boolean target.
TextValue ReadText(BSTR bstr, VARTYPE target) {
  const auto ascii = Ascii(Trim(View(bstr)));
  if (!ascii) return {DISP_E_TYPEMISMATCH};
  if (target == VT_BOOL) {
    if (EqualsIgnoringCase(*ascii, "true")) return {S_OK, 1.0};
    if (EqualsIgnoringCase(*ascii, "false")) return {S_OK, 0.0};
  }
  if (target == VT_DATE) {
    if (const auto date = ole::FromIsoText(*ascii)) return {S_OK, *date};
  }
  const auto number = ParseNumber(*ascii);
  if (!number) return {DISP_E_TYPEMISMATCH};
  return {S_OK, *number, std::isinf(*number) && ascii->find_first_of("iI") == std::string::npos};
}

template <class T>
std::string Digits(T value) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

// Rounds half to even and checks the range of an integer kind.
template <class T>
HRESULT ToInteger(double value, T* out) {
  if (std::isnan(value)) return DISP_E_OVERFLOW;
  const double rounded = std::nearbyint(value);
  if (rounded < static_cast<double>(std::numeric_limits<T>::min()) ||
      rounded > static_cast<double>(std::numeric_limits<T>::max())) {
    return DISP_E_OVERFLOW;
  }
  *out = static_cast<T>(rounded);
  return S_OK;
}

// Writes the number into result as the kind vt (a number kind other than VT_EMPTY).
HRESULT StoreNumber(double value, VARTYPE vt, VARIANT* result) {
  result->vt = vt;
  switch (vt) {
    case VT_I2:
      return ToInteger(value, &result->iVal);
    case VT_I4:
      return ToInteger(value, &result->lVal);
    case VT_R4:
      if (std::isfinite(value) && std::fabs(value) > FLT_MAX) return DISP_E_OVERFLOW;
      result->fltVal = static_cast<float>(value);
      return S_OK;
    case VT_R8:
    case VT_DATE:
      result->dblVal = value;
      return S_OK;
    case VT_BOOL:
      result->boolVal = value != 0.0 ? VARIANT_TRUE : VARIANT_FALSE;
      return S_OK;
    default:
      return DISP_E_BADVARTYPE;
  }
}

std::optional<std::string> TextOf(const VARIANT& v) {
  switch (v.vt) {
    case VT_EMPTY:
      return std::string();
    case VT_I2:
      return Digits(v.iVal);
    case VT_I4:
      return Digits(v.lVal);
    case VT_R4:
      return Digits(v.fltVal);
    case VT_R8:
      return Digits(v.dblVal);
    case VT_BOOL:
      return std::string(v.boolVal ? "True" : "False");
    case VT_DATE: {
      std::string text = ole::ToIsoText(v.date);
      if (text.empty()) return std::nullopt;
      return text;
    }
    default:
      return std::nullopt;
  }
}

// The coerced value of src (by value) as the kind vt into result, which holds nothing.
HRESULT Coerce(const VARIANT& src, VARTYPE vt, VARIANT* result) {
  VariantInit(result);
  if (src.vt == vt) return VariantCopy(result, &src);
  if (vt == VT_EMPTY) return S_OK;
  if (IsNumberKind(vt) && IsNumberKind(src.vt)) return StoreNumber(NumberOf(src), vt, result);
  if (IsNumberKind(vt) && src.vt == VT_BSTR) {
    const TextValue value = ReadText(src.bstrVal, vt);
    if (FAILED(value.hr)) return value.hr;
    if (value.outOfRange && vt != VT_BOOL) return DISP_E_OVERFLOW;
    return StoreNumber(value.number, vt, result);
  }
  if (vt == VT_BSTR) {
    const auto text = TextOf(src);
    if (!text) return src.vt == VT_DATE ? DISP_E_OVERFLOW : DISP_E_TYPEMISMATCH;
    result->bstrVal = BstrFromUtf8(*text);
    if (!result->bstrVal) return E_OUTOFMEMORY;
    result->vt = VT_BSTR;
    return S_OK;
  }
  if ((vt == VT_DISPATCH || vt == VT_UNKNOWN) && (src.vt == VT_DISPATCH || src.vt == VT_UNKNOWN)) {
    if (!src.punkVal) {
      result->vt = vt;  // a null reference stays null
      return S_OK;
    }
    void* object = nullptr;
    if (FAILED(src.punkVal->QueryInterface(vt == VT_DISPATCH ? IID_IDispatch : IID_IUnknown, &object))) {
      return DISP_E_TYPEMISMATCH;
    }
    result->vt = vt;
    result->punkVal = static_cast<IUnknown*>(object);
    return S_OK;
  }
  return DISP_E_TYPEMISMATCH;
}

}  // namespace

HRESULT VariantChangeType(VARIANT* dest, const VARIANT* src, USHORT flags, VARTYPE vt) {
  if (!dest || !src) return E_INVALIDARG;
  const bool arrayTarget = (vt & VT_ARRAY) && !(vt & VT_BYREF) && IsArrayElementType(vt & VT_TYPEMASK) &&
                           (vt & ~(VT_ARRAY | VT_TYPEMASK)) == 0;
  if (!arrayTarget && !IsTargetKind(vt)) return DISP_E_BADVARTYPE;
  VARIANT view;
  HRESULT hr = detail::Dereference(src, &view);
  if (FAILED(hr)) return hr;
  VARIANT result;
  hr = Coerce(view, vt, &result);
  if (FAILED(hr)) {
    VariantClear(&result);
    return hr;
  }
  // result owns its value now; clearing dest may free src when they are the same VARIANT.
  hr = VariantClear(dest);
  if (FAILED(hr)) {
    VariantClear(&result);
    return hr;
  }
  *dest = result;
  return S_OK;
}

HRESULT VariantChangeTypeEx(VARIANT* dest, const VARIANT* src, LCID, USHORT flags, VARTYPE vt) {
  return VariantChangeType(dest, src, flags, vt);
}

}  // namespace nvcom
