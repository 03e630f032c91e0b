// VARIANT and SAFEARRAY with the calls that create, copy, coerce and free them.
//
// A VARIANT owns what it holds by value (a BSTR, an interface reference, an array) and owns nothing
// it holds by reference (VT_BYREF). Coercion reads and writes text in the "C" locale whatever the
// LCID: numbers as std::to_chars writes them, dates as "YYYY-MM-DD[ HH:MM:SS]", booleans as
// "True"/"False" (numbers are read too).
#pragma once

#include "platform/com/Bstr.h"
#include "platform/com/ComTypes.h"

#include <string>
#include <string_view>

namespace nvcom {

struct IUnknown;
struct IDispatch;

struct SAFEARRAYBOUND {
  ULONG cElements;
  LONG lLbound;
};

inline constexpr UINT kMaxArrayDims = 8;

// An array of one element kind over up to kMaxArrayDims dimensions; the first dimension varies
// fastest in memory. Created and changed only through the SafeArray calls.
struct SAFEARRAY {
  USHORT cDims;
  VARTYPE vt;        // element kind
  ULONG cbElements;  // bytes per element
  ULONG cLocks;      // data access in progress; a locked array is neither resized nor destroyed
  void* pvData;
  SAFEARRAYBOUND rgsabound[kMaxArrayDims];  // dimension 1 first
};

struct VARIANT {
  VARTYPE vt;
  WORD wReserved1;
  WORD wReserved2;
  WORD wReserved3;
  union {
    SHORT iVal;
    LONG lVal;
    float fltVal;
    double dblVal;
    DATE date;
    VARIANT_BOOL boolVal;
    SCODE scode;
    BSTR bstrVal;
    IUnknown* punkVal;
    IDispatch* pdispVal;
    SAFEARRAY* parray;
    SHORT* piVal;
    LONG* plVal;
    float* pfltVal;
    double* pdblVal;
    DATE* pdate;
    VARIANT_BOOL* pboolVal;
    SCODE* pscode;
    BSTR* pbstrVal;
    IUnknown** ppunkVal;
    IDispatch** ppdispVal;
    SAFEARRAY** pparray;
    VARIANT* pvarVal;
    void* byref;
  };
};
using VARIANTARG = VARIANT;

NV_COM_API void VariantInit(VARIANT* v);
// Frees what v owns and leaves it VT_EMPTY; DISP_E_ARRAYISLOCKED (v unchanged) for a locked array.
NV_COM_API HRESULT VariantClear(VARIANT* v);
// Clears dest, then deep-copies src (a by-reference source copies the reference).
NV_COM_API HRESULT VariantCopy(VARIANT* dest, const VARIANT* src);
// Like VariantCopy, but a by-reference source gives a by-value copy of what it refers to.
NV_COM_API HRESULT VariantCopyInd(VARIANT* dest, const VARIANT* src);
// Converts src (by value or by reference) to the kind vt into dest; dest may be src. On failure
// dest is unchanged: DISP_E_TYPEMISMATCH, DISP_E_OVERFLOW or DISP_E_BADVARTYPE.
NV_COM_API HRESULT VariantChangeType(VARIANT* dest, const VARIANT* src, USHORT flags, VARTYPE vt);
// The same; the LCID does not change how text is read or written.
NV_COM_API HRESULT VariantChangeTypeEx(VARIANT* dest, const VARIANT* src, LCID lcid, USHORT flags, VARTYPE vt);

// Element kinds an array may hold: I2, I4, R4, R8, DATE, BSTR, BOOL, ERROR, DISPATCH, UNKNOWN, VARIANT.
NV_COM_API bool IsArrayElementType(VARTYPE vt);
// A zero-filled array; null for a bad kind, no or too many dimensions, or too many elements.
NV_COM_API SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT dims, const SAFEARRAYBOUND* bounds);
NV_COM_API SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lowerBound, ULONG elements);
// Frees the array and its elements; DISP_E_ARRAYISLOCKED while locked. Null is S_OK.
NV_COM_API HRESULT SafeArrayDestroy(SAFEARRAY* array);
NV_COM_API UINT SafeArrayGetDim(SAFEARRAY* array);
NV_COM_API UINT SafeArrayGetElemsize(SAFEARRAY* array);
NV_COM_API HRESULT SafeArrayGetVartype(SAFEARRAY* array, VARTYPE* vt);
// Bounds of dimension dim (1-based); DISP_E_BADINDEX for a dimension the array lacks.
NV_COM_API HRESULT SafeArrayGetLBound(SAFEARRAY* array, UINT dim, LONG* bound);
NV_COM_API HRESULT SafeArrayGetUBound(SAFEARRAY* array, UINT dim, LONG* bound);
NV_COM_API HRESULT SafeArrayLock(SAFEARRAY* array);
NV_COM_API HRESULT SafeArrayUnlock(SAFEARRAY* array);
// Locks the array and hands out its data; every access is paired with SafeArrayUnaccessData.
NV_COM_API HRESULT SafeArrayAccessData(SAFEARRAY* array, void** data);
NV_COM_API HRESULT SafeArrayUnaccessData(SAFEARRAY* array);
// Copies one element out of (into) the array; indices[0] is dimension 1. DISP_E_BADINDEX outside
// the bounds. As on Windows, value is the BSTR itself for VT_BSTR, the interface pointer itself for
// VT_DISPATCH and VT_UNKNOWN, and points to the element's value for every other kind (a VARIANT*
// for VT_VARIANT). Copies own their BSTRs and references.
NV_COM_API HRESULT SafeArrayGetElement(SAFEARRAY* array, const LONG* indices, void* value);
NV_COM_API HRESULT SafeArrayPutElement(SAFEARRAY* array, const LONG* indices, const void* value);
// New bounds of the last dimension; kept elements stay, new ones are zero, dropped ones are freed.
NV_COM_API HRESULT SafeArrayRedim(SAFEARRAY* array, const SAFEARRAYBOUND* bound);
NV_COM_API HRESULT SafeArrayCopy(SAFEARRAY* array, SAFEARRAY** copy);

// An owned VARIANT for C++ code: built from a value, copied deeply, cleared on destruction.
class NV_COM_API Variant : public VARIANT {
 public:
  Variant() { VariantInit(this); }
  Variant(SHORT value);
  Variant(LONG value);
  Variant(float value);
  Variant(double value);  // VT_R8; see Date() for VT_DATE
  Variant(bool value);
  Variant(const char* utf8);
  Variant(std::string_view utf8);
  Variant(const std::string& utf8) : Variant(std::string_view(utf8)) {}
  Variant(IDispatch* object);  // takes a reference of its own
  Variant(IUnknown* object);
  Variant(const VARIANT& other);
  Variant(const Variant& other) : Variant(static_cast<const VARIANT&>(other)) {}
  Variant(Variant&& other) noexcept;
  Variant& operator=(const Variant& other);
  Variant& operator=(Variant&& other) noexcept;
  ~Variant() { VariantClear(this); }

  static Variant Date(DATE date);
  static Variant Error(SCODE code);
  // The value of an optional argument left out: VT_ERROR with DISP_E_PARAMNOTFOUND.
  static Variant Missing() { return Error(DISP_E_PARAMNOTFOUND); }
  // A reference (vt | VT_BYREF) to storage the caller keeps alive.
  static Variant Ref(VARTYPE vt, void* target);
  // Takes over what raw holds and leaves raw VT_EMPTY.
  static Variant Take(VARIANT* raw);

  // The value as text (coerced in the "C" locale); empty when it does not convert.
  std::string Text() const;
  HRESULT ChangeType(VARTYPE vt) { return VariantChangeType(this, this, 0, vt); }
};

// References to caller storage for by-reference arguments.
inline Variant ByRef(SHORT& value) { return Variant::Ref(VT_I2, &value); }
inline Variant ByRef(LONG& value) { return Variant::Ref(VT_I4, &value); }
inline Variant ByRef(float& value) { return Variant::Ref(VT_R4, &value); }
inline Variant ByRef(double& value, VARTYPE vt = VT_R8) { return Variant::Ref(vt, &value); }
inline Variant ByRef(BSTR& value) { return Variant::Ref(VT_BSTR, &value); }
inline Variant ByRef(VARIANT& value) { return Variant::Ref(VT_VARIANT, &value); }
inline Variant ByRef(IDispatch*& value) { return Variant::Ref(VT_DISPATCH, &value); }
inline Variant ByRef(SAFEARRAY*& array, VARTYPE element) { return Variant::Ref(VT_ARRAY | element, &array); }

}  // namespace nvcom
