// Dispatch tables and Invoke, driven through the test server as a client sees it.
#include "platform/com/ServerObject.h"
#include "platform/com/test/ComTestServerFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <stdexcept>
#include <thread>

using namespace nvcom;
using namespace nvcom::test;

namespace {

// Each call builds a table of one member. Five are refused by CheckMember, and the two-member
// table is refused for a repeated id and kind.
TEST(ComDispatchTable, RefusesMembersThatContradictTheirMethod) {
  auto build = [](MemberInfo member) {
    return DispatchTable(ITestSeries::kIid, "ITestSeries", "", {std::move(member)});
  };
  // DATE and double share a C++ type; a string does not fit it.
  EXPECT_THROW(build(Member<&ITestSeries::Add>(kAdd, DISPATCH_METHOD, "Add", {{"Date", VT_BSTR}, {"Value", VT_R8}},
                                               VT_EMPTY, "")),
               std::logic_error);
  // Add takes two C++ inputs, so declaring one parameter fails the count check.
  EXPECT_THROW(build(Member<&ITestSeries::Add>(kAdd, DISPATCH_METHOD, "Add", {{"Date", VT_DATE}}, VT_EMPTY, "")),
               std::logic_error);
  // get_Count's result pointer does not fit VT_BSTR, so its result check refuses it.
  EXPECT_THROW(build(Member<&ITestSeries::get_Count>(kCount, DISPATCH_PROPERTYGET, "Count", {}, VT_BSTR, "")),
               std::logic_error);
  EXPECT_THROW(build(Member<&ITestSeries::Add>(kAdd, DISPATCH_METHOD, "Add",
                                               {{"Date", VT_DATE, Variant(1.0)}, {"Value", VT_R8}}, VT_EMPTY, "")),
               std::logic_error);  // optional before required
  EXPECT_THROW(build(Member<&ITestSeries::Add>(kAdd, DISPATCH_METHOD, "Add",
                                               {{"Date", VT_DATE}, {"Value", VT_R8, Variant("many")}}, VT_EMPTY, "")),
               std::logic_error);  // a default that does not fit
  std::vector<MemberInfo> twice = {
      Member<&ITestSeries::get_Count>(kCount, DISPATCH_PROPERTYGET, "Count", {}, VT_I4, ""),
      Member<&ITestSeries::get_Count>(kCount, DISPATCH_PROPERTYGET, "N", {}, VT_I4, "")};
  // The same DISPID and kind under two names is refused even though the names differ.
  EXPECT_THROW(DispatchTable(ITestSeries::kIid, "ITestSeries", "", twice), std::logic_error);
  // A default given as text is brought to its parameter's kind once.
  const DispatchTable table = build(Member<&ITestSeries::Add>(
      kAdd, DISPATCH_METHOD, "Add", {{"Date", VT_DATE}, {"Value", VT_R8, Variant("2.5")}}, VT_EMPTY, ""));
  // Find ignores case, and the constructor has already converted the text default "2.5" to VT_R8.
  EXPECT_EQ(table.Find("ADD")->params[1].defaultValue.vt, VT_R8);
}

// Each test gets a freshly created in-process series, so it starts without points.
class ComInvoke : public ComTestServerFixture {
 protected:
  void SetUp() override {
    ComTestServerFixture::SetUp();
    ASSERT_EQ(CoCreateInstance(kSeriesClass, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, series_.PutVoid()), S_OK);
  }
  void TearDown() override {
    series_ = nullptr;
    ComTestServerFixture::TearDown();
  }

  // Invoke with args in natural order.
  HRESULT Call(DISPID id, WORD flags, std::vector<Variant> args, Variant* result = nullptr,
               EXCEPINFO* exception = nullptr, UINT* argumentError = nullptr) {
    // Invoke expects rgvarg in reverse order; the copies are shallow, and args keeps ownership of
    // their contents.
    std::vector<VARIANT> reversed(args.rbegin(), args.rend());
    DISPID put = DISPID_PROPERTYPUT;
    const bool isPut = flags & DISPATCH_PROPERTYPUT;
    // A put carries the single named argument DISPID_PROPERTYPUT that Invoke demands; since puts
    // here pass only the value, it is reversed[0].
    DISPPARAMS params{reversed.data(), isPut ? &put : nullptr, static_cast<UINT>(reversed.size()), isPut ? 1u : 0u};
    Variant ignored;
    if (result) VariantClear(result);  // [out]: Invoke writes without freeing what was there
    return series_->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, result ? result : &ignored, exception,
                           argumentError);
  }

  ComPtr<IDispatch> series_;
};

TEST_F(ComInvoke, NamesFoundWithoutCaseInAnyLocale) {
  struct Case {
    const char* name;
    LCID lcid;
    DISPID id;
  };
  // Mixed case and several LCIDs, including 0 and 0x407, all resolve to the same DISPIDs because
  // locale plays no part in the lookup.
  const Case cases[] = {{"Add", LOCALE_SYSTEM_DEFAULT, kAdd},
                        {"aDD", 0x407, kAdd},
                        {"_newenum", 0, kNewEnum},
                        {"COUNT", LOCALE_USER_DEFAULT, kCount},
                        {"Nothing", LOCALE_SYSTEM_DEFAULT, DISPID_UNKNOWN}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bstr name(c.name);
    OLECHAR* names[] = {name.get()};
    DISPID id = 12345;
    EXPECT_EQ(series_->GetIDsOfNames(IID_NULL, names, 1, c.lcid, &id),
              c.id == DISPID_UNKNOWN ? DISP_E_UNKNOWNNAME : S_OK);
    EXPECT_EQ(id, c.id);
  }
  Bstr name("Count");
  OLECHAR* names[] = {name.get()};
  DISPID id = 0;
  // Only IID_NULL is accepted as the interface argument; passing the interface's own IID gives
  // DISP_E_UNKNOWNINTERFACE.
  EXPECT_EQ(series_->GetIDsOfNames(ITestSeries::kIid, names, 1, 0, &id), DISP_E_UNKNOWNINTERFACE);
}

TEST_F(ComInvoke, ArgumentsAreCoercedAndOptionalOnesDefault) {
  // Four points are added; the read-back loop below expects each date with its value.
  EXPECT_EQ(Call(kAdd, DISPATCH_METHOD, {Variant::Date(38000), Variant(1.5)}), S_OK);
  // Both texts go through VariantChangeType; the loop expects this point at date 38001 with value
  // 2.25.
  EXPECT_EQ(Call(kAdd, DISPATCH_METHOD, {Variant("2004-01-15"), Variant("2.25")}), S_OK);  // text, "C" locale
  // A LONG is coerced to the date 38002, and the left-out value takes its default 0.
  EXPECT_EQ(Call(kAdd, DISPATCH_METHOD, {Variant(LONG{38002})}), S_OK);                    // value left out: 0
  // The missing marker in the optional slot also gives the default 0.
  EXPECT_EQ(Call(kAdd, DISPATCH_METHOD, {Variant(38003.0), Variant::Missing()}), S_OK);    // marked missing
  Variant count;
  ASSERT_EQ(Call(kCount, DISPATCH_PROPERTYGET | DISPATCH_METHOD, {}, &count), S_OK);  // as scripting hosts ask
  EXPECT_EQ(count.vt, VT_I4);
  EXPECT_EQ(count.lVal, 4);
  struct Case {
    DATE date;
    double value;
  };
  // Each point is read back through kValue by its date; the results are VT_R8, the declared result
  // kind.
  for (const Case& c : {Case{38000, 1.5}, Case{38001, 2.25}, Case{38002, 0}, Case{38003, 0}}) {
    Variant value;
    ASSERT_EQ(Call(kValue, DISPATCH_PROPERTYGET, {Variant::Date(c.date)}, &value), S_OK);
    EXPECT_EQ(value.vt, VT_R8);
    EXPECT_EQ(value.dblVal, c.value);
  }
  // DISPID 0 is the default member; a by-reference argument is read through.
  LONG position = 1;
  Variant item;
  // ByRef(position) arrives as a VT_I4 reference for a by-value parameter and is dereferenced;
  // position 1 yields the point added with 2.25.
  ASSERT_EQ(Call(DISPID_VALUE, DISPATCH_PROPERTYGET, {ByRef(position)}, &item), S_OK);
  EXPECT_EQ(item.dblVal, 2.25);
  // The optional VARIANT parameter without a default arrives as the missing marker.
  Variant text;
  // Describe's optional VARIANT parameters are left out or filled; the first call gives "7", the
  // second joins "a" and True.
  ASSERT_EQ(Call(kDescribe, DISPATCH_METHOD, {Variant(LONG{7})}, &text), S_OK);
  EXPECT_EQ(text.Text(), "7");
  ASSERT_EQ(Call(kDescribe, DISPATCH_METHOD, {Variant("a"), Variant(true)}, &text), S_OK);
  EXPECT_EQ(text.Text(), "a:True");
  // Property put takes its value as the named argument DISPID_PROPERTYPUT.
  ASSERT_EQ(Call(kName, DISPATCH_PROPERTYPUT, {Variant("Ölpreis \U0001F4C8")}), S_OK);
  Variant name;
  ASSERT_EQ(Call(kName, DISPATCH_PROPERTYGET, {}, &name), S_OK);
  // A non-ASCII name, including a character outside the BMP, round-trips through the BSTR
  // unchanged.
  EXPECT_EQ(name.Text(), "Ölpreis \U0001F4C8");
}

TEST_F(ComInvoke, WrongCountsAndKindsFailBeforeTheCall) {
  struct Case {
    const char* what;
    DISPID id;
    WORD flags;
    std::vector<Variant> args;
    HRESULT hr;
    UINT argumentError;  // checked when not ~0u
  };
  // argumentError is an rgvarg position: in two-argument cases the first natural argument is 1 and
  // the second 0.
  const Case cases[] = {
      {"too many", kAdd, DISPATCH_METHOD, {Variant(1.0), Variant(2.0), Variant(3.0)}, DISP_E_BADPARAMCOUNT, ~0u},
      {"none", kAdd, DISPATCH_METHOD, {}, DISP_E_BADPARAMCOUNT, ~0u},
      {"required left out", kAdd, DISPATCH_METHOD, {Variant::Missing(), Variant(1.0)}, DISP_E_PARAMNOTOPTIONAL, 1},
      {"text for a date", kAdd, DISPATCH_METHOD, {Variant("soon"), Variant(1.0)}, DISP_E_TYPEMISMATCH, 1},
      {"text for a double", kAdd, DISPATCH_METHOD, {Variant(1.0), Variant("x")}, DISP_E_TYPEMISMATCH, 0},
      {"too large", DISPID_VALUE, DISPATCH_PROPERTYGET, {Variant(1e12)}, DISP_E_OVERFLOW, 0},
      {"value for a reference", kBump, DISPATCH_METHOD, {Variant(LONG{1}), Variant("a")}, DISP_E_TYPEMISMATCH, 1},
      {"unknown member", 99, DISPATCH_METHOD, {}, DISP_E_MEMBERNOTFOUND, ~0u},
      {"put of a read-only property", kCount, DISPATCH_PROPERTYPUT, {Variant(LONG{1})}, DISP_E_MEMBERNOTFOUND, ~0u},
      {"method called as put", kAdd, DISPATCH_PROPERTYPUT, {Variant(1.0)}, DISP_E_MEMBERNOTFOUND, ~0u},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // ~0u stays when Invoke does not write argumentError.
    UINT argumentError = ~0u;
    EXPECT_EQ(Call(c.id, c.flags, c.args, nullptr, nullptr, &argumentError), c.hr);
    if (c.argumentError != ~0u) {
      EXPECT_EQ(argumentError, c.argumentError);
    }
  }
  Variant count;
  ASSERT_EQ(Call(kCount, DISPATCH_PROPERTYGET, {}, &count), S_OK);
  EXPECT_EQ(count.lVal, 0);  // nothing reached the series
  // A named argument other than the put value is refused.
  DISPID named = 0;
  Variant arg(1.0);
  // A named argument DISPID 0 on a method is refused with DISP_E_NONAMEDARGS, even with null
  // result and EXCEPINFO.
  DISPPARAMS params{&arg, &named, 1, 1};
  EXPECT_EQ(series_->Invoke(kAdd, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr),
            DISP_E_NONAMEDARGS);
}

TEST_F(ComInvoke, ByReferenceArgumentsAreWrittenBack) {
  struct Case {
    LONG counter;
    const char* text;
    bool throughVariant;  // passed as references to VARIANTs, as scripting clients do
  };
  // A negative counter, an empty text and a non-ASCII text passed through VARIANT references are
  // each bumped and suffixed with "!".
  for (const Case& c : {Case{1, "a", false}, Case{-1, "", false}, Case{41, "Zürich", true}}) {
    SCOPED_TRACE(c.text);
    LONG counter = c.counter;
    BSTR text = BstrFromUtf8(c.text);
    Variant counterValue(c.counter), textValue(c.text);
    if (c.throughVariant) {
      // ByRef of a Variant gives a reference to a VARIANT; Prepare points the argument at its
      // value, so Bump's writes land in counterValue and textValue.
      ASSERT_EQ(Call(kBump, DISPATCH_METHOD, {ByRef(counterValue), ByRef(textValue)}), S_OK);
      EXPECT_EQ(counterValue.lVal, c.counter + 1);
      EXPECT_EQ(textValue.Text(), std::string(c.text) + "!");
    } else {
      ASSERT_EQ(Call(kBump, DISPATCH_METHOD, {ByRef(counter), ByRef(text)}), S_OK);
      EXPECT_EQ(counter, c.counter + 1);
      EXPECT_EQ(Utf8FromBstr(text), std::string(c.text) + "!");
    }
    // Frees the BSTR that text holds after the call.
    SysFreeString(text);
  }
}

TEST_F(ComInvoke, CalleeFillsEmptyArraysWithLowerBoundOne) {
  // Dates are added out of order; the arrays come back sorted, so element i holds 37999 + i.
  for (DATE d : {38002.0, 38000.0, 38001.0}) {
    ASSERT_EQ(Call(kAdd, DISPATCH_METHOD, {Variant::Date(d), Variant(d / 1000)}), S_OK);
  }
  struct Case {
    ULONG created;  // elements the caller's arrays start with
  };
  // The caller's arrays start empty or with five elements; both times the callee returns bounds 1
  // to 3.
  for (const Case& c : {Case{0}, Case{5}}) {
    SCOPED_TRACE(c.created);
    SAFEARRAY* dates = SafeArrayCreateVector(VT_DATE, 1, c.created);
    SAFEARRAY* values = SafeArrayCreateVector(VT_R8, 1, c.created);
    Variant count;
    // ByRef with an element kind passes each array by reference as an array of that kind.
    ASSERT_EQ(Call(kFill, DISPATCH_METHOD, {ByRef(dates, VT_DATE), ByRef(values, VT_R8)}, &count), S_OK);
    EXPECT_EQ(count.lVal, 3);
    LONG lower = 0, upper = 0;
    ASSERT_EQ(SafeArrayGetLBound(dates, 1, &lower), S_OK);
    ASSERT_EQ(SafeArrayGetUBound(dates, 1, &upper), S_OK);
    EXPECT_EQ(lower, 1);
    EXPECT_EQ(upper, 3);
    for (LONG i = lower; i <= upper; ++i) {
      double date = 0, value = 0;
      ASSERT_EQ(SafeArrayGetElement(dates, &i, &date), S_OK);
      ASSERT_EQ(SafeArrayGetElement(values, &i, &value), S_OK);
      EXPECT_EQ(date, 37999.0 + i);
      // Each value is the date divided by 1000, as added.
      EXPECT_EQ(value, date / 1000);
    }
    EXPECT_EQ(SafeArrayDestroy(dates), S_OK);
    EXPECT_EQ(SafeArrayDestroy(values), S_OK);
  }
  // An array of another element kind does not fit the parameter.
  SAFEARRAY* texts = SafeArrayCreateVector(VT_BSTR, 1, 0);
  SAFEARRAY* values = SafeArrayCreateVector(VT_R8, 1, 0);
  UINT argumentError = ~0u;
  EXPECT_EQ(
      Call(kFill, DISPATCH_METHOD, {ByRef(texts, VT_BSTR), ByRef(values, VT_R8)}, nullptr, nullptr, &argumentError),
      DISP_E_TYPEMISMATCH);
  // texts is the first natural argument, so rgvarg position 1 is reported.
  EXPECT_EQ(argumentError, 1u);
  SafeArrayDestroy(texts);
  SafeArrayDestroy(values);
}

TEST_F(ComInvoke, FailingMemberGivesItsErrorObjectInExcepinfo) {
  EXCEPINFO info;
  std::memset(&info, 0, sizeof info);
  // There is no point at date 1, so the member reports an error object; its HRESULT,
  // DISP_E_EXCEPTION, lands in scode.
  EXPECT_EQ(Call(kValue, DISPATCH_PROPERTYGET, {Variant::Date(1)}, nullptr, &info), DISP_E_EXCEPTION);
  EXPECT_EQ(info.scode, DISP_E_EXCEPTION);
  EXPECT_EQ(Utf8FromBstr(info.bstrSource), "NvComTest.Series.1");
  EXPECT_EQ(Utf8FromBstr(info.bstrDescription), "No point at that date");
  // The caller owns the BSTRs the EXCEPINFO received.
  SysFreeString(info.bstrSource);
  SysFreeString(info.bstrDescription);
  SysFreeString(info.bstrHelpFile);
  ComPtr<IErrorInfo> left;
  EXPECT_EQ(GetErrorInfo(0, left.Put()), S_FALSE);  // taken into EXCEPINFO

  // Without an error object the HRESULT still arrives.
  std::memset(&info, 0, sizeof info);
  // The series is empty here, so position 5 fails with E_INVALIDARG and sets no error object; the
  // description stays null.
  EXPECT_EQ(Call(DISPID_VALUE, DISPATCH_PROPERTYGET, {Variant(LONG{5})}, nullptr, &info), DISP_E_EXCEPTION);
  EXPECT_EQ(info.scode, E_INVALIDARG);
  EXPECT_EQ(info.bstrDescription, nullptr);
}

TEST_F(ComInvoke, ErrorObjectsStayOnTheirThread) {
  // Without EXCEPINFO the error object stays for the caller's GetErrorInfo, on this thread only.
  EXPECT_EQ(Call(kValue, DISPATCH_PROPERTYGET, {Variant::Date(2)}), DISP_E_EXCEPTION);
  HRESULT other = E_FAIL;
  // Another thread finds no error object: S_FALSE.
  std::thread([&] {
    ComPtr<IErrorInfo> seen;
    other = GetErrorInfo(0, seen.Put());
  }).join();
  EXPECT_EQ(other, S_FALSE);
  ComPtr<IErrorInfo> mine;
  ASSERT_EQ(GetErrorInfo(0, mine.Put()), S_OK);
  Bstr description;
  mine->GetDescription(description.Out());
  EXPECT_EQ(description.Utf8(), "No point at that date");
  // An error object left at thread end is released (LeakSanitizer would report it otherwise).
  std::thread([] { ReportError(kSeriesClass, "left behind"); }).join();
}

// Each case first plants an older error; GuardMember must clear it and leave only the case's own
// error object, or none.
TEST(ComGuardMember, TurnsExceptionsIntoResultsAndClearsOlderErrors) {
  struct Case {
    const char* what;
    std::function<HRESULT()> body;
    HRESULT expected;
    const char* description;  // of the error object left, or null for none
  } cases[] = {
      {"a result", [] { return S_FALSE; }, S_FALSE, nullptr},
      {"memory", []() -> HRESULT { throw std::bad_alloc(); }, E_OUTOFMEMORY, nullptr},
      {"another exception", []() -> HRESULT { throw std::runtime_error("x"); }, E_FAIL, "Unexpected failure"},
      {"anything thrown", []() -> HRESULT { throw 7; }, E_FAIL, "Unexpected failure"},
      {"an error of its own", [] { return ReportError(kSeriesClass, "own"); }, DISP_E_EXCEPTION, "own"},
  };
  for (const Case& c : cases) {
    ReportErrorFrom("older", "left unread");
    // bad_alloc gives E_OUTOFMEMORY and no error object, any other throw gives E_FAIL with
    // "Unexpected failure", and ReportError's own error is kept.
    EXPECT_EQ(GuardMember(kSeriesClass, c.body), c.expected) << c.what;
    ComPtr<IErrorInfo> left;
    ASSERT_EQ(GetErrorInfo(0, left.Put()), c.description ? S_OK : S_FALSE) << c.what;
    if (!c.description) continue;
    Bstr description;
    left->GetDescription(description.Out());
    EXPECT_EQ(description.Utf8(), c.description) << c.what;
  }
}

TEST_F(ComInvoke, EnumeratorCopiesTheItems) {
  // Points are added with only a date, so each value takes its default.
  for (DATE d : {38001.0, 38000.0}) ASSERT_EQ(Call(kAdd, DISPATCH_METHOD, {Variant::Date(d)}), S_OK);
  Variant enumerator;
  ASSERT_EQ(Call(kNewEnum, DISPATCH_PROPERTYGET, {}, &enumerator), S_OK);
  ASSERT_EQ(enumerator.vt, VT_UNKNOWN);
  ComPtr<IEnumVARIANT> items;
  ASSERT_EQ(enumerator.punkVal->QueryInterface(IID_IEnumVARIANT, items.PutVoid()), S_OK);
  ASSERT_EQ(Call(kAdd, DISPATCH_METHOD, {Variant::Date(37000)}), S_OK);  // later changes are not seen
  VARIANT got[3];
  ULONG fetched = 0;
  // Asking for three of two items gives S_FALSE with fetched 2; items come in date order, not in
  // the order they were added.
  EXPECT_EQ(items->Next(3, got, &fetched), S_FALSE);
  ASSERT_EQ(fetched, 2u);
  EXPECT_EQ(got[0].vt, VT_DATE);
  EXPECT_EQ(got[0].date, 38000.0);
  EXPECT_EQ(got[1].date, 38001.0);
  ComPtr<IEnumVARIANT> copy;
  ASSERT_EQ(items->Reset(), S_OK);
  ASSERT_EQ(items->Skip(1), S_OK);
  // The clone copies the position after Skip(1), so its next item is the second date.
  ASSERT_EQ(items->Clone(copy.Put()), S_OK);
  VARIANT one;
  EXPECT_EQ(copy->Next(1, &one, nullptr), S_OK);
  EXPECT_EQ(one.date, 38001.0);
  // Skipping past the end gives S_FALSE.
  EXPECT_EQ(items->Skip(5), S_FALSE);
}

}  // namespace
