// FakeQuotesPlus.so: the QuotesPlus automation objects over the test's securities.
#include "tests/quotesplus/FakeQuotesPlus.h"

#include "platform/com/ServerModule.h"

#include <cmath>

using namespace nvcom;

namespace fakeqp {

namespace {

// One State for the whole module, built on first use. All objects of the three classes read it,
// and the tests reach it through FakeQuotesPlusState, so securities the test sets are seen by
// objects created afterwards.
State& TheState() {
  static State state;
  return state;
}

// Appends to the log only while recordCalls is set. The strings follow the format described on
// State::calls, and the tests compare them exactly.
void Record(const std::string& call) {
  if (TheState().recordCalls) TheState().calls.push_back(call);
}

// Linear search that returns the first security whose symbol matches byte for byte, spaces and
// case included, or null. The pointer is only good until the test replaces the securities vector.
const Security* FindSecurity(const std::string& symbol) {
  for (const Security& s : TheState().securities)
    if (s.symbol == symbol) return &s;
  return nullptr;
}

// ---- "QuotesPlus.Price" ----

const DispatchTable& PriceTable() {
  // Built once on first use. The numbers are the DISPIDs a late-binding caller invokes, and the
  // same numbers appear in the recorded call strings, so the tests' expected call lists depend on
  // them.
  static const DispatchTable table(
      IPrice::kIid, "IPrice", "IPrice Interface",
      {
          Member<&IPrice::put_Symbol>(1, DISPATCH_PROPERTYPUT, "Symbol", {{"Symbol", VT_BSTR}}, VT_EMPTY, ""),
          Member<&IPrice::put_Setting2>(2, DISPATCH_PROPERTYPUT, "Setting2", {{"Value", VT_I4}}, VT_EMPTY, ""),
          Member<&IPrice::put_Setting3>(3, DISPATCH_PROPERTYPUT, "Setting3", {{"Value", VT_I4}}, VT_EMPTY, ""),
          Member<&IPrice::get_Count>(12, DISPATCH_PROPERTYGET, "Count", {}, VT_I4, ""),
          Member<&IPrice::Open>(4, DISPATCH_METHOD, "Open", {{"Bar", VT_I4}}, VT_VARIANT, ""),
          Member<&IPrice::Close>(5, DISPATCH_METHOD, "Close", {{"Bar", VT_I4}}, VT_VARIANT, ""),
          Member<&IPrice::High>(6, DISPATCH_METHOD, "High", {{"Bar", VT_I4}}, VT_VARIANT, ""),
          Member<&IPrice::Low>(7, DISPATCH_METHOD, "Low", {{"Bar", VT_I4}}, VT_VARIANT, ""),
          Member<&IPrice::Volume>(8, DISPATCH_METHOD, "Volume", {{"Bar", VT_I4}}, VT_VARIANT, ""),
          Member<&IPrice::OpenInterest>(9, DISPATCH_METHOD, "OpenInterest", {{"Bar", VT_I4}}, VT_VARIANT, ""),
          Member<&IPrice::Date>(10, DISPATCH_METHOD, "Date", {{"Bar", VT_I4}}, VT_VARIANT, ""),
      });
  return table;
}

// put_Symbol only stores the symbol. Every later member looks the security up again by that
// symbol, so state changes made between calls take effect on the next one.
class Price : public DispatchImpl<IPrice, &PriceTable>, public SupportErrorInfo<IPrice> {
 public:
  using Interfaces = InterfaceList<IPrice, IDispatch, ISupportErrorInfo>;

  HRESULT put_Symbol(BSTR symbol) override {
    symbol_ = Utf8FromBstr(symbol);
    Record("Price put 1 " + symbol_);
    return S_OK;
  }
  HRESULT put_Setting2(LONG value) override {
    Record("Price put 2 " + std::to_string(value));
    return S_OK;
  }
  HRESULT put_Setting3(LONG value) override {
    Record("Price put 3 " + std::to_string(value));
    return S_OK;
  }
  HRESULT get_Count(LONG* count) override {
    Record("Price get 12");
    const Security* s = FindSecurity(symbol_);
    // An unknown symbol is not an error and counts as 0 bars. A security with failCount raises the
    // error before *count is written.
    if (s && s->failCount) return ReportError(kPriceClass, "Price data unavailable", IPrice::kIid);
    *count = s ? LONG(s->bars.size()) : 0;
    return S_OK;
  }
  // Each price member passes its DISPID for the log and its column in Bar::values: Open 0, High 1,
  // Low 2, Close 3, Volume 4, OI 5. So Close is id 5 but column 3.
  HRESULT Open(LONG bar, VARIANT* value) override { return Value(4, 0, bar, value); }
  HRESULT Close(LONG bar, VARIANT* value) override { return Value(5, 3, bar, value); }
  HRESULT High(LONG bar, VARIANT* value) override { return Value(6, 1, bar, value); }
  HRESULT Low(LONG bar, VARIANT* value) override { return Value(7, 2, bar, value); }
  HRESULT Volume(LONG bar, VARIANT* value) override { return Value(8, 4, bar, value); }
  HRESULT OpenInterest(LONG bar, VARIANT* value) override { return Value(9, 5, bar, value); }
  HRESULT Date(LONG bar, VARIANT* value) override {
    Record("Price call 10 " + std::to_string(bar));
    const Bar* b = BarAt(bar);
    // Date has no infinity rule: a bar in range always yields VT_DATE.
    if (!b) return ReportError(kPriceClass, "Bar index out of range", IPrice::kIid);
    value->vt = VT_DATE;
    value->date = b->date;
    return S_OK;
  }

 private:
  // Bars run from 1 - n (the oldest) to 0 (the newest).
  const Bar* BarAt(LONG bar) const {
    const Security* s = FindSecurity(symbol_);
    // Worked example with 250 bars: bar -249 gives row 0, the oldest, and bar 0 gives row 249. Bar
    // 1 is refused by bar <= 0, and bar -250 gives row -1, which is refused. An unknown symbol
    // makes s null, so every index is refused.
    const long row = long(bar) + long(s ? s->bars.size() : 0) - 1;
    return s && bar <= 0 && row >= 0 ? &s->bars[std::size_t(row)] : nullptr;
  }
  HRESULT Value(DISPID id, int column, LONG bar, VARIANT* value) {
    Record("Price call " + std::to_string(id) + " " + std::to_string(bar));
    const Bar* b = BarAt(bar);
    if (!b) return ReportError(kPriceClass, "Bar index out of range", IPrice::kIid);
    const double v = b->values[std::size_t(column)];
    if (std::isinf(v)) return S_OK;  // left empty
    // Open to Close come back as VT_R4. Volume comes back as VT_R8 only for a doubleVolumes
    // security. Otherwise Volume and OI are cut to LONG, so 1000.9 would become 1000.
    if (column < 4) {
      value->vt = VT_R4;
      value->fltVal = float(v);
    } else if (column == 4 && FindSecurity(symbol_)->doubleVolumes) {
      value->vt = VT_R8;
      value->dblVal = v;
    } else {
      value->vt = VT_I4;
      value->lVal = LONG(v);
    }
    return S_OK;
  }

  std::string symbol_;
};

// ---- "QuotesPlus.Symbols" ----

struct ISymbols : IDispatch {
  static constexpr IID kIid{0x6B1E4A11, 0x2C3D, 0x4E5F, {0x8A, 0x01, 0x11, 0x22, 0x33, 0x44, 0x55, 0x12}};
  virtual HRESULT get_Symbol(BSTR* symbol) = 0;
  virtual HRESULT put_TypeMask(LONG mask) = 0;
  virtual HRESULT put_Setting3(LONG value) = 0;
  virtual HRESULT GoFirst(LONG* current) = 0;
  virtual HRESULT GoNext(LONG* current) = 0;
};

const DispatchTable& SymbolsTable() {
  static const DispatchTable table(
      ISymbols::kIid, "ISymbols", "ISymbols Interface",
      {
          Member<&ISymbols::get_Symbol>(1, DISPATCH_PROPERTYGET, "Symbol", {}, VT_BSTR, ""),
          Member<&ISymbols::put_TypeMask>(2, DISPATCH_PROPERTYPUT, "TypeMask", {{"Mask", VT_I4}}, VT_EMPTY, ""),
          Member<&ISymbols::put_Setting3>(3, DISPATCH_PROPERTYPUT, "Setting3", {{"Value", VT_I4}}, VT_EMPTY, ""),
          Member<&ISymbols::GoFirst>(4, DISPATCH_METHOD, "GoFirst", {}, VT_I4, ""),
          Member<&ISymbols::GoNext>(5, DISPATCH_METHOD, "GoNext", {}, VT_I4, ""),
      });
  return table;
}

// Walks the securities in vector order, keeping those whose type bit matches mask_. GoFirst must
// run before get_Symbol can return a symbol, and GoNext continues from where the last call
// stopped.
class Symbols : public DispatchImpl<ISymbols, &SymbolsTable>, public SupportErrorInfo<ISymbols> {
 public:
  using Interfaces = InterfaceList<ISymbols, IDispatch, ISupportErrorInfo>;

  HRESULT get_Symbol(BSTR* symbol) override {
    Record("Symbols get 1");
    // Current is null before any GoFirst, and after the walk has run past the last security.
    if (Current() == nullptr) return ReportError(kSymbolsClass, "No current symbol", ISymbols::kIid);
    *symbol = Bstr(Current()->symbol).Detach();
    return S_OK;
  }
  HRESULT put_TypeMask(LONG mask) override {
    Record("Symbols put 2 " + std::to_string(mask));
    // mask_ starts at 0, which matches no type, so a caller sees no symbols unless it puts
    // TypeMask before GoFirst.
    mask_ = mask;
    return S_OK;
  }
  HRESULT put_Setting3(LONG value) override {
    Record("Symbols put 3 " + std::to_string(value));
    return S_OK;
  }
  HRESULT GoFirst(LONG* current) override {
    Record("Symbols call 4");
    // -1 makes the first increment in Advance land on index 0. Clearing visited_ also restarts the
    // countdown to failEnumerationAfter.
    position_ = -1;
    visited_ = 0;
    return Advance(current);
  }
  HRESULT GoNext(LONG* current) override {
    Record("Symbols call 5");
    return Advance(current);
  }

 private:
  const Security* Current() const {
    const auto& all = TheState().securities;
    return position_ >= 0 && position_ < long(all.size()) ? &all[std::size_t(position_)] : nullptr;
  }
  HRESULT Advance(LONG* current) {
    const State& state = TheState();
    // Checked before moving. With failEnumerationAfter = 2, GoFirst and the first GoNext succeed
    // (visited_ becomes 1, then 2); the next call fails without advancing.
    if (state.failEnumerationAfter >= 0 && visited_ >= state.failEnumerationAfter)
      return ReportError(kSymbolsClass, "Enumeration failed", ISymbols::kIid);
    const long count = long(state.securities.size());
    // Skips securities whose type shares no bit with the mask. For example, mask 14 keeps types 2,
    // 4 and 8 but passes over 1, 16 and 64; mask 255 keeps them all.
    do ++position_;
    while (position_ < count && !(state.securities[std::size_t(position_)].type & mask_));
    *current = position_ < count ? 1 : 0;
    if (*current) ++visited_;
    return S_OK;
  }

  LONG mask_ = 0;
  long position_ = -1;
  int visited_ = 0;
};

// ---- "QuotesPlus.CompanyInfo" ----

struct ICompany : IDispatch {
  static constexpr IID kIid{0x6B1E4A11, 0x2C3D, 0x4E5F, {0x8A, 0x01, 0x11, 0x22, 0x33, 0x44, 0x55, 0x13}};
  virtual HRESULT put_Symbol(BSTR symbol) = 0;
  virtual HRESULT CompanyName(VARIANT* name) = 0;
  virtual HRESULT Exchange(VARIANT* name) = 0;
};

const DispatchTable& CompanyTable() {
  static const DispatchTable table(
      ICompany::kIid, "ICompany", "ICompany Interface",
      {
          Member<&ICompany::put_Symbol>(1, DISPATCH_PROPERTYPUT, "Symbol", {{"Symbol", VT_BSTR}}, VT_EMPTY, ""),
          Member<&ICompany::CompanyName>(3, DISPATCH_METHOD, "CompanyName", {}, VT_VARIANT, ""),
          Member<&ICompany::Exchange>(7, DISPATCH_METHOD, "Exchange", {}, VT_VARIANT, ""),
      });
  return table;
}

// Answers name queries for the stored symbol as BSTR variants. An unknown symbol yields empty text
// rather than an error.
class Company : public DispatchImpl<ICompany, &CompanyTable>, public SupportErrorInfo<ICompany> {
 public:
  using Interfaces = InterfaceList<ICompany, IDispatch, ISupportErrorInfo>;

  HRESULT put_Symbol(BSTR symbol) override {
    symbol_ = Utf8FromBstr(symbol);
    Record("Company put 1 " + symbol_);
    return S_OK;
  }
  HRESULT CompanyName(VARIANT* name) override {
    Record("Company call 3");
    const Security* s = FindSecurity(symbol_);
    return Text(s ? s->company : "", name);
  }
  HRESULT Exchange(VARIANT* name) override {
    Record("Company call 7");
    const Security* s = FindSecurity(symbol_);
    return Text(s ? s->exchange : "", name);
  }

 private:
  // The caller owns the BSTR placed in out. vt is set before the allocation is checked, and a null
  // result is reported as E_OUTOFMEMORY.
  static HRESULT Text(const std::string& text, VARIANT* out) {
    out->vt = VT_BSTR;
    out->bstrVal = BstrFromUtf8(text);
    return out->bstrVal ? S_OK : E_OUTOFMEMORY;
  }

  std::string symbol_;
};

// One entry per class: its class id, versioned ProgID, plain ProgID and description. The list is
// handed to NV_COM_SERVER_MODULE below.
std::vector<ClassEntry> Classes() {
  return {ClassOf<Price>(kPriceClass, "QuotesPlus.Price.1", "QuotesPlus.Price", "Price Class"),
          ClassOf<Symbols>(kSymbolsClass, "QuotesPlus.Symbols.1", "QuotesPlus.Symbols", "Symbols Class"),
          ClassOf<Company>(kCompanyClass, "QuotesPlus.CompanyInfo.1", "QuotesPlus.CompanyInfo", "CompanyInfo Class")};
}

}  // namespace

}  // namespace fakeqp

// C linkage and default visibility let a test look this function up by name in the loaded library.
// It returns the very State the objects use.
fakeqp::State* FakeQuotesPlusState() { return &fakeqp::TheState(); }

NV_COM_SERVER_MODULE(fakeqp::Classes())
