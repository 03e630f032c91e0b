// The client side: class lookup by ProgID, failures of creation, and COleDispatchDriver.
#include "platform/com/Guid.h"
#include "platform/com/test/ComTestServerFixture.h"

#include "platform/registry/RegistryStore.h"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

using namespace nvcom;
using namespace nvcom::test;

namespace {

// Creates ClassesRoot\path if it is missing and sets its default value as REG_SZ. The size counts
// the terminating null, which ReadDefault strips again. An ASSERT failure returns from this helper
// only.
void Write(const std::string& path, const std::string& text) {
  nvreg::HKEY key = nullptr;
  ASSERT_EQ(nvreg::RegCreateKeyEx(nvreg::HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, 0, nvreg::KEY_ALL_ACCESS, nullptr,
                                  &key, nullptr),
            0);
  ASSERT_EQ(nvreg::RegSetValueEx(key, "", 0, nvreg::REG_SZ, text.c_str(), static_cast<nvreg::DWORD>(text.size() + 1)),
            0);
  nvreg::RegCloseKey(key);
}

using ComClassLookup = ComTestServerFixture;

TEST_F(ComClassLookup, ProgIdsResolveThroughCurVer) {
  struct Case {
    const char* progId;
    HRESULT hr;
    CLSID clsid;
  };
  const Case cases[] = {
      {"NvComTest.Series.1", S_OK, kSeriesClass},         {"NvComTest.Series", S_OK, kSeriesClass},  // through CurVer
      {"nvcomtest.engine", S_OK, kEngineClass},  // registry names ignore case
      {"NvComTest.Nothing", CO_E_CLASSSTRING, GUID_NULL}, {"", CO_E_CLASSSTRING, GUID_NULL},
      {"CLSID\\x", CO_E_CLASSSTRING, GUID_NULL},          {nullptr, CO_E_CLASSSTRING, GUID_NULL},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.progId ? c.progId : "null");
    // Needs no initial value: CLSIDFromProgID writes GUID_NULL into it before any check except the
    // null-pointer check, so failing cases still compare equal to GUID_NULL.
    CLSID clsid;
    EXPECT_EQ(CLSIDFromProgID(c.progId, &clsid), c.hr);
    EXPECT_EQ(clsid, c.clsid);
  }
  // A newer version takes over through CurVer; a dangling or looping CurVer leaves the ProgID's own.
  Write("NvComTest.Series.2\\CLSID", GuidToText(kEngineClass));
  Write("NvComTest.Series\\CurVer", "NvComTest.Series.2");
  CLSID clsid;
  ASSERT_EQ(CLSIDFromProgID("NvComTest.Series", &clsid), S_OK);
  EXPECT_EQ(clsid, kEngineClass);
  // Series.9 has no CLSID key, so the CurVer walk stops before stepping to it and the ProgID's own
  // class comes back.
  Write("NvComTest.Series\\CurVer", "NvComTest.Series.9");
  ASSERT_EQ(CLSIDFromProgID("NvComTest.Series", &clsid), S_OK);
  EXPECT_EQ(clsid, kSeriesClass);
  Write("NvComTest.Series.2\\CurVer", "NvComTest.Series");
  // Series and Series.2 now point at each other, so the walk alternates until its limit of eight
  // hops, which lands it back on NvComTest.Series.
  Write("NvComTest.Series\\CurVer", "NvComTest.Series.2");
  EXPECT_EQ(CLSIDFromProgID("NvComTest.Series", &clsid), S_OK);
  // A damaged class id text fails cleanly.
  Write("NvComTest.Engine.1\\CLSID", "{C3381245-80DC-4A68-A363-165E2887142}");
  // The last group has 11 digits instead of 12, so GuidFromText yields nothing and clsid stays
  // GUID_NULL.
  EXPECT_EQ(CLSIDFromProgID("NvComTest.Engine.1", &clsid), CO_E_CLASSSTRING);

  std::string progId;
  ASSERT_EQ(ProgIDFromCLSID(kSeriesClass, &progId), S_OK);
  EXPECT_EQ(progId, "NvComTest.Series.1");
  EXPECT_EQ(ProgIDFromCLSID(GUID_NULL, &progId), REGDB_E_CLASSNOTREG);
}

TEST_F(ComClassLookup, BadServerRegistrationsFailCleanly) {
  const std::string folder = folder_ + "/servers";
  std::filesystem::create_directories(folder);
  std::ofstream(folder + "/Text.so") << "not a shared object\n";
  struct Case {
    const char* what;
    std::string inprocServer;  // empty: no InprocServer32 key
    HRESULT hr;
  };
  // Each case rewrites the same class's InprocServer32 value. An empty value or one without a
  // leading slash fails before any file check; a folder fails is_regular_file; the text file fails
  // at dlopen; the runtime library loads but lacks DllGetClassObject.
  const Case cases[] = {
      {"missing module", folder + "/Missing.so", CO_E_DLLNOTFOUND},
      {"relative path", "NvComTestServer.so", CO_E_DLLNOTFOUND},  // even though it lies in the working folder
      {"folder", folder, CO_E_DLLNOTFOUND},
      {"not a shared object", folder + "/Text.so", CO_E_DLLNOTFOUND},
      {"no DllGetClassObject", std::filesystem::canonical("libNvCom.so").string(), CO_E_ERRORINDLL},
      {"empty", "", CO_E_DLLNOTFOUND},
  };
  const CLSID clsid{0x12345678, 0x1234, 0x1234, {1, 2, 3, 4, 5, 6, 7, 8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Write("CLSID\\" + GuidToText(clsid) + "\\InprocServer32", c.inprocServer);
    ComPtr<IUnknown> object;
    EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IUnknown, object.PutVoid()), c.hr);
    // CoCreateInstance clears *object before the lookup, so every failure path leaves it null.
    EXPECT_FALSE(object);
  }
  // A module joins the loaded list only after DllGetClassObject is found, so none of the cases
  // above added one.
  EXPECT_EQ(LoadedServerCount(), 0u);
  ComPtr<IUnknown> object;
  const CLSID unknown{0x87654321, 0x1234, 0x1234, {1, 2, 3, 4, 5, 6, 7, 8}};
  EXPECT_EQ(CoCreateInstance(unknown, nullptr, CLSCTX_ALL, IID_IUnknown, object.PutVoid()), REGDB_E_CLASSNOTREG);
  // CLSCTX_LOCAL_SERVER (0x4) lacks the in-process bit (0x1), so the registry is never read.
  EXPECT_EQ(CoCreateInstance(kSeriesClass, nullptr, CLSCTX_LOCAL_SERVER, IID_IUnknown, object.PutVoid()),
            REGDB_E_CLASSNOTREG);
  // The class object is found; this failure comes from the factory's CreateInstance.
  EXPECT_EQ(CoCreateInstance(kSeriesClass, nullptr, CLSCTX_ALL, IErrorInfo::kIid, object.PutVoid()), E_NOINTERFACE);
  // A thread outside any apartment cannot create.
  HRESULT outside = S_OK;
  // The apartment count is thread_local, so a fresh thread starts at zero even while this thread
  // is inside an apartment.
  std::thread([&] {
    ComPtr<IUnknown> o;
    outside = CoCreateInstance(kSeriesClass, nullptr, CLSCTX_ALL, IID_IUnknown, o.PutVoid());
  }).join();
  EXPECT_EQ(outside, CO_E_NOTINITIALIZED);
}

TEST_F(ComClassLookup, OneModuleLoadsOnceWhateverThePathSpelling) {
  const std::string link = folder_ + "/Linked.so";
  // realpath resolves the link to the module's canonical path, the key the loaded list is searched
  // by, so the second class reuses the one entry.
  std::filesystem::create_symlink(server_, link);
  Write("CLSID\\" + GuidToText(kEngineClass) + "\\InprocServer32", link);
  COleDispatchDriver series, engine;
  ASSERT_TRUE(series.CreateDispatch("NvComTest.Series"));
  ASSERT_TRUE(engine.CreateDispatch("NvComTest.Engine"));
  EXPECT_EQ(LoadedServerCount(), 1u);
}

TEST_F(ComClassLookup, ApartmentsAreCountedPerThread) {
  EXPECT_EQ(CoInitialize(nullptr), S_FALSE);  // the fixture entered it already
  // A different model while already inside an apartment is refused, and the count does not change.
  EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), RPC_E_CHANGED_MODE);
  // Pairs with the S_FALSE above: the count drops from two to one, so the fixture's own entry
  // remains.
  CoUninitialize();
  HRESULT first = E_FAIL;
  std::thread([&] {
    // This thread has its own apartment, so multithreaded is its first entry and gets S_OK.
    first = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    CoUninitialize();
  }).join();
  EXPECT_EQ(first, S_OK);
}

using ComDispatchDriver = ComTestServerFixture;

TEST_F(ComDispatchDriver, CallsMembersByDispidAndName) {
  COleDispatchDriver series;
  COleException error(S_OK);
  ASSERT_TRUE(series.CreateDispatch("NvComTest.Series", &error));
  series.SetProperty(kName, "Close");
  std::string name;
  series.GetProperty(kName, VT_BSTR, &name);
  EXPECT_EQ(name, "Close");
  const DISPID add = series.GetIDOfName("add");
  EXPECT_EQ(add, kAdd);
  // Bars arrive newest first, as a quote component hands them out.
  for (LONG day = 3; day >= 1; --day) {
    // InvokeArgs reverses the arguments, so the date ends up at the highest rgvarg index, as
    // Invoke expects.
    series.InvokeHelper(add, DISPATCH_METHOD, VT_EMPTY, nullptr, Variant::Date(38000 + day), 10.0 * day);
  }
  series.InvokeHelper(add, DISPATCH_METHOD, VT_EMPTY, nullptr, Variant::Date(38010));  // value left out
  LONG count = 0;
  series.GetProperty(kCount, VT_I4, &count);
  EXPECT_EQ(count, 4);
  double value = 0;
  // Day 2 was added with 10.0 * 2.
  series.InvokeHelper(kValue, DISPATCH_PROPERTYGET, VT_R8, &value, Variant::Date(38002));
  EXPECT_EQ(value, 20.0);
  std::string text;  // coerced to the requested kind
  // The R8 result is coerced to VT_BSTR by ChangeType, and Store then converts that to UTF-8.
  series.InvokeHelper(DISPID_VALUE, DISPATCH_PROPERTYGET, VT_BSTR, &text, LONG{2});
  EXPECT_EQ(text, "30");
  Variant any;
  // VT_VARIANT skips coercion, so the server's own kind survives.
  series.InvokeHelper(DISPID_VALUE, DISPATCH_PROPERTYGET, VT_VARIANT, &any, LONG{0});
  EXPECT_EQ(any.vt, VT_R8);

  // Output arrays created empty with lower bound 1, filled by the callee.
  SAFEARRAY* dates = SafeArrayCreateVector(VT_DATE, 1, 0);
  SAFEARRAY* values = SafeArrayCreateVector(VT_R8, 1, 0);
  // Passed by reference so the callee can fill both arrays; the method returns how many points it
  // wrote.
  series.InvokeHelper(series.GetIDOfName("Fill"), DISPATCH_METHOD, VT_I4, &count, ByRef(dates, VT_DATE),
                      ByRef(values, VT_R8));
  LONG lower = 0, upper = 0;
  SafeArrayGetLBound(values, 1, &lower);
  SafeArrayGetUBound(values, 1, &upper);
  EXPECT_EQ(upper - lower + 1, count);
  double* data = nullptr;
  ASSERT_EQ(SafeArrayAccessData(values, reinterpret_cast<void**>(&data)), S_OK);
  // Oldest date first, ending with the bar that was added without a value.
  EXPECT_EQ(std::vector<double>(data, data + count), (std::vector<double>{10, 20, 30, 0}));
  SafeArrayUnaccessData(values);
  SafeArrayDestroy(dates);
  SafeArrayDestroy(values);

  LONG counter = 5;
  BSTR bumped = BstrFromUtf8("hey");
  // The callee changes counter in place and swaps the BSTR for a new one, which the test then
  // frees.
  series.InvokeHelper(kBump, DISPATCH_METHOD, VT_EMPTY, nullptr, ByRef(counter), ByRef(bumped));
  EXPECT_EQ(counter, 6);
  EXPECT_EQ(Utf8FromBstr(bumped), "hey!");
  SysFreeString(bumped);
}

TEST_F(ComDispatchDriver, FailuresAreThrown) {
  COleDispatchDriver series;
  // Class id text is not a ProgID key, so CreateDispatch falls back to CLSIDFromString.
  ASSERT_TRUE(series.CreateDispatch(GuidToText(kSeriesClass).c_str()));  // by class id text
  double value = 0;
  try {
    // There is no point at date 1; Invoke answers DISP_E_EXCEPTION, and the driver builds the
    // exception from the filled EXCEPINFO.
    series.InvokeHelper(kValue, DISPATCH_PROPERTYGET, VT_R8, &value, Variant::Date(1));
    ADD_FAILURE() << "no exception";
  } catch (const COleDispatchException& e) {
    EXPECT_EQ(e.m_scError, DISP_E_EXCEPTION);
    EXPECT_EQ(e.m_strSource, "NvComTest.Series.1");
    EXPECT_EQ(e.m_strDescription, "No point at that date");
  }
  try {
    series.InvokeHelper(kAdd, DISPATCH_METHOD, VT_EMPTY, nullptr, "tomorrow");
    ADD_FAILURE() << "no exception";
  } catch (const COleException& e) {
    EXPECT_EQ(e.m_sc, DISP_E_TYPEMISMATCH);
  }
  EXPECT_THROW(series.GetIDOfName("Launch"), COleException);
  std::string text;
  // The enumerator cannot be coerced to VT_BSTR, so ChangeType's failure is thrown.
  EXPECT_THROW(series.InvokeHelper(kNewEnum, DISPATCH_PROPERTYGET, VT_BSTR, &text), COleException);  // no text

  COleDispatchDriver none;
  COleException error(S_OK);
  // Both lookups fail, and error holds the code from CLSIDFromString.
  EXPECT_FALSE(none.CreateDispatch("NvComTest.Missing", &error));
  EXPECT_EQ(error.m_sc, CO_E_CLASSSTRING);
  EXPECT_EQ(none.m_lpDispatch, nullptr);
  // An empty driver throws E_POINTER before making any call.
  EXPECT_THROW(none.GetProperty(kCount, VT_I4, &value), COleException);
}

}  // namespace
