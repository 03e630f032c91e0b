// The server side through the test server: registration scripts, unloading, aggregation.
#include "platform/com/Guid.h"
#include "platform/com/test/ComTestServerFixture.h"

#include "platform/registry/RegistryStore.h"
#include "tests/support/ClassesRootValues.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <optional>

using namespace nvcom;
using namespace nvcom::test;

namespace {

using nvtest::ExistsInClassesRoot;
using nvtest::ReadClassesRoot;
using nvtest::WriteClassesRoot;

using ComRegistration = ComTestServerFixture;

// The fixture has already registered, so every key that ClassScript and TypeLibraryScript write
// for Series should be present, plus a spot check of Engine.
TEST_F(ComRegistration, ScriptWritesProgIdsClassAndTypeLibrary) {
  const std::string clsid = GuidToText(kSeriesClass);
  EXPECT_EQ(ReadClassesRoot("NvComTest.Series.1"), "TestSeries Class");
  EXPECT_EQ(ReadClassesRoot("NvComTest.Series.1\\CLSID"), clsid);
  EXPECT_EQ(ReadClassesRoot("NvComTest.Series"), "TestSeries Class");
  EXPECT_EQ(ReadClassesRoot("NvComTest.Series\\CLSID"), clsid);
  EXPECT_EQ(ReadClassesRoot("NvComTest.Series\\CurVer"), "NvComTest.Series.1");
  const std::string key = "CLSID\\" + clsid;
  EXPECT_EQ(ReadClassesRoot(key), "TestSeries Class");
  EXPECT_EQ(ReadClassesRoot(key + "\\ProgID"), "NvComTest.Series.1");
  EXPECT_EQ(ReadClassesRoot(key + "\\VersionIndependentProgID"), "NvComTest.Series");
  EXPECT_TRUE(ExistsInClassesRoot(key + "\\Programmable"));
  EXPECT_EQ(ReadClassesRoot(key + "\\InprocServer32"), server_);
  EXPECT_EQ(ReadClassesRoot(key + "\\InprocServer32", "ThreadingModel"), "Apartment");
  EXPECT_EQ(ReadClassesRoot(key + "\\TypeLib"), GuidToText(kLibId));
  EXPECT_EQ(ReadClassesRoot("CLSID\\" + GuidToText(kEngineClass) + "\\ProgID"), "NvComTest.Engine.1");
  const std::string library = "TypeLib\\" + GuidToText(kLibId) + "\\1.0";
  // The version key is named from major and minor (here 1 and 0), and its default is the library's
  // help string.
  EXPECT_EQ(ReadClassesRoot(library), "Test server of the COM layer");
  EXPECT_EQ(ReadClassesRoot(library + "\\0\\linux64"), server_);
}

TEST_F(ComRegistration, RegisteringAgainRewritesTheClassKey) {
  const std::string key = "CLSID\\" + GuidToText(kSeriesClass);
  WriteClassesRoot(key + "\\LocalServer32", "", "/stale/server");  // left over from an old version
  // The empty argument registers again, and the ForceRemove class key must drop the stale subkey.
  ASSERT_EQ(RunRegSvr(""), 0);
  EXPECT_FALSE(ExistsInClassesRoot(key + "\\LocalServer32"));
  EXPECT_EQ(ReadClassesRoot(key + "\\InprocServer32"), server_);
}

TEST_F(ComRegistration, UnregistrationKeepsWhatOthersWrote) {
  // A document type of another program shares the version-independent ProgID (as the workbench
  // shares "Kestrix.Model"), and another class lives under CLSID.
  WriteClassesRoot("NvComTest.Series\\shell\\open\\command", "", "/usr/bin/viewer %1");
  WriteClassesRoot("NvComTest.Series", "FriendlyTypeName", "Series document");
  // This default no longer matches the script's description, and the test expects unregistration
  // to leave it in place.
  WriteClassesRoot("NvComTest.Engine", "", "Engine document");  // another writer changed the description
  WriteClassesRoot("CLSID\\{00000000-1111-2222-3333-444444444444}\\InprocServer32", "", "/other.so");
  WriteClassesRoot("TypeLib\\{00000000-1111-2222-3333-555555555555}\\1.0", "", "Other library");
  ASSERT_EQ(RunRegSvr("-u"), 0);
  EXPECT_FALSE(ExistsInClassesRoot("NvComTest.Series.1"));
  EXPECT_FALSE(ExistsInClassesRoot("NvComTest.Series\\CLSID"));
  EXPECT_FALSE(ExistsInClassesRoot("NvComTest.Series\\CurVer"));
  EXPECT_EQ(ReadClassesRoot("NvComTest.Series\\shell\\open\\command"), "/usr/bin/viewer %1");
  EXPECT_EQ(ReadClassesRoot("NvComTest.Series", "FriendlyTypeName"), "Series document");
  EXPECT_FALSE(ReadClassesRoot("NvComTest.Series"));  // the script's description went
  EXPECT_EQ(ReadClassesRoot("NvComTest.Engine"), "Engine document");
  EXPECT_FALSE(ExistsInClassesRoot("CLSID\\" + GuidToText(kSeriesClass)));
  EXPECT_FALSE(ExistsInClassesRoot("CLSID\\" + GuidToText(kEngineClass)));
  EXPECT_TRUE(ExistsInClassesRoot("CLSID\\{00000000-1111-2222-3333-444444444444}\\InprocServer32"));
  EXPECT_EQ(ReadClassesRoot("TypeLib\\{00000000-1111-2222-3333-555555555555}\\1.0"), "Other library");
  EXPECT_FALSE(ExistsInClassesRoot("TypeLib\\" + GuidToText(kLibId)));
  // Unregistering twice is no error; creation now fails cleanly.
  EXPECT_EQ(RunRegSvr("-u"), 0);
  ComPtr<IUnknown> object;
  // The class key is gone, so creation reports REGDB_E_CLASSNOTREG.
  EXPECT_EQ(CoCreateInstance(kSeriesClass, nullptr, CLSCTX_ALL, IID_IUnknown, object.PutVoid()), REGDB_E_CLASSNOTREG);
}

// Registration is the only thing written here, so after unregistering the root must be entirely
// empty.
TEST_F(ComRegistration, UnregistrationRemovesEveryKeyItCreated) {
  ASSERT_EQ(RunRegSvr("-u"), 0);
  nvreg::KeyInfo root;
  ASSERT_EQ(nvreg::RegQueryInfoKey(nvreg::HKEY_CLASSES_ROOT, &root), nvreg::ERROR_SUCCESS);
  EXPECT_EQ(root.subKeys, 0u);  // not even an empty "CLSID" or "TypeLib"
  EXPECT_EQ(root.values, 0u);
}

TEST_F(ComRegistration, ProgramReportsModulesThatCannotRegister) {
  const std::string missing = "./NvRegSvr -s /nonexistent/Server.so 2>/dev/null";
  int status = std::system(missing.c_str());
  // The exit status tells the failures apart: 3 for a module path that does not exist, 4 for a
  // library that is not a server, and 1 when no module is named.
  EXPECT_EQ(WEXITSTATUS(status), 3);
  const std::string noEntry = "./NvRegSvr -s libNvCom.so 2>/dev/null";  // a library, not a server
  status = std::system(noEntry.c_str());
  EXPECT_EQ(WEXITSTATUS(status), 4);
  status = std::system("./NvRegSvr 2>/dev/null");
  EXPECT_EQ(WEXITSTATUS(status), 1);
}

using ComUnloading = ComTestServerFixture;

// DllCanUnloadNow of the loaded test server, read directly.
HRESULT CanUnloadNow() {
  // RTLD_NOLOAD returns a handle only if the server is already loaded. The dlclose drops the
  // reference that dlopen added, so probing never keeps the server in memory.
  void* handle = dlopen("./NvComTestServer.so", RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
  if (!handle) return E_UNEXPECTED;  // not loaded
  auto canUnload = reinterpret_cast<HRESULT (*)()>(dlsym(handle, "DllCanUnloadNow"));
  const HRESULT hr = canUnload ? canUnload() : E_UNEXPECTED;
  dlclose(handle);
  return hr;
}

// Each holder of the module lock is checked in turn: a created object, an object the server made
// itself, a referenced factory, and a LockServer lock that outlives its factory.
TEST_F(ComUnloading, WaitsForObjectsFactoriesAndLocks) {
  ComPtr<IDispatch> series;
  ASSERT_EQ(CoCreateInstance(kSeriesClass, nullptr, CLSCTX_ALL, IID_IDispatch, series.PutVoid()), S_OK);
  ComPtr<IDispatch> made;  // an object the server made itself
  {
    COleDispatchDriver engine;
    ASSERT_TRUE(engine.CreateDispatch("NvComTest.Engine"));
    engine.InvokeHelper(kNewSeries, DISPATCH_METHOD, VT_DISPATCH, made.Put());
  }
  EXPECT_EQ(CanUnloadNow(), S_FALSE);
  // CoFreeUnusedLibraries asks DllCanUnloadNow and keeps the server loaded while it answers
  // S_FALSE.
  CoFreeUnusedLibraries();
  EXPECT_EQ(LoadedServerCount(), 1u);
  series = nullptr;
  EXPECT_EQ(CanUnloadNow(), S_FALSE);
  made = nullptr;
  EXPECT_EQ(CanUnloadNow(), S_OK);

  ComPtr<IClassFactory> factory;
  ASSERT_EQ(CoGetClassObject(kSeriesClass, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory, factory.PutVoid()), S_OK);
  EXPECT_EQ(CanUnloadNow(), S_FALSE);  // a referenced factory locks the module
  // This lock stays after the factory reference is dropped on the next line.
  ASSERT_EQ(factory->LockServer(1), S_OK);
  factory = nullptr;
  EXPECT_EQ(CanUnloadNow(), S_FALSE);
  CoFreeUnusedLibraries();
  EXPECT_EQ(LoadedServerCount(), 1u);
  // Any factory can undo the lock, since LockServer changes the module's count rather than the
  // factory's.
  ASSERT_EQ(CoGetClassObject(kSeriesClass, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory, factory.PutVoid()), S_OK);
  ASSERT_EQ(factory->LockServer(0), S_OK);
  factory = nullptr;
  EXPECT_EQ(CanUnloadNow(), S_OK);
  CoFreeUnusedLibraries();
  EXPECT_EQ(LoadedServerCount(), 0u);
  EXPECT_EQ(CanUnloadNow(), E_UNEXPECTED);  // really gone from the process
}

TEST_F(ComUnloading, CreateUseReleaseLoopsLoadAndUnloadCleanly) {
  // Every fifth round (4, 9, ..., 49) checks that the server unloaded, so a lock leaked by any
  // call in these rounds would show.
  for (int round = 0; round < 50; ++round) {
    COleDispatchDriver series;
    ASSERT_TRUE(series.CreateDispatch("NvComTest.Series"));
    series.SetProperty(kName, "round " + std::to_string(round));
    for (int i = 0; i < 20; ++i) {
      series.InvokeHelper(kAdd, DISPATCH_METHOD, VT_EMPTY, nullptr, Variant::Date(i), 1.0 * i);
    }
    // These are zero-length vectors with lower bound 1, passed by reference to kFill, which must
    // report the 20 points added.
    SAFEARRAY* dates = SafeArrayCreateVector(VT_DATE, 1, 0);
    SAFEARRAY* values = SafeArrayCreateVector(VT_R8, 1, 0);
    LONG count = 0;
    series.InvokeHelper(kFill, DISPATCH_METHOD, VT_I4, &count, ByRef(dates, VT_DATE), ByRef(values, VT_R8));
    EXPECT_EQ(count, 20);
    SafeArrayDestroy(dates);
    SafeArrayDestroy(values);
    // The read at date -5 may raise COleDispatchException. It is caught so the series is still
    // released before the unload check.
    try {
      double value = 0;
      series.InvokeHelper(kValue, DISPATCH_PROPERTYGET, VT_R8, &value, Variant::Date(-5));
    } catch (const COleDispatchException&) {
    }
    series.ReleaseDispatch();
    if (round % 5 == 4) {
      CoFreeUnusedLibraries();
      EXPECT_EQ(LoadedServerCount(), 0u);
    }
  }
}

// A minimal aggregating object: answers IUnknown itself and asks the inner object for the rest.
class Outer final : public IUnknown {
 public:
  // Answering IUnknown itself gives the aggregate a single identity. Everything else goes to the
  // inner, non-delegating IUnknown.
  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (iid == IID_IUnknown) {
      *object = static_cast<IUnknown*>(this);
      AddRef();
      return S_OK;
    }
    return inner_ ? inner_->QueryInterface(iid, object) : E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override { return --refs_; }  // lives on the test's stack

  IUnknown* inner_ = nullptr;
  // The count starts at 1 for the test's own reference, so it reads 2 while an aggregated
  // interface is held and 1 after.
  ULONG refs_ = 1;
};

TEST_F(ComUnloading, AggregationHonouredOrRefusedPerClass) {
  Outer outer;
  ComPtr<IUnknown> inner;
  // Aggregated creation must ask for IID_IUnknown and gets back the inner, non-delegating
  // IUnknown.
  ASSERT_EQ(CoCreateInstance(kSeriesClass, &outer, CLSCTX_ALL, IID_IUnknown, inner.PutVoid()), S_OK);
  outer.inner_ = inner.get();
  ComPtr<IDispatch> series;
  // The found interface's AddRef goes through outer_ to the outer object, so outer.refs_ goes from
  // 1 to 2.
  ASSERT_EQ(outer.QueryInterface(IID_IDispatch, series.PutVoid()), S_OK);
  EXPECT_EQ(outer.refs_, 2u);  // the aggregated interface counts on the outer object
  ComPtr<IUnknown> identity;
  // QueryInterface on the aggregated interface delegates to the outer object, so IUnknown yields
  // &outer.
  ASSERT_EQ(series->QueryInterface(IID_IUnknown, identity.PutVoid()), S_OK);
  EXPECT_EQ(identity.get(), static_cast<IUnknown*>(&outer));
  identity = nullptr;
  COleDispatchDriver driver(series.get(), false);
  driver.InvokeHelper(kAdd, DISPATCH_METHOD, VT_EMPTY, nullptr, 1.0, 2.0);
  LONG count = 0;
  driver.GetProperty(kCount, VT_I4, &count);
  EXPECT_EQ(count, 1);
  series = nullptr;
  EXPECT_EQ(outer.refs_, 1u);
  // inner_ is cleared first so the outer object never forwards to the deleted inner object.
  outer.inner_ = nullptr;
  inner = nullptr;  // the inner object goes with its own count
  EXPECT_EQ(CanUnloadNow(), S_OK);

  ComPtr<IUnknown> refused;
  // Engine declares no kAggregatable, so CreateInstance refuses before building anything.
  EXPECT_EQ(CoCreateInstance(kEngineClass, &outer, CLSCTX_ALL, IID_IUnknown, refused.PutVoid()), CLASS_E_NOAGGREGATION);
  // Series allows aggregation, but only for IUnknown. Both refusals come before any object exists,
  // so the count stays at zero and refused stays null.
  EXPECT_EQ(CoCreateInstance(kSeriesClass, &outer, CLSCTX_ALL, IID_IDispatch, refused.PutVoid()), E_INVALIDARG);
  EXPECT_FALSE(refused);
  EXPECT_EQ(CanUnloadNow(), S_OK);
}

}  // namespace
