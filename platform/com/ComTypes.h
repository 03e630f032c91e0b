// Basic types, result codes and constants of the COM layer. Names and values are the Windows
// platform's, so that automation code reads the same here; everything lives in namespace nvcom.
#pragma once

#include <compare>
#include <cstdint>

// Marks what libNvCom.so exports; everything else in the runtime stays hidden.
#define NV_COM_API __attribute__((visibility("default")))

namespace nvcom {

using BYTE = uint8_t;
using WORD = uint16_t;
using USHORT = uint16_t;
using SHORT = int16_t;
using LONG = int32_t;
using ULONG = uint32_t;
using DWORD = uint32_t;
using UINT = uint32_t;
using BOOL = int32_t;
using HRESULT = int32_t;
using SCODE = int32_t;
using LCID = uint32_t;
using DISPID = int32_t;
using VARTYPE = uint16_t;
using VARIANT_BOOL = int16_t;
using DATE = double;  // OLE automation date: days since 30 December 1899
using OLECHAR = char16_t;
using BSTR = OLECHAR*;

// Only the sign bit decides: S_FALSE (1) counts as success, and every code with the top bit set
// counts as failure.
inline constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
inline constexpr bool FAILED(HRESULT hr) { return hr < 0; }

namespace detail {
// The codes are written as unsigned hex above INT32_MAX, and converting them to int32_t wraps them
// to negatives; for example, 0x80004005 becomes -2147467259, so FAILED holds for it.
constexpr HRESULT Code(uint32_t value) { return static_cast<HRESULT>(value); }
}  // namespace detail

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_NOTIMPL = detail::Code(0x80004001);
inline constexpr HRESULT E_NOINTERFACE = detail::Code(0x80004002);
inline constexpr HRESULT E_POINTER = detail::Code(0x80004003);
inline constexpr HRESULT E_FAIL = detail::Code(0x80004005);
inline constexpr HRESULT E_UNEXPECTED = detail::Code(0x8000FFFF);
inline constexpr HRESULT E_HANDLE = detail::Code(0x80070006);
inline constexpr HRESULT E_OUTOFMEMORY = detail::Code(0x8007000E);
inline constexpr HRESULT E_INVALIDARG = detail::Code(0x80070057);
inline constexpr HRESULT RPC_E_CHANGED_MODE = detail::Code(0x80010106);
inline constexpr HRESULT DISP_E_UNKNOWNINTERFACE = detail::Code(0x80020001);
inline constexpr HRESULT DISP_E_MEMBERNOTFOUND = detail::Code(0x80020003);
inline constexpr HRESULT DISP_E_PARAMNOTFOUND = detail::Code(0x80020004);
inline constexpr HRESULT DISP_E_TYPEMISMATCH = detail::Code(0x80020005);
inline constexpr HRESULT DISP_E_UNKNOWNNAME = detail::Code(0x80020006);
inline constexpr HRESULT DISP_E_NONAMEDARGS = detail::Code(0x80020007);
inline constexpr HRESULT DISP_E_BADVARTYPE = detail::Code(0x80020008);
inline constexpr HRESULT DISP_E_EXCEPTION = detail::Code(0x80020009);
inline constexpr HRESULT DISP_E_OVERFLOW = detail::Code(0x8002000A);
inline constexpr HRESULT DISP_E_BADINDEX = detail::Code(0x8002000B);
inline constexpr HRESULT DISP_E_ARRAYISLOCKED = detail::Code(0x8002000D);
inline constexpr HRESULT DISP_E_BADPARAMCOUNT = detail::Code(0x8002000E);
inline constexpr HRESULT DISP_E_PARAMNOTOPTIONAL = detail::Code(0x8002000F);
inline constexpr HRESULT CLASS_E_NOAGGREGATION = detail::Code(0x80040110);
inline constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = detail::Code(0x80040111);
inline constexpr HRESULT REGDB_E_CLASSNOTREG = detail::Code(0x80040154);
inline constexpr HRESULT SELFREG_E_TYPELIB = detail::Code(0x80040200);
inline constexpr HRESULT SELFREG_E_CLASS = detail::Code(0x80040201);
inline constexpr HRESULT CO_E_NOTINITIALIZED = detail::Code(0x800401F0);
inline constexpr HRESULT CO_E_CLASSSTRING = detail::Code(0x800401F3);
inline constexpr HRESULT CO_E_DLLNOTFOUND = detail::Code(0x800401F8);
inline constexpr HRESULT CO_E_ERRORINDLL = detail::Code(0x800401F9);

// All bits set; Store reads any value other than VARIANT_FALSE as true.
inline constexpr VARIANT_BOOL VARIANT_TRUE = -1;
inline constexpr VARIANT_BOOL VARIANT_FALSE = 0;

inline constexpr LCID LOCALE_USER_DEFAULT = 0x400;
// The driver passes this to both GetIDsOfNames and Invoke.
inline constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x800;

// VARIANT kinds; VT_ARRAY and VT_BYREF combine with the others.
enum : VARTYPE {
  VT_EMPTY = 0,
  VT_NULL = 1,
  VT_I2 = 2,
  VT_I4 = 3,
  VT_R4 = 4,
  VT_R8 = 5,
  VT_DATE = 7,
  VT_BSTR = 8,
  VT_DISPATCH = 9,
  VT_ERROR = 10,
  VT_BOOL = 11,
  VT_VARIANT = 12,
  VT_UNKNOWN = 13,
  // These are flags above the type bits, and VT_TYPEMASK recovers the base kind: (VT_BYREF |
  // VT_R8) & VT_TYPEMASK = 0x4005 & 0x0FFF = 5 = VT_R8.
  VT_ARRAY = 0x2000,
  VT_BYREF = 0x4000,
  VT_TYPEMASK = 0x0FFF,
};

// IDispatch::Invoke flags.
inline constexpr WORD DISPATCH_METHOD = 1;
inline constexpr WORD DISPATCH_PROPERTYGET = 2;
inline constexpr WORD DISPATCH_PROPERTYPUT = 4;
inline constexpr WORD DISPATCH_PROPERTYPUTREF = 8;

// GetIDOfName starts from this value before asking the object.
inline constexpr DISPID DISPID_UNKNOWN = -1;
inline constexpr DISPID DISPID_VALUE = 0;
// InvokeArgs names the assigned value with this id whenever either put flag is set.
inline constexpr DISPID DISPID_PROPERTYPUT = -3;
inline constexpr DISPID DISPID_NEWENUM = -4;

// Creation contexts; only in-process servers exist here.
inline constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
inline constexpr DWORD CLSCTX_INPROC_HANDLER = 0x2;
inline constexpr DWORD CLSCTX_LOCAL_SERVER = 0x4;
// 0x17 = 0x1 | 0x2 | 0x4 | 0x10, so it includes the in-process bit that CoGetClassObject requires.
inline constexpr DWORD CLSCTX_ALL = 0x17;

// CoInitializeEx compares the model exactly; a thread that enters again with the other value gets
// RPC_E_CHANGED_MODE.
inline constexpr DWORD COINIT_MULTITHREADED = 0x0;
inline constexpr DWORD COINIT_APARTMENTTHREADED = 0x2;

// The defaulted comparisons go member by member in declaration order (Data1, Data2, Data3, then
// Data4 element by element), which gives GUID a total order.
struct GUID {
  uint32_t Data1;
  uint16_t Data2;
  uint16_t Data3;
  uint8_t Data4[8];

  friend constexpr bool operator==(const GUID&, const GUID&) = default;
  friend constexpr auto operator<=>(const GUID&, const GUID&) = default;
};
using IID = GUID;
using CLSID = GUID;
using REFGUID = const GUID&;
using REFIID = const IID&;
using REFCLSID = const CLSID&;

// CLSIDFromProgID writes this into its output before any lookup, so a failure leaves this value
// there.
inline constexpr GUID GUID_NULL{};
inline constexpr IID IID_NULL{};

}  // namespace nvcom
