/*
 * Drives the component through its automation dispatch interface. Each call that returns arrays
 * passes OutArray objects, created empty, and reads them back with Read, which checks dimension
 * and element type and copies at most a limit of elements. Prices then cuts its six arrays to a
 * common length. Text, Flag and Number call one member by dispatch id with the security id as
 * argument.
 */
#include "drivers/telechart/TeleChartComponent.h"

#include <algorithm>
#include <cstring>

using namespace nvcom;

namespace {

constexpr const char* kProgId = "TC2000Dev.cTC2000";
constexpr const char* kClassId = "{1E5485CB-1D30-11D4-8684-00A0C90C555D}";
constexpr DISPID kConnectedId = 0x68030000;

// An array the component fills: created empty with lower bound 1, destroyed with this object
// (the component may have replaced it by one of its own).
class OutArray {
 public:
  // The array has one dimension, lower bound 1 and no elements; a null result is reported as out
  // of memory.
  explicit OutArray(VARTYPE vt) : vt_(vt), array_(SafeArrayCreateVector(vt, 1, 0)) {
    if (!array_) throw COleException(E_OUTOFMEMORY);
  }
  OutArray(const OutArray&) = delete;
  OutArray& operator=(const OutArray&) = delete;
  ~OutArray() { SafeArrayDestroy(array_); }

  Variant Ref() { return ByRef(array_, vt_); }
  // The elements from the lower to the upper bound, at most limit of them.
  template <class T>
  std::vector<T> Read(int limit) const {
    VARTYPE vt = 0;
    LONG lower = 0, upper = -1;
    // Any array that is not one-dimensional, has a different element type, or whose bounds cannot
    // be read is refused as a type mismatch.
    if (!array_ || SafeArrayGetDim(array_) != 1 || FAILED(SafeArrayGetVartype(array_, &vt)) || vt != vt_ ||
        FAILED(SafeArrayGetLBound(array_, 1, &lower)) || FAILED(SafeArrayGetUBound(array_, 1, &upper)))
      throw COleException(DISP_E_TYPEMISMATCH);
    // Computed in long long so that upper - lower + 1 cannot overflow. Lower 1 and upper 0 gives
    // 0; lower 1 and upper 20000 with limit 15000 gives 15000.
    const long long count = std::clamp<long long>((long long)upper - lower + 1, 0, limit);
    std::vector<T> values(static_cast<std::size_t>(count));
    void* data = nullptr;
    if (count == 0) return values;
    if (FAILED(SafeArrayAccessData(array_, &data))) throw COleException(DISP_E_ARRAYISLOCKED);
    // This is a raw copy of the first count elements, so T must have the element's size: float for
    // VT_R4 and LONG for VT_I4.
    std::memcpy(values.data(), data, values.size() * sizeof(T));
    SafeArrayUnaccessData(array_);
    return values;
  }

 private:
  VARTYPE vt_;
  SAFEARRAY* array_;
};

}  // namespace

bool TeleChartComponent::Create() { return driver_.CreateDispatch(kProgId) || driver_.CreateDispatch(kClassId); }

bool TeleChartComponent::IsConnected() {
  bool connected = false;
  driver_.GetProperty(kConnectedId, VT_BOOL, &connected);
  return connected;
}

std::vector<LONG> TeleChartComponent::SecurityIds() {
  OutArray symbols(VT_BSTR), ids(VT_I4);
  // Only the ids are read back; the symbols array is destroyed unread.
  driver_.InvokeHelper(driver_.GetIDOfName("GetSymbols"), DISPATCH_METHOD, VT_EMPTY, nullptr, symbols.Ref(), ids.Ref());
  return ids.Read<LONG>(kMaxItems);
}

TeleChartBars TeleChartComponent::Prices(LONG id) {
  OutArray open(VT_R4), high(VT_R4), low(VT_R4), close(VT_R4), volume(VT_I4), date(VT_I4);
  driver_.InvokeHelper(driver_.GetIDOfName("GetPrices"), DISPATCH_METHOD, VT_EMPTY, nullptr, id, open.Ref(), high.Ref(),
                       low.Ref(), close.Ref(), volume.Ref(), date.Ref(), LONG(kMaxItems));
  TeleChartBars bars{open.Read<float>(kMaxItems),  high.Read<float>(kMaxItems),  low.Read<float>(kMaxItems),
                     close.Read<float>(kMaxItems), volume.Read<LONG>(kMaxItems), date.Read<LONG>(kMaxItems)};
  // For example, 300 dates and 299 closes leave 299 bars in every array.
  const std::size_t count = std::min(
      {bars.open.size(), bars.high.size(), bars.low.size(), bars.close.size(), bars.volume.size(), bars.date.size()});
  for (auto* v : {&bars.open, &bars.high, &bars.low, &bars.close}) v->resize(count);
  bars.volume.resize(count);
  bars.date.resize(count);
  return bars;
}

std::string TeleChartComponent::Text(DISPID member, LONG id) {
  std::string text;
  driver_.InvokeHelper(member, DISPATCH_METHOD, VT_BSTR, &text, ByRef(id));
  return text;
}

bool TeleChartComponent::Flag(DISPID member, LONG id) {
  bool flag = false;
  driver_.InvokeHelper(member, DISPATCH_METHOD, VT_BOOL, &flag, ByRef(id));
  return flag;
}

LONG TeleChartComponent::Number(DISPID member, LONG id) {
  LONG number = 0;
  driver_.InvokeHelper(member, DISPATCH_METHOD, VT_I4, &number, ByRef(id));
  return number;
}
