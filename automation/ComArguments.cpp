/*
 * Converts between the VARIANT and BSTR forms that clients pass and the engine's plain values:
 * texts, collection indices, and one-dimensional double arrays in both directions. The three index
 * readers share Target, which unwraps one VT_BYREF|VT_VARIANT level before the kind is tested.
 * This lets a position, name or date arrive either directly or through a reference. ArrayArgument
 * and ArrayResult lock a SafeArray's data only while copying it, and unlock it on every path that
 * locked it.
 */
#include "automation/ComArguments.h"

#include <algorithm>

namespace kestrix {

namespace {

// The VARIANT an argument stands for: one by-reference level to a VARIANT is followed.
const VARIANT* Target(const VARIANT& argument) {
  // A by-reference VARIANT with a null pvarVal gives null, which each reader turns into no value.
  if (argument.vt == (VT_BYREF | VT_VARIANT)) return argument.pvarVal;
  return &argument;
}

}  // namespace

HRESULT NewText(const char* text, BSTR* out) {
  if (!out) return E_POINTER;
  *out = BstrFromUtf8(text ? text : "");
  return *out ? S_OK : E_OUTOFMEMORY;
}

std::optional<unsigned> PositionIndex(const VARIANT& index) {
  const VARIANT* v = Target(index);
  if (!v) return std::nullopt;
  switch (v->vt) {
    case VT_I2:
      // The short is widened through int so its sign is kept before the unsigned conversion: -1
      // becomes the largest unsigned value and is passed on as a position.
      return static_cast<unsigned>(static_cast<int>(v->iVal));
    case VT_I4:
      return static_cast<unsigned>(v->lVal);
    case VT_I2 | VT_BYREF:
      if (v->piVal) return static_cast<unsigned>(static_cast<int>(*v->piVal));
      break;
    case VT_I4 | VT_BYREF:
      if (v->plVal) return static_cast<unsigned>(*v->plVal);
      break;
  }
  return std::nullopt;
}

std::optional<std::string> NameIndex(const VARIANT& index) {
  const VARIANT* v = Target(index);
  if (!v) return std::nullopt;
  if (v->vt == VT_BSTR) return TextOf(v->bstrVal);
  if (v->vt == (VT_BSTR | VT_BYREF) && v->pbstrVal) return TextOf(*v->pbstrVal);
  return std::nullopt;
}

std::optional<DATE> DateIndex(const VARIANT& index) {
  const VARIANT* v = Target(index);
  if (!v) return std::nullopt;
  if (v->vt == VT_DATE) return v->date;
  if (v->vt == (VT_DATE | VT_BYREF) && v->pdate) return *v->pdate;
  return std::nullopt;
}

HRESULT ArrayArgument(const VARIANT& argument, std::initializer_list<VARTYPE> kinds, std::vector<double>* values) {
  const VARIANT* v = Target(argument);
  if (!v || !(v->vt & VT_ARRAY)) return E_INVALIDARG;
  // By reference, the array pointer sits behind pparray; a null pparray is treated like a null
  // array and refused below.
  SAFEARRAY* array = (v->vt & VT_BYREF) ? (v->pparray ? *v->pparray : nullptr) : v->parray;
  VARTYPE kind = VT_EMPTY;
  // The element kind must be one the caller lists: put_Dates lists only VT_DATE and VT_R8, so an
  // array of VT_I2 is refused here.
  if (!array || FAILED(SafeArrayGetVartype(array, &kind)) || std::find(kinds.begin(), kinds.end(), kind) == kinds.end())
    return E_INVALIDARG;
  LONG lower = 0, upper = -1;
  if (FAILED(SafeArrayGetLBound(array, 1, &lower)) || FAILED(SafeArrayGetUBound(array, 1, &upper))) return E_INVALIDARG;
  // The count comes from the inclusive bounds, computed in 64 bits so that upper - lower cannot
  // overflow. Bounds 1..3 give 3 elements, and an upper bound below the lower one gives 0.
  const size_t count = upper >= lower ? static_cast<size_t>(static_cast<int64_t>(upper) - lower + 1) : 0;
  values->resize(count);  // before the array is locked: a failure here must not leave it locked
  void* data = nullptr;
  if (FAILED(SafeArrayAccessData(array, &data))) return E_FAIL;
  for (size_t k = 0; k < count; ++k) {
    // VT_DATE and VT_R8 are both doubles, so they share the default branch.
    switch (kind) {
      case VT_R4:
        (*values)[k] = static_cast<const float*>(data)[k];
        break;
      case VT_I4:
        (*values)[k] = static_cast<const LONG*>(data)[k];
        break;
      default:
        (*values)[k] = static_cast<const double*>(data)[k];
        break;
    }
  }
  SafeArrayUnaccessData(array);
  return S_OK;
}

HRESULT ArrayResult(const double* values, unsigned count, VARTYPE kind, VARIANT* result) {
  if (!result) return E_POINTER;
  // The vector starts at index 0, and the copy below writes doubles, so kind must be a
  // double-sized kind such as VT_DATE or VT_R8.
  SAFEARRAY* array = SafeArrayCreateVector(kind, 0, count);
  if (!array) return E_OUTOFMEMORY;
  void* data = nullptr;
  if (FAILED(SafeArrayAccessData(array, &data))) {
    SafeArrayDestroy(array);
    return E_FAIL;
  }
  // With a count of 0, values may be null, so the copy is skipped.
  if (count > 0) std::copy(values, values + count, static_cast<double*>(data));
  SafeArrayUnaccessData(array);
  // The caller's VARIANT is written only once the array is complete, so every failure above leaves
  // it untouched.
  VariantInit(result);
  result->vt = VT_ARRAY | kind;
  result->parray = array;
  return S_OK;
}

}  // namespace kestrix
