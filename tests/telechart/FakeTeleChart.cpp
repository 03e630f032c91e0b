// FakeTeleChart.so: the TeleChart developer component over the test's securities.
#include "tests/telechart/FakeTeleChart.h"

#include "platform/com/ServerModule.h"

#include <cstring>

using namespace nvcom;

namespace faketc {

namespace {

// The one state shared by every component object and by FakeTeleChartState, created on first use.
State& TheState() {
  static State state;
  return state;
}

void Record(const std::string& call) {
  // Nothing is appended while recordCalls is false.
  if (TheState().recordCalls) TheState().calls.push_back(call);
}

// A linear search that returns the first security with the id. The pointer points into securities
// and stays valid only while that vector is unchanged.
const Security* FindSecurity(LONG id) {
  for (const Security& s : TheState().securities)
    if (s.id == id) return &s;
  return nullptr;
}

// Each member takes its outputs through pointers and returns an HRESULT. The per-id members take
// Id by reference, which matches VT_I4 | VT_BYREF in the table.
struct IComponent : IDispatch {
  static constexpr IID kIid{0x1E5485CC, 0x1D30, 0x11D4, {0x86, 0x84, 0x00, 0xA0, 0xC9, 0x0C, 0x55, 0x5D}};
  virtual HRESULT get_Connected(SHORT* connected) = 0;
  virtual HRESULT GetSymbols(SAFEARRAY** symbols, SAFEARRAY** ids) = 0;
  virtual HRESULT GetPrices(LONG id, SAFEARRAY** open, SAFEARRAY** high, SAFEARRAY** low, SAFEARRAY** close,
                            SAFEARRAY** volume, SAFEARRAY** date, LONG maximum) = 0;
  virtual HRESULT Symbol(LONG* id, BSTR* symbol) = 0;
  virtual HRESULT IsActive(LONG* id, SHORT* active) = 0;
  virtual HRESULT Name(LONG* id, BSTR* name) = 0;
  virtual HRESULT Exchange(LONG* id, LONG* code) = 0;
  virtual HRESULT Optionable(LONG* id, SHORT* optionable) = 0;
  virtual HRESULT Category(LONG* id, LONG* code) = 0;
};

const DispatchTable& ComponentTable() {
  // Built once, on first use. For each member it gives the dispatch id, the call kind, the name,
  // the parameter names and types, and the result type, bound to the IComponent method through
  // Member.
  static const DispatchTable table(
      IComponent::kIid, "IcTC2000", "IcTC2000 Interface",
      {
          Member<&IComponent::get_Connected>(0x68030000, DISPATCH_PROPERTYGET, "Connected", {}, VT_BOOL, ""),
          Member<&IComponent::GetSymbols>(
              0x60030001, DISPATCH_METHOD, "GetSymbols",
              {{"Symbols", VT_ARRAY | VT_BSTR | VT_BYREF}, {"Ids", VT_ARRAY | VT_I4 | VT_BYREF}}, VT_EMPTY, ""),
          Member<&IComponent::GetPrices>(0x60030002, DISPATCH_METHOD, "GetPrices",
                                         {{"Id", VT_I4},
                                          {"Open", VT_ARRAY | VT_R4 | VT_BYREF},
                                          {"High", VT_ARRAY | VT_R4 | VT_BYREF},
                                          {"Low", VT_ARRAY | VT_R4 | VT_BYREF},
                                          {"Close", VT_ARRAY | VT_R4 | VT_BYREF},
                                          {"Volume", VT_ARRAY | VT_I4 | VT_BYREF},
                                          {"Date", VT_ARRAY | VT_I4 | VT_BYREF},
                                          {"Maximum", VT_I4}},
                                         VT_EMPTY, ""),
          Member<&IComponent::Symbol>(0x6003000D, DISPATCH_METHOD, "Symbol", {{"Id", VT_I4 | VT_BYREF}}, VT_BSTR, ""),
          Member<&IComponent::IsActive>(0x6003000F, DISPATCH_METHOD, "IsActive", {{"Id", VT_I4 | VT_BYREF}}, VT_BOOL,
                                        ""),
          Member<&IComponent::Name>(0x60030010, DISPATCH_METHOD, "Name", {{"Id", VT_I4 | VT_BYREF}}, VT_BSTR, ""),
          Member<&IComponent::Exchange>(0x60030011, DISPATCH_METHOD, "Exchange", {{"Id", VT_I4 | VT_BYREF}}, VT_I4, ""),
          Member<&IComponent::Optionable>(0x60030012, DISPATCH_METHOD, "Optionable", {{"Id", VT_I4 | VT_BYREF}},
                                          VT_BOOL, ""),
          Member<&IComponent::Category>(0x60030013, DISPATCH_METHOD, "Category", {{"Id", VT_I4 | VT_BYREF}}, VT_I4, ""),
      });
  return table;
}

// The component creates nothing itself: it replaces the caller's empty array (lower bound 1) by a
// filled one with the state's lower bound.
template <class T>
HRESULT Fill(SAFEARRAY** array, VARTYPE vt, const std::vector<T>& values) {
  LONG lower = 0;
  // The caller's array must be one-dimensional, with lower bound 1 and no elements. Otherwise the
  // error is reported and the caller's array is left as it was.
  if (!*array || SafeArrayGetDim(*array) != 1 || FAILED(SafeArrayGetLBound(*array, 1, &lower)) || lower != 1 ||
      (*array)->rgsabound[0].cElements != 0)
    return ReportError(kComponentClass, "The arrays must come empty with lower bound 1");
  // The new vector starts at the state's lowerBound: three values with lowerBound 0 take indexes 0
  // to 2.
  SAFEARRAY* filled = SafeArrayCreateVector(vt, TheState().lowerBound, ULONG(values.size()));
  if (!filled) return E_OUTOFMEMORY;
  // The elements are copied as raw bytes, so T must have the element layout of vt; nothing is
  // copied for an empty vector.
  if (!values.empty()) {
    void* data = nullptr;
    SafeArrayAccessData(filled, &data);
    std::memcpy(data, values.data(), values.size() * sizeof(T));
    SafeArrayUnaccessData(filled);
  }
  // Only here is the caller's array destroyed and replaced, so a failure above leaves it in place.
  SafeArrayDestroy(*array);
  *array = filled;
  return S_OK;
}

class Component : public DispatchImpl<IComponent, &ComponentTable>, public SupportErrorInfo<IComponent> {
 public:
  using Interfaces = InterfaceList<IComponent, IDispatch, ISupportErrorInfo>;
  using Base = DispatchImpl<IComponent, &ComponentTable>;

  HRESULT GetIDsOfNames(REFIID iid, OLECHAR** names, UINT count, LCID lcid, DISPID* ids) override {
    // Logs only the first name asked for, then lets the table resolve the ids.
    Record("GetIDsOfNames " + Utf8FromBstr(names && count ? names[0] : nullptr) + " " + std::to_string(lcid));
    return Base::GetIDsOfNames(iid, names, count, lcid, ids);
  }

  // Connected is read from the state on each call, so a test may change it between calls.
  HRESULT get_Connected(SHORT* connected) override {
    Record("Connected");
    *connected = TheState().connected ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  }
  HRESULT GetSymbols(SAFEARRAY** symbols, SAFEARRAY** ids) override {
    Record("GetSymbols");
    std::vector<LONG> numbers;
    for (const Security& s : TheState().securities) numbers.push_back(s.id);
    // The ids follow the securities' order, then come extraIds ids that have no security.
    // Securities 3 and 7 with extraIds 2 give 3, 7, 900000, 900001.
    for (int i = 0; i < TheState().extraIds; ++i) numbers.push_back(900000 + i);
    // The symbol texts are left empty: the driver reads only the ids.
    const HRESULT hr = Fill(ids, VT_I4, numbers);
    // The symbol array is filled only when the ids succeeded, and always with no elements.
    return FAILED(hr) ? hr : Fill(symbols, VT_BSTR, std::vector<BSTR>());
  }
  HRESULT GetPrices(LONG id, SAFEARRAY** open, SAFEARRAY** high, SAFEARRAY** low, SAFEARRAY** close, SAFEARRAY** volume,
                    SAFEARRAY** date, LONG maximum) override {
    // Every bar is handed back in the state's order, newest first; maximum appears only in the log
    // line.
    Record("GetPrices " + std::to_string(id) + " " + std::to_string(maximum));
    const Security* s = FindSecurity(id);
    if (!s) return ReportError(kComponentClass, "Unknown security id");
    const std::vector<Bar>& bars = s->bars;
    std::vector<float> o, h, l, c;
    std::vector<LONG> v, d;
    for (auto* values : {&o, &h, &l, &c}) values->reserve(bars.size());
    v.reserve(bars.size());
    d.reserve(bars.size());
    for (const Bar& b : bars) {
      o.push_back(b.open), h.push_back(b.high), l.push_back(b.low), c.push_back(b.close);
      v.push_back(b.volume), d.push_back(b.date);
    }
    HRESULT hr = S_OK;
    // The arrays are filled in the order open, high, low, close, volume, date, stopping at the
    // first failure. Arrays filled before that failure keep their new contents.
    for (auto [array, values] : {std::pair{open, &o}, std::pair{high, &h}, std::pair{low, &l}, std::pair{close, &c}})
      if (SUCCEEDED(hr)) hr = Fill(array, VT_R4, *values);
    if (SUCCEEDED(hr)) hr = Fill(volume, VT_I4, v);
    if (SUCCEEDED(hr)) hr = Fill(date, VT_I4, d);
    return hr;
  }
  HRESULT Symbol(LONG* id, BSTR* symbol) override {
    const Security* s = Lookup("Symbol", *id);
    if (!s) return ReportError(kComponentClass, "Unknown security id");
    *symbol = Bstr(s->symbol).Detach();
    return S_OK;
  }
  HRESULT IsActive(LONG* id, SHORT* active) override {
    const Security* s = Lookup("IsActive", *id);
    if (!s) return ReportError(kComponentClass, "Unknown security id");
    *active = s->active ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  }
  // An id without a security has an empty name, as the component gives for one it cannot name.
  HRESULT Name(LONG* id, BSTR* name) override {
    const Security* s = Lookup("Name", *id);
    *name = Bstr(s ? s->name : "").Detach();
    return S_OK;
  }
  HRESULT Exchange(LONG* id, LONG* code) override {
    const Security* s = Lookup("Exchange", *id);
    if (!s) return ReportError(kComponentClass, "Unknown security id");
    *code = s->exchange;
    return S_OK;
  }
  HRESULT Optionable(LONG* id, SHORT* optionable) override {
    const Security* s = Lookup("Optionable", *id);
    if (!s) return ReportError(kComponentClass, "Unknown security id");
    *optionable = s->optionable ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  }
  HRESULT Category(LONG* id, LONG* code) override {
    const Security* s = Lookup("Category", *id);
    if (!s) return ReportError(kComponentClass, "Unknown security id");
    *code = s->category;
    return S_OK;
  }

 private:
  // Logs "<member> <id>" before searching, so the log also holds calls for unknown ids. Callers
  // turn a null result into an error, except Name.
  static const Security* Lookup(const char* member, LONG id) {
    Record(std::string(member) + " " + std::to_string(id));
    return FindSecurity(id);
  }
};

std::vector<ClassEntry> Classes() {
  // The one class this module serves: its class id, its versioned and unversioned ProgIDs, and its
  // description.
  return {ClassOf<Component>(kComponentClass, "TC2000Dev.cTC2000.1", "TC2000Dev.cTC2000", "cTC2000 Class")};
}

}  // namespace

}  // namespace faketc

// Hands out the address of the same state the components read, so tests can change what later
// calls return.
faketc::State* FakeTeleChartState() { return &faketc::TheState(); }

NV_COM_SERVER_MODULE(faketc::Classes())
