// Reference counts and QueryInterface for the objects this layer writes by hand (error objects,
// enumerators, class factories); the server objects of ServerObject.h have their own.
#pragma once

#include "platform/com/Interfaces.h"

#include <atomic>
#include <tuple>

namespace nvcom {

// The interfaces an object answers to QueryInterface; the first one also stands for IUnknown.
template <class... I>
struct InterfaceList {
  template <class T>
  static void* Find(T* object, REFIID iid) {
    using First = std::tuple_element_t<0, std::tuple<I...>>;
    if (iid == IID_IUnknown) return static_cast<First*>(object);
    void* found = nullptr;
    (void)((iid == I::kIid ? (found = static_cast<I*>(object), true) : false) || ...);
    return found;
  }
};

// Implements IUnknown for Derived over the interfaces I. A heap object starts with the one reference
// its creator holds and deletes itself when the last goes. A class that lives otherwise starts at 0
// and hides Referenced (the count left 0) and Unreferenced (it fell to 0) with its own.
template <class Derived, class... I>
class RefCounted : public I... {
 public:
  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = InterfaceList<I...>::Find(this, iid);
    if (!*object) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override {
    const ULONG refs = ++refs_;
    if (refs == 1) static_cast<Derived*>(this)->Referenced();
    return refs;
  }
  ULONG Release() override {
    ULONG refs = refs_.load();
    do {
      if (refs == 0) return 0;  // an extra Release is refused, not wrapped around
    } while (!refs_.compare_exchange_weak(refs, refs - 1));
    if (refs == 1) static_cast<Derived*>(this)->Unreferenced();
    return refs - 1;
  }

 protected:
  explicit RefCounted(ULONG initial = 1) : refs_(initial) {}
  ~RefCounted() = default;
  void Referenced() {}
  void Unreferenced() { delete static_cast<Derived*>(this); }

 private:
  std::atomic<ULONG> refs_;
};

}  // namespace nvcom
