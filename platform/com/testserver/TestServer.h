// The test server NvComTestServer.so: its classes, interfaces and ids, shared by the server and by
// the tests and benchmarks that drive it through the runtime.
//
// "NvComTest.Series.1" (version-independent "NvComTest.Series"): a dated series in an ordered map;
//   may be aggregated. "NvComTest.Engine.1" ("NvComTest.Engine"): makes series; refuses aggregation.
#pragma once

#include "platform/com/Interfaces.h"

namespace nvcom::test {

inline constexpr GUID kLibId{0xA8E6EE5A, 0x7462, 0x41AD, {0xB5, 0x77, 0x55, 0xC3, 0xB0, 0x88, 0xB8, 0xDA}};
inline constexpr CLSID kSeriesClass{0xE388C994, 0x8722, 0x41E9, {0x8F, 0x1D, 0xF9, 0xAB, 0x85, 0x54, 0x4C, 0x12}};
inline constexpr CLSID kEngineClass{0xC3381245, 0x80DC, 0x4A68, {0xA3, 0x63, 0x16, 0x5E, 0x28, 0x87, 0x14, 0x2F}};

enum SeriesDispId : DISPID {
  kItem = 0,      // get (LONG position) -> double; E_INVALIDARG outside
  kName = 1,      // get / put BSTR
  kAdd = 2,       // method (DATE date, double value = 0.0)
  kCount = 3,     // get -> LONG
  kValue = 4,     // get (DATE date) -> double; an error object "No point at that date" when absent
  kFill = 5,      // method ([in,out] SAFEARRAY(DATE)*, [in,out] SAFEARRAY(double)*) -> LONG; lower bound 1
  kBump = 6,      // method ([in,out] LONG*, [in,out] BSTR*): adds 1, appends "!"
  kDescribe = 7,  // method (VARIANT what, [optional] VARIANT format) -> BSTR "what" or "what:format"
  kNewEnum = -4,  // get -> IUnknown: the dates
};

struct ITestSeries : IDispatch {
  static constexpr IID kIid{0x599447B4, 0x2D70, 0x43E6, {0x9E, 0x76, 0xA7, 0xF2, 0xF6, 0x8C, 0x4E, 0x40}};
  virtual HRESULT get_Item(LONG position, double* value) = 0;
  virtual HRESULT get_Name(BSTR* name) = 0;
  virtual HRESULT put_Name(BSTR name) = 0;
  virtual HRESULT Add(DATE date, double value) = 0;
  virtual HRESULT get_Count(LONG* count) = 0;
  virtual HRESULT get_Value(DATE date, double* value) = 0;
  virtual HRESULT Fill(SAFEARRAY** dates, SAFEARRAY** values, LONG* count) = 0;
  virtual HRESULT Bump(LONG* counter, BSTR* text) = 0;
  virtual HRESULT Describe(VARIANT what, VARIANT format, BSTR* text) = 0;
  virtual HRESULT get__NewEnum(IUnknown** enumerator) = 0;
};

enum EngineDispId : DISPID {
  kVersion = 1,    // get -> BSTR "1.0"
  kNewSeries = 2,  // method -> IDispatch: a new series
};

struct ITestEngine : IDispatch {
  static constexpr IID kIid{0x5A7EDD57, 0x4CA1, 0x45E4, {0xA9, 0xA0, 0x71, 0x24, 0xBD, 0xCF, 0xB0, 0x14}};
  virtual HRESULT get_Version(BSTR* version) = 0;
  virtual HRESULT NewSeries(IDispatch** series) = 0;
};

}  // namespace nvcom::test
