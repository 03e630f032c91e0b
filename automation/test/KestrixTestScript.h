// What the tests do as a script would: register KestrixCOM.so in a fresh registry store, create
// objects by ProgID and call their members by name through COleDispatchDriver.
#pragma once

#include "automation/KestrixCOM.h"

#include "platform/com/Client.h"
#include "platform/com/DispatchDriver.h"
#include "tests/support/FakeComServer.h"
#include "tests/support/RegistryTestStore.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace kestrix::test {

// An automation object; members by name, results as VARIANTs.
class ScriptObject {
 public:
  ScriptObject() = default;
  explicit ScriptObject(IDispatch* object) { driver_.AttachDispatch(object); }  // takes the reference
  // The object a VT_DISPATCH result holds (a reference of its own).
  static ScriptObject From(const Variant& value) {
    if (value.vt != VT_DISPATCH || !value.pdispVal) throw std::runtime_error("not an object");
    value.pdispVal->AddRef();
    return ScriptObject(value.pdispVal);
  }
  static ScriptObject Create(const char* progId) {
    ScriptObject object;
    COleException error(S_OK);
    if (!object.driver_.CreateDispatch(progId, &error)) throw error;
    return object;
  }

  template <class... A>
  Variant Get(const char* name, const A&... args) {
    return Invoke(name, DISPATCH_PROPERTYGET, args...);
  }
  template <class... A>
  Variant Call(const char* name, const A&... args) {
    return Invoke(name, DISPATCH_METHOD, args...);
  }
  template <class T>
  void Put(const char* name, const T& value) {
    driver_.InvokeHelper(driver_.GetIDOfName(name), DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, value);
  }
  // A member's object: Get followed by From.
  template <class... A>
  ScriptObject Child(const char* name, const A&... args) {
    return From(Get(name, args...));
  }
  // What For Each visits: the items of _NewEnum.
  std::vector<Variant> Items() {
    Variant enumerator = Get("_NewEnum");
    ComPtr<IEnumVARIANT> items;
    if (enumerator.vt != VT_UNKNOWN || FAILED(enumerator.punkVal->QueryInterface(IID_IEnumVARIANT, items.PutVoid())))
      throw std::runtime_error("no enumerator");
    std::vector<Variant> all;
    for (;;) {
      Variant item;
      ULONG fetched = 0;
      if (items->Next(1, &item, &fetched) != S_OK || fetched != 1) break;
      all.push_back(std::move(item));
    }
    return all;
  }
  IDispatch* Dispatch() const { return driver_.m_lpDispatch; }
  void Release() { driver_.ReleaseDispatch(); }

 private:
  template <class... A>
  Variant Invoke(const char* name, WORD flags, const A&... args) {
    Variant result;
    driver_.InvokeHelper(driver_.GetIDOfName(name), flags, VT_VARIANT, &result, args...);
    return result;
  }

  COleDispatchDriver driver_;
};

// The code a call fails with: the member's own HRESULT for an automation exception, S_OK when it
// succeeds.
inline HRESULT Failure(const std::function<void()>& call) {
  try {
    call();
    return S_OK;
  } catch (const COleDispatchException& error) {
    return error.m_scError;
  } catch (const COleException& error) {
    return error.m_sc;
  }
}

// A VARIANT holding a vector of values of the kind vt with that lower bound.
template <class T>
Variant ArrayOf(VARTYPE vt, LONG lower, const std::vector<T>& values) {
  Variant array;
  array.vt = VT_ARRAY | vt;
  array.parray = SafeArrayCreateVector(vt, lower, static_cast<ULONG>(values.size()));
  void* data = nullptr;
  SafeArrayAccessData(array.parray, &data);
  std::copy(values.begin(), values.end(), static_cast<T*>(data));
  SafeArrayUnaccessData(array.parray);
  return array;
}

// The doubles of a one-dimensional array result; its lower bound goes to lower.
inline std::vector<double> DoublesOf(const Variant& array, LONG* lower = nullptr) {
  if (!(array.vt & VT_ARRAY) || !array.parray) throw std::runtime_error("not an array");
  LONG low = 0, high = -1;
  SafeArrayGetLBound(array.parray, 1, &low);
  SafeArrayGetUBound(array.parray, 1, &high);
  if (lower) *lower = low;
  void* data = nullptr;
  SafeArrayAccessData(array.parray, &data);
  std::vector<double> values(static_cast<const double*>(data), static_cast<const double*>(data) + (high - low + 1));
  SafeArrayUnaccessData(array.parray);
  return values;
}

// A fresh registry store with KestrixCOM.so registered in it, and an apartment on the test's thread.
class KestrixScript : public RegistryTestStore {
 protected:
  void SetUp() override {
    RegistryTestStore::SetUp();
    const auto error = nvtest::RegisterFakeServer("KestrixCOM.so");
    ASSERT_FALSE(error) << *error;
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
  }
  void TearDown() override {
    CoUninitialize();
    RegistryTestStore::TearDown();
  }
};

}  // namespace kestrix::test
