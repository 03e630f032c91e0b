// Server objects: plain reference counts, QueryInterface from a list of interfaces, aggregation
// where the class allows it, and the module lock that keeps the server loaded while objects live.
//
//   class Series : public DispatchImpl<ISeries, &SeriesTable>, public SupportErrorInfo<ISeries> {
//    public:
//     using Interfaces = InterfaceList<ISeries, IDispatch, ISupportErrorInfo>;
//     static constexpr bool kAggregatable = true;  // optional; refused when absent
//     HRESULT FinalConstruct();                     // optional; a failure ends the creation
//     void FinalRelease();                          // optional; runs before the object is deleted
//     ...the methods of ISeries...
//   };
//   ComObject<Series>::CreateInstance(outer, iid, &object);  // what a class factory calls
#pragma once

#include "platform/com/DispatchTable.h"
#include "platform/com/Interfaces.h"
#include "platform/com/RefCounted.h"

#include <new>
#include <tuple>

namespace nvcom {

class ServerModule;
// The module object of the server this code is linked into (see NV_COM_SERVER_MODULE).
ServerModule& ThisModule();
// Module lock count changes; defined in ServerModule.h, declared here for the objects.
NV_COM_API void LockModule(ServerModule& module);
NV_COM_API void UnlockModule(ServerModule& module);

// ISupportErrorInfo: S_OK for the listed interfaces, S_FALSE for any other.
template <class... I>
class SupportErrorInfo : public ISupportErrorInfo {
 public:
  HRESULT InterfaceSupportsErrorInfo(REFIID iid) override { return ((iid == I::kIid) || ...) ? S_OK : S_FALSE; }
};

// The IDispatch half of the dual interface I, answered from its dispatch table. Type information
// lives in the table, not in ITypeInfo objects.
template <class I, const DispatchTable& (*Table)()>
class DispatchImpl : public I {
 public:
  HRESULT GetTypeInfoCount(UINT* count) override {
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
    if (info) *info = nullptr;
    return DISP_E_BADINDEX;
  }
  HRESULT GetIDsOfNames(REFIID iid, OLECHAR** names, UINT count, LCID, DISPID* ids) override {
    if (iid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
    try {
      return Table().GetIDsOfNames(names, count, ids);
    } catch (...) {
      return E_UNEXPECTED;
    }
  }
  HRESULT Invoke(DISPID id, REFIID iid, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception,
                 UINT* argumentError) override {
    if (iid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
    try {
      return Table().Invoke(static_cast<I*>(this), id, flags, params, result, exception, argumentError);
    } catch (...) {
      return E_UNEXPECTED;  // a table that failed its own check
    }
  }
};

// Sets the thread's error object (source: the ProgID registered for clsid, else its GUID text)
// and returns hr, by default DISP_E_EXCEPTION.
NV_COM_API HRESULT ReportError(REFCLSID clsid, const char* description, REFIID iid = IID_NULL,
                               HRESULT hr = DISP_E_EXCEPTION);
// The same with the source given, for a caller that knows it without asking the registry.
NV_COM_API HRESULT ReportErrorFrom(const char* source, const char* description, REFIID iid = IID_NULL,
                                   HRESULT hr = DISP_E_EXCEPTION);

// Runs the body of a COM member: the thread's error object is cleared first, so that a failure never
// carries an older, unread one, and no exception leaves: memory gives E_OUTOFMEMORY, any other
// exception E_FAIL with an error object of clsid.
template <class Body>
HRESULT GuardMember(REFCLSID clsid, Body&& body) noexcept {
  SetErrorInfo(0, nullptr);
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return ReportError(clsid, "Unexpected failure", IID_NULL, E_FAIL);
  }
}

template <class T>
class ComObject final : public T {
 public:
  // Creation for a class factory: aggregated when outer is given (iid must then be IUnknown and
  // the result is the inner, non-delegating IUnknown), which classes without kAggregatable refuse.
  static HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (outer && !Aggregatable()) return CLASS_E_NOAGGREGATION;
    if (outer && iid != IID_IUnknown) return E_INVALIDARG;
    ComObject* created = nullptr;
    HRESULT hr = New(outer, &created);
    if (FAILED(hr)) return hr;
    hr = created->InnerQueryInterface(iid, object);
    created->InnerRelease();
    return hr;
  }

  // Creation by the server itself: a new object with one reference held by *object.
  static HRESULT Create(ComPtr<ComObject>* object) {
    ComObject* created = nullptr;
    const HRESULT hr = New(nullptr, &created);
    if (SUCCEEDED(hr)) object->Attach(created);
    return hr;
  }

  HRESULT QueryInterface(REFIID iid, void** object) override {
    return outer_ ? outer_->QueryInterface(iid, object) : InnerQueryInterface(iid, object);
  }
  ULONG AddRef() override { return outer_ ? outer_->AddRef() : ++refs_; }
  ULONG Release() override { return outer_ ? outer_->Release() : InnerRelease(); }

 private:
  // The non-delegating IUnknown that an aggregating object holds.
  struct Inner final : IUnknown {
    explicit Inner(ComObject* self) : self(self) {}
    HRESULT QueryInterface(REFIID iid, void** object) override { return self->InnerQueryInterface(iid, object); }
    ULONG AddRef() override { return ++self->refs_; }
    ULONG Release() override { return self->InnerRelease(); }
    ComObject* self;
  };

  explicit ComObject(IUnknown* outer) : outer_(outer) { LockModule(ThisModule()); }
  ~ComObject() { UnlockModule(ThisModule()); }

  static constexpr bool Aggregatable() {
    if constexpr (requires { T::kAggregatable; }) {
      return T::kAggregatable;
    } else {
      return false;
    }
  }

  // A constructed object holding one reference, or the failure of its construction.
  static HRESULT New(IUnknown* outer, ComObject** object) {
    ComObject* created = nullptr;
    try {
      created = new ComObject(outer);
    } catch (...) {
      return E_OUTOFMEMORY;  // memory, or a member's constructor, failed
    }
    created->refs_ = 1;
    HRESULT hr = S_OK;
    if constexpr (requires(T & t) { t.FinalConstruct(); }) {
      try {
        hr = created->FinalConstruct();
      } catch (...) {
        hr = E_UNEXPECTED;
      }
    }
    if (FAILED(hr)) {
      delete created;
      return hr;
    }
    *object = created;
    return S_OK;
  }

  HRESULT InnerQueryInterface(REFIID iid, void** object) {
    if (!object) return E_POINTER;
    if (outer_ && iid == IID_IUnknown) {
      *object = static_cast<IUnknown*>(&inner_);
      ++refs_;
      return S_OK;
    }
    *object = T::Interfaces::Find(static_cast<T*>(this), iid);
    if (!*object) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }

  ULONG InnerRelease() {
    const ULONG left = --refs_;
    if (left == 0) {
      refs_ = 1;  // a FinalRelease that hands out and drops references does not delete twice
      if constexpr (requires(T & t) { t.FinalRelease(); }) {
        try {
          this->FinalRelease();
        } catch (...) {
        }
      }
      delete this;
    }
    return left;
  }

  IUnknown* outer_;
  ULONG refs_ = 0;
  Inner inner_{this};
};

}  // namespace nvcom
