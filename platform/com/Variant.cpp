/*
 * Implements VARIANT ownership and the Variant wrapper. VariantClear frees only what is held by
 * value, and CopyInto deep-copies the same three kinds: a BSTR, an interface reference and an
 * array. Dereference turns a by-reference VARIANT into a borrowed by-value view, and
 * VariantCopyInd copies that view. Both copy calls build the copy before clearing dest, so a
 * failed copy leaves dest as it was. Moves hand over the bits and reset the source to VT_EMPTY, so
 * only one side frees them.
 */
#include "platform/com/Interfaces.h"
#include "platform/com/VariantInternal.h"

#include <cstring>

namespace nvcom {

void VariantInit(VARIANT* v) {
  std::memset(v, 0, sizeof *v);  // VT_EMPTY
}

HRESULT VariantClear(VARIANT* v) {
  if (!v) return E_INVALIDARG;
  switch (v->vt) {
    case VT_BSTR:
      SysFreeString(v->bstrVal);
      break;
    case VT_DISPATCH:
    case VT_UNKNOWN:
      if (v->punkVal) v->punkVal->Release();
      break;
    default:
      // By-reference kinds also land here, but the mask matches only a by-value array, so
      // VariantClear frees nothing reached through VT_BYREF.
      if ((v->vt & (VT_ARRAY | VT_BYREF)) == VT_ARRAY) {
        const HRESULT hr = SafeArrayDestroy(v->parray);
        // A locked array returns before VariantInit, leaving v unchanged.
        if (FAILED(hr)) return hr;
      }
      break;
  }
  VariantInit(v);
  return S_OK;
}

namespace {

// A deep copy of src into dest, which holds nothing.
HRESULT CopyInto(VARIANT* dest, const VARIANT* src) {
  *dest = *src;
  // Starting from a bitwise copy, each owned part is then replaced by one of its own: a duplicated
  // BSTR, an added reference, or a copied array. A by-reference source keeps its bare pointer. On
  // failure dest is reset to VT_EMPTY, so it never holds a pointer shared with src.
  if (src->vt == VT_BSTR && src->bstrVal) {
    dest->bstrVal = SysAllocStringLen(src->bstrVal, SysStringLen(src->bstrVal));
    if (!dest->bstrVal) {
      VariantInit(dest);
      return E_OUTOFMEMORY;
    }
  } else if ((src->vt == VT_DISPATCH || src->vt == VT_UNKNOWN) && src->punkVal) {
    src->punkVal->AddRef();
  } else if ((src->vt & (VT_ARRAY | VT_BYREF)) == VT_ARRAY && src->parray) {
    const HRESULT hr = SafeArrayCopy(src->parray, &dest->parray);
    if (FAILED(hr)) {
      VariantInit(dest);
      return hr;
    }
  }
  return S_OK;
}

}  // namespace

// The view borrows what it holds, so callers never clear it. It is valid only while src and what
// src refers to stay alive.
HRESULT detail::Dereference(const VARIANT* src, VARIANT* view) {
  if (!(src->vt & VT_BYREF)) {
    *view = *src;
    return S_OK;
  }
  if (!src->byref) return E_INVALIDARG;
  const VARTYPE vt = src->vt & ~VT_BYREF;
  if (vt == VT_VARIANT) {
    // Only one level of VT_VARIANT reference is followed.
    if (src->pvarVal->vt & VT_BYREF) return DISP_E_BADVARTYPE;  // one level only
    *view = *src->pvarVal;
    return S_OK;
  }
  VariantInit(view);
  view->vt = vt;
  if (vt & VT_ARRAY) {
    view->parray = *src->pparray;
    return S_OK;
  }
  switch (vt) {
    case VT_I2:
    case VT_BOOL:
      view->iVal = *src->piVal;
      return S_OK;
    case VT_I4:
    case VT_ERROR:
      view->lVal = *src->plVal;
      return S_OK;
    case VT_R4:
      view->fltVal = *src->pfltVal;
      return S_OK;
    case VT_R8:
    case VT_DATE:
      view->dblVal = *src->pdblVal;
      return S_OK;
    case VT_BSTR:
      view->bstrVal = *src->pbstrVal;
      return S_OK;
    case VT_DISPATCH:
    case VT_UNKNOWN:
      view->punkVal = *src->ppunkVal;
      return S_OK;
    default:
      return DISP_E_BADVARTYPE;
  }
}

HRESULT VariantCopy(VARIANT* dest, const VARIANT* src) {
  if (!dest || !src) return E_INVALIDARG;
  // Self-copy returns early, because clearing dest would free the very value to be copied.
  if (dest == src) return S_OK;
  VARIANT copy;
  const HRESULT hr = CopyInto(&copy, src);
  if (FAILED(hr)) return hr;
  VariantClear(dest);
  *dest = copy;
  return S_OK;
}

HRESULT VariantCopyInd(VARIANT* dest, const VARIANT* src) {
  if (!dest || !src) return E_INVALIDARG;
  VARIANT view;
  HRESULT hr = detail::Dereference(src, &view);
  if (FAILED(hr)) return hr;
  VARIANT copy;
  hr = CopyInto(&copy, &view);
  if (FAILED(hr)) return hr;
  VariantClear(dest);
  *dest = copy;
  return S_OK;
}

Variant::Variant(SHORT value) : Variant() {
  vt = VT_I2;
  iVal = value;
}

Variant::Variant(LONG value) : Variant() {
  vt = VT_I4;
  lVal = value;
}

Variant::Variant(float value) : Variant() {
  vt = VT_R4;
  fltVal = value;
}

Variant::Variant(double value) : Variant() {
  vt = VT_R8;
  dblVal = value;
}

Variant::Variant(bool value) : Variant() {
  vt = VT_BOOL;
  boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
}

// A null pointer gives an empty BSTR rather than a null one.
Variant::Variant(const char* utf8) : Variant(std::string_view(utf8 ? utf8 : "")) {}

Variant::Variant(std::string_view utf8) : Variant() {
  vt = VT_BSTR;
  bstrVal = BstrFromUtf8(utf8);
}

// The added reference belongs to this Variant and is released when it is cleared.
Variant::Variant(IDispatch* object) : Variant() {
  vt = VT_DISPATCH;
  pdispVal = object;
  if (object) object->AddRef();
}

Variant::Variant(IUnknown* object) : Variant() {
  vt = VT_UNKNOWN;
  punkVal = object;
  if (object) object->AddRef();
}

// A failed copy leaves an empty Variant; the constructor reports no error.
Variant::Variant(const VARIANT& other) : Variant() {
  if (FAILED(CopyInto(this, &other))) VariantInit(this);
}

// The source is reset so its destructor frees nothing that is now owned here.
Variant::Variant(Variant&& other) noexcept : VARIANT(other) { VariantInit(&other); }

// VariantCopy fails before clearing, so on failure this Variant keeps its old value.
Variant& Variant::operator=(const Variant& other) {
  VariantCopy(this, &other);
  return *this;
}

Variant& Variant::operator=(Variant&& other) noexcept {
  if (this != &other) {
    VariantClear(this);
    *static_cast<VARIANT*>(this) = other;
    VariantInit(&other);
  }
  return *this;
}

Variant Variant::Date(DATE date) {
  Variant v;
  v.vt = VT_DATE;
  v.date = date;
  return v;
}

Variant Variant::Error(SCODE code) {
  Variant v;
  v.vt = VT_ERROR;
  v.scode = code;
  return v;
}

// The result owns nothing, since VariantClear skips by-reference kinds; the target must outlive
// it.
Variant Variant::Ref(VARTYPE type, void* target) {
  Variant v;
  v.vt = type | VT_BYREF;
  v.byref = target;
  return v;
}

// raw is reset so that a later VariantClear on it cannot free what v now owns.
Variant Variant::Take(VARIANT* raw) {
  Variant v;
  *static_cast<VARIANT*>(&v) = *raw;
  VariantInit(raw);
  return v;
}

// An empty string comes both from a failed conversion and from a VT_EMPTY value.
std::string Variant::Text() const {
  Variant text;
  if (FAILED(VariantChangeType(&text, this, 0, VT_BSTR))) return {};
  return Utf8FromBstr(text.bstrVal);
}

}  // namespace nvcom
