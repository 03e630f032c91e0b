/*
 * Wraps an IDispatch so that callers call members by DISPID with native C++ arguments and results,
 * and turns every failing HRESULT into an exception. CreateDispatch resolves a ProgID or class id
 * text and creates the object through CoCreateInstance. The driver then holds one reference, which
 * ReleaseDispatch drops only when autoRelease is set. InvokeArgs reverses the arguments into
 * DISPPARAMS, calls Invoke, coerces the result to the requested kind and has Store write it
 * through the caller's typed pointer. DISP_E_EXCEPTION becomes a COleDispatchException built from
 * the filled EXCEPINFO; any other failure becomes a COleException.
 */
#include "platform/com/DispatchDriver.h"

#include "platform/com/Guid.h"

#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

namespace nvcom {

namespace {

// For example, E_FAIL gives "OLE error 0x80004005".
std::string CodeText(const char* what, SCODE code) {
  char text[64];
  std::snprintf(text, sizeof text, "%s 0x%08X", what, static_cast<unsigned>(code));
  return text;
}

// Frees the BSTR and nulls the slot, so the EXCEPINFO no longer holds it once its text has been
// copied.
std::string TakeText(BSTR& text) {
  std::string utf8 = Utf8FromBstr(text);
  SysFreeString(text);
  text = nullptr;
  return utf8;
}

// Runs the deferred fill-in before any field is read. It is called from the base initializer,
// which runs before the members that copy the fields of info.
EXCEPINFO& FilledIn(EXCEPINFO& info) {
  if (info.pfnDeferredFillIn) info.pfnDeferredFillIn(&info);
  return info;
}

// Stores value (already of kind vt) at result by the rules of InvokeHelper; takes what it owns.
void Store(VARTYPE vt, VARIANT& value, void* result) {
  switch (vt) {
    case VT_I2:
      *static_cast<SHORT*>(result) = value.iVal;
      break;
    case VT_I4:
      *static_cast<LONG*>(result) = value.lVal;
      break;
    case VT_R4:
      *static_cast<float*>(result) = value.fltVal;
      break;
    case VT_R8:
    case VT_DATE:
      *static_cast<double*>(result) = value.dblVal;
      break;
    case VT_BOOL:
      *static_cast<bool*>(result) = value.boolVal != VARIANT_FALSE;
      break;
    case VT_ERROR:
      *static_cast<SCODE*>(result) = value.scode;
      break;
    case VT_BSTR:
      *static_cast<std::string*>(result) = Utf8FromBstr(value.bstrVal);
      break;
    case VT_DISPATCH:
    case VT_UNKNOWN:
      *static_cast<IUnknown**>(result) = std::exchange(value.punkVal, nullptr);
      break;
    case VT_VARIANT:
      *static_cast<Variant*>(result) = Variant::Take(&value);
      break;
    default:
      // Kinds with flags, such as VT_ARRAY, end up here.
      throw COleException(DISP_E_BADVARTYPE);
  }
}

}  // namespace

COleException::COleException(SCODE code) : std::runtime_error(CodeText("OLE error", code)), m_sc(code) {}

COleDispatchException::COleDispatchException(EXCEPINFO& info)
    : std::runtime_error(CodeText("automation exception", FilledIn(info).scode)),
      m_wCode(info.wCode),
      m_scError(info.scode),
      m_strSource(TakeText(info.bstrSource)),
      m_strDescription(TakeText(info.bstrDescription)),
      m_strHelpFile(TakeText(info.bstrHelpFile)),
      m_dwHelpContext(info.dwHelpContext) {}

COleDispatchDriver::COleDispatchDriver(IDispatch* object, bool autoRelease)
    : m_lpDispatch(object), m_bAutoRelease(autoRelease) {}

COleDispatchDriver::COleDispatchDriver(COleDispatchDriver&& other) noexcept
    : m_lpDispatch(std::exchange(other.m_lpDispatch, nullptr)), m_bAutoRelease(other.m_bAutoRelease) {}

// Without this guard a self-move would release the object and then take back a null pointer.
COleDispatchDriver& COleDispatchDriver::operator=(COleDispatchDriver&& other) noexcept {
  if (this != &other) {
    ReleaseDispatch();
    m_lpDispatch = std::exchange(other.m_lpDispatch, nullptr);
    m_bAutoRelease = other.m_bAutoRelease;
  }
  return *this;
}

bool COleDispatchDriver::CreateDispatch(REFCLSID clsid, COleException* error) {
  ReleaseDispatch();
  IDispatch* object = nullptr;
  const HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IDispatch, reinterpret_cast<void**>(&object));
  if (FAILED(hr)) {
    if (error) error->m_sc = hr;
    return false;
  }
  // CoCreateInstance's reference is owned, so ReleaseDispatch will release it.
  AttachDispatch(object, true);
  return true;
}

bool COleDispatchDriver::CreateDispatch(const char* progId, COleException* error) {
  CLSID clsid;
  HRESULT hr = CLSIDFromProgID(progId, &clsid);
  // Text that is not a registered ProgID may be class id text; when both lookups fail, hr holds
  // the second code.
  if (FAILED(hr)) hr = CLSIDFromString(progId, &clsid);
  if (FAILED(hr)) {
    // Releasing here too means a failed create leaves the driver empty, just as the CLSID overload
    // does.
    ReleaseDispatch();
    if (error) error->m_sc = hr;
    return false;
  }
  return CreateDispatch(clsid, error);
}

void COleDispatchDriver::AttachDispatch(IDispatch* object, bool autoRelease) {
  ReleaseDispatch();
  m_lpDispatch = object;
  m_bAutoRelease = autoRelease;
}

// Hands out the pointer without releasing it; the caller takes over the reference.
IDispatch* COleDispatchDriver::DetachDispatch() { return std::exchange(m_lpDispatch, nullptr); }

void COleDispatchDriver::ReleaseDispatch() {
  IDispatch* object = std::exchange(m_lpDispatch, nullptr);
  if (object && m_bAutoRelease) object->Release();
}

DISPID COleDispatchDriver::GetIDOfName(const char* name) {
  if (!m_lpDispatch) throw COleException(E_POINTER);
  Bstr text(name ? name : "");
  OLECHAR* names[] = {text.get()};
  DISPID id = DISPID_UNKNOWN;
  const HRESULT hr = m_lpDispatch->GetIDsOfNames(IID_NULL, names, 1, LOCALE_SYSTEM_DEFAULT, &id);
  if (FAILED(hr)) throw COleException(hr);
  return id;
}

void COleDispatchDriver::InvokeArgs(DISPID id, WORD flags, VARTYPE vtRet, void* result, Variant* args, size_t count) {
  if (!m_lpDispatch) throw COleException(E_POINTER);
  // Every kind other than VT_EMPTY needs somewhere to write.
  if (vtRet != VT_EMPTY && !result) throw COleException(E_POINTER);
  std::vector<VARIANTARG> reversed(count);
  // Invoke expects the last argument at index 0, so (date, value) becomes rgvarg {value, date}.
  for (size_t i = 0; i < count; ++i) reversed[count - 1 - i] = args[i];  // shared; args keep ownership
  DISPID putId = DISPID_PROPERTYPUT;
  const bool put = flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF);
  // A put passes one named argument, DISPID_PROPERTYPUT, which marks rgvarg[0] (the last of args)
  // as the value being assigned.
  DISPPARAMS params{reversed.data(), put ? &putId : nullptr, static_cast<UINT>(count), put ? 1u : 0u};
  Variant value;
  EXCEPINFO info;
  // Zeroed so that fields the callee leaves alone read as null, which FilledIn and TakeText rely
  // on.
  std::memset(&info, 0, sizeof info);
  UINT argumentError = 0;
  const HRESULT hr = m_lpDispatch->Invoke(id, IID_NULL, LOCALE_SYSTEM_DEFAULT, flags, &params,
                                          vtRet == VT_EMPTY ? nullptr : &value, &info, &argumentError);
  if (hr == DISP_E_EXCEPTION) throw COleDispatchException(info);
  if (FAILED(hr)) throw COleException(hr);
  if (vtRet == VT_EMPTY) return;
  // VT_VARIANT keeps whatever kind came back; any other kind is coerced first, for example an R8
  // 30 into the BSTR "30".
  if (vtRet != VT_VARIANT) {
    const HRESULT coerced = value.ChangeType(vtRet);
    if (FAILED(coerced)) throw COleException(coerced);
  }
  Store(vtRet, value, result);
}

}  // namespace nvcom
