// COleDispatchDriver: a client's handle on an automation object, calling its members by DISPID.
// Failures are thrown: COleDispatchException when the member raised an automation exception
// (DISP_E_EXCEPTION, with its source and description), COleException for any other failure.
#pragma once

#include "platform/com/Client.h"

#include <array>
#include <stdexcept>
#include <string>

namespace nvcom {

class NV_COM_API COleException : public std::runtime_error {
 public:
  explicit COleException(SCODE code);
  SCODE m_sc;
};

class NV_COM_API COleDispatchException : public std::runtime_error {
 public:
  // Takes the texts out of info (freeing its BSTRs).
  explicit COleDispatchException(EXCEPINFO& info);
  WORD m_wCode;
  SCODE m_scError;
  std::string m_strSource;
  std::string m_strDescription;
  std::string m_strHelpFile;
  DWORD m_dwHelpContext;
};

class NV_COM_API COleDispatchDriver {
 public:
  COleDispatchDriver() = default;
  // Attaches object; with autoRelease the driver owns the reference it was given.
  explicit COleDispatchDriver(IDispatch* object, bool autoRelease = true);
  COleDispatchDriver(const COleDispatchDriver&) = delete;
  COleDispatchDriver& operator=(const COleDispatchDriver&) = delete;
  COleDispatchDriver(COleDispatchDriver&& other) noexcept;
  COleDispatchDriver& operator=(COleDispatchDriver&& other) noexcept;
  ~COleDispatchDriver() { ReleaseDispatch(); }

  // Creates the object (in-process) and attaches its IDispatch. false, with the code in error when
  // given, when the class is unknown or the object cannot be created.
  bool CreateDispatch(REFCLSID clsid, COleException* error = nullptr);
  // The same by ProgID (following CurVer) or by a braced class id text.
  bool CreateDispatch(const char* progId, COleException* error = nullptr);

  void AttachDispatch(IDispatch* object, bool autoRelease = true);
  // Hands the reference out; the driver holds nothing afterwards.
  IDispatch* DetachDispatch();
  // Releases the reference when the driver owns it.
  void ReleaseDispatch();

  // The DISPID of a member name, asked with the system default locale (0x800).
  DISPID GetIDOfName(const char* name);

  // Calls the member id with flags (DISPATCH_METHOD, _PROPERTYGET, _PROPERTYPUT) and args in
  // their natural order: values become VARIANTs of their type (Variant::Date for a date), and
  // references to caller storage come from ByRef (Variant.h), which callees may fill. The result,
  // coerced to vtRet unless that is VT_EMPTY, goes to result by its kind: VT_I2 SHORT*, VT_I4 LONG*,
  // VT_R4 float*, VT_R8 and VT_DATE double*, VT_BOOL bool*, VT_BSTR std::string* (UTF-8), VT_ERROR
  // SCODE*, VT_DISPATCH IDispatch** and VT_UNKNOWN IUnknown** (the caller's reference), VT_VARIANT
  // Variant*.
  template <class... Args>
  void InvokeHelper(DISPID id, WORD flags, VARTYPE vtRet, void* result, const Args&... args) {
    std::array<Variant, sizeof...(Args)> values{Variant(args)...};
    InvokeArgs(id, flags, vtRet, result, values.data(), values.size());
  }
  void GetProperty(DISPID id, VARTYPE vt, void* result) { InvokeHelper(id, DISPATCH_PROPERTYGET, vt, result); }
  template <class T>
  void SetProperty(DISPID id, const T& value) {
    InvokeHelper(id, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, value);
  }

  IDispatch* m_lpDispatch = nullptr;
  bool m_bAutoRelease = true;

 private:
  // args in natural order; they are passed in reverse as Invoke expects.
  void InvokeArgs(DISPID id, WORD flags, VARTYPE vtRet, void* result, Variant* args, size_t count);
};

}  // namespace nvcom
