/*
 * Checks the COM layer's public calls against fixed expectations: GUID text parsing and printing,
 * BSTR conversion between UTF-8 and UTF-16, VARIANT coercion in the "C" locale, by-reference reads
 * and in-place change, and SAFEARRAY bounds, locking and element ownership. Most tests run a table
 * through a loop with SCOPED_TRACE, so a failure names its case. Ownership is checked by comparing
 * pointers: a copy must differ from its source. Arrays and strings a test creates are freed by the
 * test itself or by a Variant destructor.
 */
#include "platform/com/Guid.h"
#include "platform/com/Interfaces.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>

using namespace nvcom;

namespace {

TEST(ComGuid, TextRoundTrips) {
  const GUID g{0x1E5485CB, 0x1D30, 0x11D4, {0x86, 0x84, 0x00, 0xA0, 0xC9, 0x0C, 0x55, 0x5D}};
  EXPECT_EQ(GuidToText(g), "{1E5485CB-1D30-11D4-8684-00A0C90C555D}");
  // Parsing accepts lower-case hex while printing writes upper case, so this direction compares
  // GUID values rather than texts.
  EXPECT_EQ(GuidFromText("{1e5485cb-1d30-11d4-8684-00a0c90c555d}"), g);
  EXPECT_EQ(GuidToText(GUID_NULL), "{00000000-0000-0000-0000-000000000000}");
}

TEST(ComGuid, RejectsMalformedTexts) {
  const char* bad[] = {
      "",
      "1E5485CB-1D30-11D4-8684-00A0C90C555D",     // no braces
      "{1E5485CB-1D30-11D4-8684-00A0C90C555D",    // no closing brace
      "{1E5485CB-1D30-11D4-8684-00A0C90C555DD}",  // too long
      "{1E5485CB-1D30-11D4-8684_00A0C90C555D}",   // wrong separator
      "{1E5485CG-1D30-11D4-8684-00A0C90C555D}",   // not hex
      "{1E5485CB-1D30-11D4-86 4-00A0C90C555D}",   // blank inside
      "{+E5485CB-1D30-11D4-8684-00A0C90C555D}",   // sign
      "{1E5485CB1-D30-11D4-8684-00A0C90C555D}",   // misplaced dash
  };
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    // Each malformed text must fail both ways: GuidFromText gives an empty result and
    // CLSIDFromString returns CO_E_CLASSSTRING.
    EXPECT_FALSE(GuidFromText(text));
    CLSID clsid;
    EXPECT_EQ(CLSIDFromString(text, &clsid), CO_E_CLASSSTRING);
  }
  CLSID clsid;
  // A null string fails the same way rather than being read as an empty text.
  EXPECT_EQ(CLSIDFromString(nullptr, &clsid), CO_E_CLASSSTRING);
}

TEST(ComBstr, Utf8ConvertsBothWays) {
  struct Case {
    const char* utf8;
    std::u16string utf16;
  };
  const Case cases[] = {
      {"", u""},
      {"Kestrix", u"Kestrix"},
      {"Zürich €", u"Zürich €"},
      {"\xF0\x9F\x93\x88 up", u"\U0001F4C8 up"},  // outside the BMP: a surrogate pair
      {"a\xF4\x8F\xBF\xBFz", u"a\U0010FFFFz"},    // the last code point
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.utf8);
    Bstr text(c.utf8);
    ASSERT_NE(text.get(), nullptr);
    EXPECT_EQ(View(text.get()), c.utf16);
    // The length counts UTF-16 units, so the case outside the BMP has length 5: two units for its
    // surrogate pair, then a blank and two letters.
    EXPECT_EQ(SysStringLen(text.get()), c.utf16.size());
    // The BSTR also carries a zero unit one past its length.
    EXPECT_EQ(text.get()[c.utf16.size()], 0);
    EXPECT_EQ(text.Utf8(), c.utf8);
  }
}

TEST(ComBstr, InvalidInputBecomesReplacementCharacters) {
  struct Case {
    std::string utf8;
    std::u16string utf16;
  };
  const Case cases[] = {
      {"a\xFFz", u"a\uFFFDz"},                            // never a UTF-8 byte
      {"a\xC0\xAFz", u"a\uFFFD\uFFFDz"},                  // overlong '/'
      {"a\xE2\x82z", u"a\uFFFDz"},                        // truncated: one replacement
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},            // encoded surrogate
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // beyond U+10FFFF
      {"end\xF0\x9F\x93", u"end\uFFFD"},                  // cut at the end
      {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
  };
  // Overlong and encoded-surrogate sequences give one U+FFFD per byte, while a truncated sequence
  // that starts well gives a single one for all its bytes, as the expected counts show. An
  // embedded zero byte passes through as a zero unit rather than ending the text.
  for (const auto& c : cases) {
    EXPECT_EQ(Utf16FromUtf8(c.utf8), c.utf16);
  }
  // Unpaired surrogates from UTF-16 become U+FFFD (3 bytes each, the most any unit needs).
  EXPECT_EQ(Utf8FromUtf16(u"\xD800x\xDC00"), "\xEF\xBF\xBDx\xEF\xBF\xBD");
  // A lone high surrogate is the costliest unit to write: 1000 of them at 3 bytes of U+FFFD each
  // give 3000 bytes.
  const std::u16string worst(1000, u'\xD800');
  EXPECT_EQ(Utf8FromUtf16(worst).size(), 3000u);
}

TEST(ComBstr, NullReadsAsEmpty) {
  // A null BSTR reads like an empty one everywhere: length 0, text "", an empty view, and freeing
  // it does nothing.
  EXPECT_EQ(SysStringLen(nullptr), 0u);
  EXPECT_EQ(Utf8FromBstr(nullptr), "");
  EXPECT_TRUE(View(nullptr).empty());
  SysFreeString(nullptr);
  // SysAllocString of null still returns a real, freeable empty BSTR rather than null.
  BSTR empty = SysAllocString(nullptr);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(SysStringLen(empty), 0u);
  SysFreeString(empty);
}

// One coercion: the source, the target kind, and the expected text of the result or its error.
struct Coercion {
  Variant from;
  VARTYPE to;
  HRESULT hr;
  const char* text;  // the result as text, checked when hr is S_OK
};

void Check(const Coercion& c) {
  Variant result;
  // result starts VT_EMPTY, so a failed coercion must leave it that way; this shows
  // VariantChangeType writes nothing to dest on error.
  ASSERT_EQ(VariantChangeType(&result, &c.from, 0, c.to), c.hr);
  if (c.hr != S_OK) {
    EXPECT_EQ(result.vt, VT_EMPTY);
    return;
  }
  // Success is judged by kind and by Text(), which converts back to BSTR, so the expected texts
  // also test the "C" locale number and date formatting.
  EXPECT_EQ(result.vt, c.to);
  EXPECT_EQ(result.Text(), c.text);
}

TEST(ComVariant, CoercionTable) {
  const double inf = std::numeric_limits<double>::infinity();
  // Integer targets round half to even (2.5 to 2, 3.5 to 4), and the range is checked after
  // rounding: 2147483647.4 fits, but 2147483647.5 rounds to 2147483648 and overflows VT_I4. VT_R4
  // rejects a finite value above FLT_MAX such as 1e39 but lets infinity through. Text is trimmed
  // and may carry one plus sign, so "++1" fails. "1e400" overflows because it is out of range
  // without being spelled as inf, while "1e-400" reads as zero.
  const Coercion cases[] = {
      {Variant(LONG{42}), VT_I2, S_OK, "42"},
      {Variant(LONG{32768}), VT_I2, DISP_E_OVERFLOW, ""},
      {Variant(LONG{-32768}), VT_I2, S_OK, "-32768"},
      {Variant(2.5), VT_I4, S_OK, "2"},  // half to even
      {Variant(3.5), VT_I4, S_OK, "4"},
      {Variant(-2.5), VT_I2, S_OK, "-2"},
      {Variant(2147483647.4), VT_I4, S_OK, "2147483647"},
      {Variant(2147483647.5), VT_I4, DISP_E_OVERFLOW, ""},
      {Variant(inf), VT_I4, DISP_E_OVERFLOW, ""},
      {Variant(std::nan("")), VT_I2, DISP_E_OVERFLOW, ""},
      {Variant(1e39), VT_R4, DISP_E_OVERFLOW, ""},
      {Variant(inf), VT_R4, S_OK, "inf"},  // the missing value passes through
      {Variant(0.1), VT_R4, S_OK, "0.1"},
      {Variant(0.1), VT_BSTR, S_OK, "0.1"},
      {Variant(1e300), VT_BSTR, S_OK, "1e+300"},
      {Variant(float{1.5f}), VT_R8, S_OK, "1.5"},
      {Variant(true), VT_I4, S_OK, "-1"},
      {Variant(false), VT_R8, S_OK, "0"},
      {Variant(LONG{7}), VT_BOOL, S_OK, "True"},
      {Variant(0.0), VT_BOOL, S_OK, "False"},
      {Variant(), VT_I4, S_OK, "0"},
      {Variant(), VT_BSTR, S_OK, ""},
      {Variant::Date(38000.5), VT_BSTR, S_OK, "2004-01-14 12:00:00"},
      {Variant::Date(38000.0), VT_R8, S_OK, "38000"},
      {Variant::Date(inf), VT_BSTR, DISP_E_OVERFLOW, ""},
      {Variant(LONG{38000}), VT_DATE, S_OK, "2004-01-14"},
      {Variant("2004-01-02"), VT_DATE, S_OK, "2004-01-02"},
      {Variant("2004-01-02T08:30"), VT_DATE, S_OK, "2004-01-02 08:30:00"},
      {Variant("38000.25"), VT_DATE, S_OK, "2004-01-14 06:00:00"},
      {Variant("2004-13-02"), VT_DATE, DISP_E_TYPEMISMATCH, ""},
      {Variant(" 12 "), VT_I4, S_OK, "12"},
      {Variant("+12"), VT_I2, S_OK, "12"},
      {Variant("-1.5"), VT_R8, S_OK, "-1.5"},
      {Variant("1.5e3"), VT_I4, S_OK, "1500"},
      {Variant("1,5"), VT_R8, DISP_E_TYPEMISMATCH, ""},  // the "C" locale's point only
      {Variant("12abc"), VT_I4, DISP_E_TYPEMISMATCH, ""},
      {Variant(""), VT_I4, DISP_E_TYPEMISMATCH, ""},
      {Variant("++1"), VT_I4, DISP_E_TYPEMISMATCH, ""},
      {Variant("40000"), VT_I2, DISP_E_OVERFLOW, ""},
      {Variant("1e400"), VT_R8, DISP_E_OVERFLOW, ""},
      {Variant("-1e400"), VT_R4, DISP_E_OVERFLOW, ""},
      {Variant("1e-400"), VT_R8, S_OK, "0"},
      {Variant("inf"), VT_R8, S_OK, "inf"},
      {Variant("１２"), VT_I4, DISP_E_TYPEMISMATCH, ""},  // full-width digits are no number
      {Variant("TRUE"), VT_BOOL, S_OK, "True"},
      {Variant("false"), VT_BOOL, S_OK, "False"},
      {Variant("0"), VT_BOOL, S_OK, "False"},
      {Variant("yes"), VT_BOOL, DISP_E_TYPEMISMATCH, ""},
      {Variant(LONG{-5}), VT_BSTR, S_OK, "-5"},
      {Variant::Error(DISP_E_PARAMNOTFOUND), VT_I4, DISP_E_TYPEMISMATCH, ""},
      {Variant(LONG{1}), VT_ERROR, DISP_E_TYPEMISMATCH, ""},
      {Variant(LONG{1}), VT_BYREF | VT_I4, DISP_E_BADVARTYPE, ""},
      {Variant(LONG{1}), 99, DISP_E_BADVARTYPE, ""},
  };
  for (const auto& c : cases) {
    // The trace shows the source through Text(), which is empty for a source with no text form,
    // such as a VT_ERROR.
    SCOPED_TRACE(testing::Message() << "from vt " << c.from.vt << " '" << c.from.Text() << "' to vt " << c.to);
    Check(c);
  }
}

TEST(ComVariant, TextIgnoresTheProcessLocale) {
  // setlocale with null returns storage that the next setlocale call may overwrite, so the name is
  // copied into saved before switching.
  const char* old = std::setlocale(LC_ALL, nullptr);
  const std::string saved = old ? old : "C";
  // When the locale is missing, setlocale changed nothing, so skipping needs no restore.
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "no German locale here";
  Variant number(1234.5);
  Variant text;
  // The process now uses a comma as its decimal mark, yet the text must still use a point, and
  // reading it back must give the exact double.
  EXPECT_EQ(VariantChangeTypeEx(&text, &number, 0x407, 0, VT_BSTR), S_OK);
  EXPECT_EQ(Utf8FromBstr(text.bstrVal), "1234.5");
  Variant back;
  EXPECT_EQ(VariantChangeTypeEx(&back, &text, 0x407, 0, VT_R8), S_OK);
  EXPECT_EQ(back.dblVal, 1234.5);
  // This restore runs even when an EXPECT above fails, because EXPECT does not leave the test.
  std::setlocale(LC_ALL, saved.c_str());
}

TEST(ComVariant, ByReferenceSourcesAndInPlaceChange) {
  struct Case {
    Variant ref;
    VARTYPE to;
    const char* text;
  };
  // These locals are the storage the references point at; they outlive the cases array and every
  // read in the loop.
  SHORT i2 = -7;
  LONG i4 = 70000;
  float r4 = 0.25f;
  double r8 = 2.5;
  double date = 38000.0;
  VARIANT_BOOL flag = VARIANT_TRUE;
  Bstr name("12");
  // ByRef needs a BSTR lvalue, so name's pointer is copied into nameSlot; the reference points at
  // nameSlot while name keeps ownership.
  BSTR nameSlot = name.get();
  Variant inner(LONG{9});
  // The VT_BOOL case reads VARIANT_TRUE through its SHORT slot and prints -1. The VT_DATE value
  // has no fraction, so its text is the date without a time. The last case follows one VT_VARIANT
  // level to the LONG inside.
  const Case cases[] = {
      {ByRef(i2), VT_I4, "-7"},
      {ByRef(i4), VT_R8, "70000"},
      {ByRef(r4), VT_BSTR, "0.25"},
      {ByRef(r8), VT_I4, "2"},
      {ByRef(date, VT_DATE), VT_BSTR, "2004-01-14"},
      {Variant::Ref(VT_BOOL, &flag), VT_I2, "-1"},
      {ByRef(nameSlot), VT_I4, "12"},
      {ByRef(inner), VT_BSTR, "9"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Variant result;
    // Each result lives in a fresh Variant per iteration, so its destructor frees it.
    ASSERT_EQ(VariantChangeType(&result, &c.ref, 0, c.to), S_OK);
    EXPECT_EQ(result.vt, c.to);
    EXPECT_EQ(result.Text(), c.text);
  }
  // VariantCopyInd gives a value of its own; the referenced storage stays untouched.
  Variant copy;
  const Variant nameRef = ByRef(nameSlot);
  ASSERT_EQ(VariantCopyInd(&copy, &nameRef), S_OK);
  EXPECT_EQ(copy.vt, VT_BSTR);
  // A different pointer shows the BSTR was duplicated, so clearing copy frees nothing that name
  // owns.
  EXPECT_NE(copy.bstrVal, name.get());
  // In place: the old value is freed, the new one owned.
  Variant text("41.5");
  // ChangeType passes this as both source and destination; the new value is built before the old
  // BSTR is freed.
  ASSERT_EQ(text.ChangeType(VT_R8), S_OK);
  EXPECT_EQ(text.dblVal, 41.5);
  ASSERT_EQ(text.ChangeType(VT_BSTR), S_OK);
  EXPECT_EQ(text.Text(), "41.5");
  // A failed change leaves the VARIANT as it was, still holding its BSTR.
  EXPECT_EQ(text.ChangeType(VT_DISPATCH), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(text.vt, VT_BSTR);
}

TEST(ComSafeArray, CalleeFillsAnEmptyArrayWithLowerBoundOne) {
  // With 0 elements and lower bound 1, the upper bound is 0, so upper - lower + 1 gives 0.
  SAFEARRAY* dates = SafeArrayCreateVector(VT_I4, 1, 0);  // created empty, as a caller passes it
  ASSERT_NE(dates, nullptr);
  LONG lower = 0, upper = 0;
  EXPECT_EQ(SafeArrayGetLBound(dates, 1, &lower), S_OK);
  EXPECT_EQ(SafeArrayGetUBound(dates, 1, &upper), S_OK);
  EXPECT_EQ(upper - lower + 1, 0);
  // The callee grows it and fills it.
  const SAFEARRAYBOUND bound{3, 1};
  // Redim changes the only dimension to 3 elements from index 1, so valid indices run from 1 to 3.
  ASSERT_EQ(SafeArrayRedim(dates, &bound), S_OK);
  for (LONG i = 1; i <= 3; ++i) {
    const LONG value = 20040100 + i;
    ASSERT_EQ(SafeArrayPutElement(dates, &i, &value), S_OK);
  }
  EXPECT_EQ(SafeArrayGetLBound(dates, 1, &lower), S_OK);
  EXPECT_EQ(SafeArrayGetUBound(dates, 1, &upper), S_OK);
  EXPECT_EQ(lower, 1);
  EXPECT_EQ(upper, 3);
  for (LONG i = lower; i <= upper; ++i) {
    LONG value = 0;
    ASSERT_EQ(SafeArrayGetElement(dates, &i, &value), S_OK);
    EXPECT_EQ(value, 20040100 + i);
  }
  LONG outside = 0, value = 0;
  // Index 0 is below the lower bound and 4 is above the upper bound, so both reads and writes
  // check bounds; asking for dimension 2 of a one-dimensional array fails the same way.
  EXPECT_EQ(SafeArrayGetElement(dates, &outside, &value), DISP_E_BADINDEX);
  outside = 4;
  EXPECT_EQ(SafeArrayPutElement(dates, &outside, &value), DISP_E_BADINDEX);
  EXPECT_EQ(SafeArrayGetLBound(dates, 2, &lower), DISP_E_BADINDEX);
  EXPECT_EQ(SafeArrayDestroy(dates), S_OK);
}

TEST(ComSafeArray, ElementsOwnTheirTextsAndLockedArraysStay) {
  SAFEARRAY* names = SafeArrayCreateVector(VT_BSTR, 0, 2);
  ASSERT_NE(names, nullptr);
  Bstr first("first");
  LONG index = 0;
  // For VT_BSTR the value argument is the BSTR itself, not a pointer to it.
  ASSERT_EQ(SafeArrayPutElement(names, &index, first.get()), S_OK);  // a copy is stored
  BSTR out = nullptr;
  // Reading gives the caller a new BSTR to free, which the differing pointer shows.
  ASSERT_EQ(SafeArrayGetElement(names, &index, &out), S_OK);
  EXPECT_EQ(Utf8FromBstr(out), "first");
  EXPECT_NE(out, first.get());
  SysFreeString(out);

  void* data = nullptr;
  // AccessData takes a lock. While it is held, destroying, resizing and VariantClear on a VARIANT
  // holding the array all refuse, and VariantClear leaves holder intact so it can still be cleared
  // later.
  ASSERT_EQ(SafeArrayAccessData(names, &data), S_OK);
  EXPECT_EQ(SafeArrayDestroy(names), DISP_E_ARRAYISLOCKED);
  const SAFEARRAYBOUND bound{5, 0};
  EXPECT_EQ(SafeArrayRedim(names, &bound), DISP_E_ARRAYISLOCKED);
  Variant holder;
  holder.vt = VT_ARRAY | VT_BSTR;
  holder.parray = names;
  EXPECT_EQ(VariantClear(&holder), DISP_E_ARRAYISLOCKED);
  EXPECT_EQ(SafeArrayUnaccessData(names), S_OK);
  // The lock count is back at zero, so an extra unaccess is E_UNEXPECTED.
  EXPECT_EQ(SafeArrayUnaccessData(names), E_UNEXPECTED);
  Variant copy(holder);  // a deep copy of the array
  ASSERT_EQ(copy.vt, VT_ARRAY | VT_BSTR);
  EXPECT_NE(copy.parray, names);
  // With the lock released, clearing holder succeeds and destroys names; copy holds its own array
  // and is freed by its destructor.
  EXPECT_EQ(VariantClear(&holder), S_OK);
}

TEST(ComSafeArray, VariantElementsAreCopiedBothWays) {
  SAFEARRAY* items = SafeArrayCreateVector(VT_VARIANT, 1, 2);
  ASSERT_NE(items, nullptr);
  const Variant values[] = {Variant("text"), Variant(LONG{7})};
  // For VT_VARIANT the value argument points at a VARIANT that is copied in; reading copies out
  // into a Variant that the loop frees.
  for (LONG i = 1; i <= 2; ++i) ASSERT_EQ(SafeArrayPutElement(items, &i, &values[i - 1]), S_OK);
  for (LONG i = 1; i <= 2; ++i) {
    Variant out;
    ASSERT_EQ(SafeArrayGetElement(items, &i, &out), S_OK);
    EXPECT_EQ(out.Text(), values[i - 1].Text());
  }
  const LONG first = 1;
  ASSERT_EQ(SafeArrayPutElement(items, &first, &values[1]), S_OK);  // the old text is freed
  const SAFEARRAYBOUND shorter{1, 1};
  ASSERT_EQ(SafeArrayRedim(items, &shorter), S_OK);  // the dropped element too
  EXPECT_EQ(SafeArrayDestroy(items), S_OK);
}

TEST(ComSafeArray, RefusesBadShapes) {
  // 2^28 times 2^28 elements is too many, so creation returns null; zero dimensions and a VT_NULL
  // element kind are refused too.
  const SAFEARRAYBOUND huge[2] = {{0x10000000, 0}, {0x10000000, 0}};
  EXPECT_EQ(SafeArrayCreate(VT_R8, 2, huge), nullptr);
  EXPECT_EQ(SafeArrayCreate(VT_R8, 0, huge), nullptr);
  EXPECT_EQ(SafeArrayCreateVector(VT_NULL, 0, 1), nullptr);
  EXPECT_EQ(SafeArrayDestroy(nullptr), S_OK);
  // Two dimensions: the first varies fastest.
  const SAFEARRAYBOUND bounds[2] = {{2, 1}, {3, 0}};
  SAFEARRAY* grid = SafeArrayCreate(VT_R8, 2, bounds);
  ASSERT_NE(grid, nullptr);
  const LONG at[2] = {2, 1};
  const double value = 5.0;
  ASSERT_EQ(SafeArrayPutElement(grid, at, &value), S_OK);
  // With bounds {2,1} and {3,0}, index {2,1} lands at element (2-1) + (1-0)×2 = 3, because
  // dimension 1 varies fastest.
  EXPECT_EQ(static_cast<double*>(grid->pvData)[3], 5.0);
  EXPECT_EQ(SafeArrayDestroy(grid), S_OK);
}

}  // namespace
