// FakeQuotesPlus.so: a test-only stand-in for the QuotesPlus quote program's three automation
// objects ("QuotesPlus.Price", "QuotesPlus.Symbols", "QuotesPlus.CompanyInfo"). The tests fill its
// securities through FakeQuotesPlusState() before the driver opens, and read back the calls it saw.
#pragma once

#include "platform/com/Interfaces.h"

#include <array>
#include <string>
#include <vector>

namespace fakeqp {

inline constexpr nvcom::CLSID kPriceClass{0x6B1E4A10, 0x2C3D, 0x4E5F, {0x8A, 0x01, 0x11, 0x22, 0x33, 0x44, 0x55, 0x01}};
inline constexpr nvcom::CLSID kSymbolsClass{
    0x6B1E4A10, 0x2C3D, 0x4E5F, {0x8A, 0x01, 0x11, 0x22, 0x33, 0x44, 0x55, 0x02}};
inline constexpr nvcom::CLSID kCompanyClass{
    0x6B1E4A10, 0x2C3D, 0x4E5F, {0x8A, 0x01, 0x11, 0x22, 0x33, 0x44, 0x55, 0x03}};

// One daily bar: Open, High, Low, Close, Volume, OI. Prices come back as single floats, Volume
// and OI as 32-bit integers; +infinity comes back as an empty variant.
struct Bar {
  double date;
  std::array<double, 6> values;
};

struct Security {
  std::string symbol;
  std::string company;  // "" for a symbol QuotesPlus cannot name
  std::string exchange;
  int type = 2;                // security-type bit, matched against the symbols object's mask
  bool doubleVolumes = false;  // Volume comes back as a double instead of an integer
  bool failCount = false;      // asking its number of bars raises an automation exception
  std::vector<Bar> bars;       // oldest first
};

struct State {
  std::vector<Security> securities;  // in enumeration order
  // Every member call, in order: "<object> <put|get|call> <id>[ <argument>]",
  // for example "Price put 1 MSFT", "Price get 12", "Price call 10 -249", "Symbols call 4".
  std::vector<std::string> calls;
  int failEnumerationAfter = -1;  // >= 0: the symbols object raises an exception after so many symbols
  bool recordCalls = true;
};

// The interface of "QuotesPlus.Price", for callers that go through its vtable (the benchmark).
struct IPrice : nvcom::IDispatch {
  static constexpr nvcom::IID kIid{0x6B1E4A11, 0x2C3D, 0x4E5F, {0x8A, 0x01, 0x11, 0x22, 0x33, 0x44, 0x55, 0x11}};
  virtual nvcom::HRESULT put_Symbol(nvcom::BSTR symbol) = 0;
  virtual nvcom::HRESULT put_Setting2(nvcom::LONG value) = 0;
  virtual nvcom::HRESULT put_Setting3(nvcom::LONG value) = 0;
  virtual nvcom::HRESULT get_Count(nvcom::LONG* count) = 0;
  virtual nvcom::HRESULT Open(nvcom::LONG bar, nvcom::VARIANT* value) = 0;
  virtual nvcom::HRESULT Close(nvcom::LONG bar, nvcom::VARIANT* value) = 0;
  virtual nvcom::HRESULT High(nvcom::LONG bar, nvcom::VARIANT* value) = 0;
  virtual nvcom::HRESULT Low(nvcom::LONG bar, nvcom::VARIANT* value) = 0;
  virtual nvcom::HRESULT Volume(nvcom::LONG bar, nvcom::VARIANT* value) = 0;
  virtual nvcom::HRESULT OpenInterest(nvcom::LONG bar, nvcom::VARIANT* value) = 0;
  virtual nvcom::HRESULT Date(nvcom::LONG bar, nvcom::VARIANT* value) = 0;
};

}  // namespace fakeqp

// The fake's one state, shared by all its objects.
extern "C" __attribute__((visibility("default"))) fakeqp::State* FakeQuotesPlusState();
