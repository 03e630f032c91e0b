/*
 * Implements SAFEARRAY on the heap. The header comes from calloc, and the elements lie
 * contiguously in pvData with the first index varying fastest. The element types are those
 * ElementSize knows. BSTR, interface and VARIANT elements own what they hold: CopyElement
 * duplicates that on every read, write and array copy, and ReleaseElements frees it when elements
 * are dropped. The cLocks counter blocks Destroy and Redim while it is nonzero. GetElement and
 * PutElement hold a lock only around their copy. CheckedCount caps every array size before memory
 * is allocated.
 */
#include "platform/com/Interfaces.h"

#include <cstdlib>
#include <cstring>
#include <limits>

namespace nvcom {

namespace {

// A result of 0 marks an unsupported type; IsArrayElementType and SafeArrayCreate both rely on it.
ULONG ElementSize(VARTYPE vt) {
  switch (vt) {
    case VT_I2:
    case VT_BOOL:
      return sizeof(SHORT);
    case VT_I4:
    case VT_ERROR:
      return sizeof(LONG);
    case VT_R4:
      return sizeof(float);
    case VT_R8:
    case VT_DATE:
      return sizeof(double);
    case VT_BSTR:
      return sizeof(BSTR);
    case VT_DISPATCH:
    case VT_UNKNOWN:
      return sizeof(IUnknown*);
    case VT_VARIANT:
      return sizeof(VARIANT);
    default:
      return 0;
  }
}

size_t ElementCount(const SAFEARRAY* a) {
  size_t count = 1;
  // A dimension with zero elements makes the whole count 0.
  for (USHORT d = 0; d < a->cDims; ++d) count *= a->rgsabound[d].cElements;
  return count;
}

// Frees what elements [first, first + count) own and zeroes them.
void ReleaseElements(SAFEARRAY* a, size_t first, size_t count) {
  // The memset afterwards leaves null pointers and empty variants, so releasing the same range
  // again, or destroying the array later, frees nothing twice.
  auto* base = static_cast<char*>(a->pvData) + first * a->cbElements;
  for (size_t i = 0; i < count; ++i) {
    void* element = base + i * a->cbElements;
    switch (a->vt) {
      case VT_BSTR:
        SysFreeString(*static_cast<BSTR*>(element));
        break;
      case VT_DISPATCH:
      case VT_UNKNOWN:
        if (auto* object = *static_cast<IUnknown**>(element)) object->Release();
        break;
      case VT_VARIANT:
        VariantClear(static_cast<VARIANT*>(element));
        break;
      default:
        break;
    }
  }
  std::memset(base, 0, count * a->cbElements);
}

// Copies one element's value from source to target, taking copies of what it owns. target holds nothing.
HRESULT CopyElement(VARTYPE vt, void* target, const void* source) {
  switch (vt) {
    case VT_BSTR: {
      const BSTR text = *static_cast<const BSTR*>(source);
      // A null BSTR is copied as null and is not treated as a failure.
      BSTR copy = text ? SysAllocStringLen(text, SysStringLen(text)) : nullptr;
      if (text && !copy) return E_OUTOFMEMORY;
      *static_cast<BSTR*>(target) = copy;
      return S_OK;
    }
    case VT_DISPATCH:
    case VT_UNKNOWN: {
      IUnknown* object = *static_cast<IUnknown* const*>(source);
      if (object) object->AddRef();
      *static_cast<IUnknown**>(target) = object;
      return S_OK;
    }
    case VT_VARIANT:
      VariantInit(static_cast<VARIANT*>(target));
      return VariantCopy(static_cast<VARIANT*>(target), static_cast<const VARIANT*>(source));
    default:
      // Plain numeric types are copied bit for bit, using the type's element size.
      std::memcpy(target, source, ElementSize(vt));
      return S_OK;
  }
}

// The address of the element at indices, or null outside the bounds.
void* ElementAt(SAFEARRAY* a, const LONG* indices) {
  // With bounds {3 elements, lower bound 0} and {2, lower bound 1}, the indices {2, 1} give offset
  // 2 + 0 * 3 = 2, and {1, 2} give 1 + 1 * 3 = 4.
  size_t offset = 0, stride = 1;
  for (USHORT d = 0; d < a->cDims; ++d) {
    const SAFEARRAYBOUND& b = a->rgsabound[d];
    // The subtraction is done in 64 bits, so an index and a lower bound at opposite ends of LONG
    // cannot overflow.
    const int64_t i = int64_t{indices[d]} - b.lLbound;
    if (i < 0 || i >= int64_t{b.cElements}) return nullptr;
    offset += static_cast<size_t>(i) * stride;
    stride *= b.cElements;
  }
  return static_cast<char*>(a->pvData) + offset * a->cbElements;
}

// Element count of the bounds, or 0 with ok false when it exceeds what memory can address.
size_t CheckedCount(UINT dims, const SAFEARRAYBOUND* bounds, ULONG elementSize, bool* ok) {
  size_t count = 1;
  *ok = true;
  for (UINT d = 0; d < dims; ++d) {
    // The running count must stay within 32 bits: 70000 × 70000 fails. The later multiply still
    // runs, but its result is discarded.
    if (bounds[d].cElements && count > std::numeric_limits<uint32_t>::max() / bounds[d].cElements) *ok = false;
    count *= bounds[d].cElements;
  }
  // Total bytes are capped at 2^34; with 8-byte elements that allows at most 2^31 elements.
  if (count > (size_t{1} << 34) / elementSize) *ok = false;
  return *ok ? count : 0;
}

}  // namespace

bool IsArrayElementType(VARTYPE vt) { return ElementSize(vt) != 0; }

SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT dims, const SAFEARRAYBOUND* bounds) {
  const ULONG size = ElementSize(vt);
  // The kMaxArrayDims limit keeps the memcpy into rgsabound in range.
  if (!size || dims == 0 || dims > kMaxArrayDims || !bounds) return nullptr;
  bool ok = false;
  const size_t count = CheckedCount(dims, bounds, size, &ok);
  if (!ok) return nullptr;
  // calloc zeroes the header, so cLocks starts at 0 and pvData at null.
  auto* a = static_cast<SAFEARRAY*>(std::calloc(1, sizeof(SAFEARRAY)));
  if (!a) return nullptr;
  a->cDims = static_cast<USHORT>(dims);
  a->vt = vt;
  a->cbElements = size;
  std::memcpy(a->rgsabound, bounds, dims * sizeof(SAFEARRAYBOUND));
  // An array with no elements keeps pvData null; Destroy and Redim both accept that.
  if (count) {
    a->pvData = std::calloc(count, size);
    if (!a->pvData) {
      std::free(a);
      return nullptr;
    }
  }
  return a;
}

SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lowerBound, ULONG elements) {
  const SAFEARRAYBOUND bound{elements, lowerBound};
  return SafeArrayCreate(vt, 1, &bound);
}

HRESULT SafeArrayDestroy(SAFEARRAY* a) {
  if (!a) return S_OK;
  // A locked array is refused, and nothing is freed.
  if (a->cLocks) return DISP_E_ARRAYISLOCKED;
  if (a->pvData) ReleaseElements(a, 0, ElementCount(a));
  std::free(a->pvData);
  std::free(a);
  return S_OK;
}

UINT SafeArrayGetDim(SAFEARRAY* a) { return a ? a->cDims : 0; }

UINT SafeArrayGetElemsize(SAFEARRAY* a) { return a ? a->cbElements : 0; }

HRESULT SafeArrayGetVartype(SAFEARRAY* a, VARTYPE* vt) {
  if (!a || !vt) return E_INVALIDARG;
  *vt = a->vt;
  return S_OK;
}

HRESULT SafeArrayGetLBound(SAFEARRAY* a, UINT dim, LONG* bound) {
  if (!a || !bound) return E_INVALIDARG;
  if (dim < 1 || dim > a->cDims) return DISP_E_BADINDEX;
  *bound = a->rgsabound[dim - 1].lLbound;
  return S_OK;
}

HRESULT SafeArrayGetUBound(SAFEARRAY* a, UINT dim, LONG* bound) {
  if (!a || !bound) return E_INVALIDARG;
  if (dim < 1 || dim > a->cDims) return DISP_E_BADINDEX;
  const SAFEARRAYBOUND& b = a->rgsabound[dim - 1];
  *bound = static_cast<LONG>(int64_t{b.lLbound} + int64_t{b.cElements} - 1);
  return S_OK;
}

HRESULT SafeArrayLock(SAFEARRAY* a) {
  if (!a) return E_INVALIDARG;
  // The lock count never wraps; at its maximum a further lock is refused.
  if (a->cLocks == std::numeric_limits<ULONG>::max()) return E_UNEXPECTED;
  ++a->cLocks;
  return S_OK;
}

HRESULT SafeArrayUnlock(SAFEARRAY* a) {
  if (!a) return E_INVALIDARG;
  if (a->cLocks == 0) return E_UNEXPECTED;
  --a->cLocks;
  return S_OK;
}

HRESULT SafeArrayAccessData(SAFEARRAY* a, void** data) {
  if (!a || !data) return E_INVALIDARG;
  const HRESULT hr = SafeArrayLock(a);
  *data = SUCCEEDED(hr) ? a->pvData : nullptr;
  return hr;
}

HRESULT SafeArrayUnaccessData(SAFEARRAY* a) { return SafeArrayUnlock(a); }

HRESULT SafeArrayGetElement(SAFEARRAY* a, const LONG* indices, void* value) {
  if (!a || !indices || !value) return E_INVALIDARG;
  void* element = ElementAt(a, indices);
  if (!element) return DISP_E_BADINDEX;
  SafeArrayLock(a);
  const HRESULT hr = CopyElement(a->vt, value, element);
  SafeArrayUnlock(a);
  return hr;
}

HRESULT SafeArrayPutElement(SAFEARRAY* a, const LONG* indices, const void* value) {
  // For BSTR and interface arrays the value itself is the pointer, so null is allowed and stores a
  // null string or a null interface.
  if (!a || !indices || (!value && a->vt != VT_BSTR && a->vt != VT_DISPATCH && a->vt != VT_UNKNOWN)) {
    return E_INVALIDARG;
  }
  void* element = ElementAt(a, indices);
  if (!element) return DISP_E_BADINDEX;
  // BSTR and interface elements are passed as the pointer itself; see the header.
  const void* source = (a->vt == VT_BSTR || a->vt == VT_DISPATCH || a->vt == VT_UNKNOWN) ? &value : value;
  // The copy is made into this buffer, sized for the largest element, before the old element is
  // released; a failed copy therefore leaves the array as it was.
  alignas(VARIANT) unsigned char copy[sizeof(VARIANT)];
  HRESULT hr = CopyElement(a->vt, copy, source);
  if (FAILED(hr)) return hr;
  SafeArrayLock(a);
  // The linear index is recovered from the element's address so that ReleaseElements can free just
  // that one slot.
  const size_t index = static_cast<size_t>(static_cast<char*>(element) - static_cast<char*>(a->pvData)) / a->cbElements;
  ReleaseElements(a, index, 1);
  std::memcpy(element, copy, a->cbElements);
  SafeArrayUnlock(a);
  return S_OK;
}

// Only the last dimension changes. That dimension varies slowest, so existing elements keep their
// positions and growth or shrinkage happens at the end: going from 3×2 to 3×4 appends 6 zeroed
// elements.
HRESULT SafeArrayRedim(SAFEARRAY* a, const SAFEARRAYBOUND* bound) {
  if (!a || !bound) return E_INVALIDARG;
  if (a->cLocks) return DISP_E_ARRAYISLOCKED;
  SAFEARRAYBOUND bounds[kMaxArrayDims];
  std::memcpy(bounds, a->rgsabound, sizeof bounds);
  // cDims is at least 1 for any array that SafeArrayCreate made.
  bounds[a->cDims - 1] = *bound;
  bool ok = false;
  const size_t newCount = CheckedCount(a->cDims, bounds, a->cbElements, &ok);
  if (!ok) return E_OUTOFMEMORY;
  const size_t oldCount = ElementCount(a);
  // Elements that are being dropped free their contents before the block is resized.
  if (newCount < oldCount) ReleaseElements(a, newCount, oldCount - newCount);
  void* data = nullptr;
  if (newCount) {
    data = std::realloc(a->pvData, newCount * a->cbElements);
    if (!data) return E_OUTOFMEMORY;
    if (newCount > oldCount) {
      std::memset(static_cast<char*>(data) + oldCount * a->cbElements, 0, (newCount - oldCount) * a->cbElements);
    }
  } else {
    // A new count of 0 frees the block, and pvData becomes null.
    std::free(a->pvData);
  }
  a->pvData = data;
  // The lower bound of the last dimension is replaced along with its count.
  a->rgsabound[a->cDims - 1] = *bound;
  return S_OK;
}

HRESULT SafeArrayCopy(SAFEARRAY* a, SAFEARRAY** copy) {
  if (!a || !copy) return E_INVALIDARG;
  *copy = nullptr;
  // Same type and shape; each element is then copied through CopyElement, so owned strings,
  // interfaces and variants are duplicated, not shared.
  SAFEARRAY* c = SafeArrayCreate(a->vt, a->cDims, a->rgsabound);
  if (!c) return E_OUTOFMEMORY;
  const size_t count = ElementCount(a);
  for (size_t i = 0; i < count; ++i) {
    const HRESULT hr = CopyElement(a->vt, static_cast<char*>(c->pvData) + i * a->cbElements,
                                   static_cast<const char*>(a->pvData) + i * a->cbElements);
    if (FAILED(hr)) {
      // The slots not yet copied are still zero from calloc, so destroying the partial copy
      // releases only the elements that were copied.
      SafeArrayDestroy(c);
      return hr;
    }
  }
  *copy = c;
  return S_OK;
}

}  // namespace nvcom
