// Dispatch tables: what a type library says of a dual interface (member names, DISPIDs, kinds,
// parameter and result types, optional parameters with defaults, help strings), with the binding of
// each member to its C++ method. GetIDsOfNames and Invoke of a dual interface are answered from it.
//
//   static const DispatchTable& PointsTable() {
//     static const DispatchTable table(IKestrixPoints::kIid, "IKestrixPoints", "IKestrixPoints Interface", {
//         Member<&IKestrixPoints::get_Count>(2, DISPATCH_PROPERTYGET, "Count", {}, VT_I4, "Number of points"),
//         Member<&IKestrixPoints::Add>(4, DISPATCH_METHOD, "Add",
//                                      {{"Date", VT_DATE}, {"Value", VT_R8, Variant(0.0)}}, VT_EMPTY, "Add ..."),
//     });
//     return table;
//   }
//
// Parameter C++ types map to kinds: SHORT (VT_I2, VT_BOOL), LONG (VT_I4, VT_ERROR), float (VT_R4),
// double (VT_R8, VT_DATE), BSTR, IDispatch*, IUnknown*, VARIANT (VT_VARIANT, taken as passed),
// SAFEARRAY* (VT_ARRAY | kind); a pointer to one of them is the by-reference kind. A member with a
// result takes it through its last parameter, a pointer to the result's type.
#pragma once

#include "platform/com/Interfaces.h"

#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace nvcom {

struct ParamInfo {
  ParamInfo(std::string name, VARTYPE vt) : name(std::move(name)), vt(vt) {}
  // An optional parameter: a left-out argument takes the default; a VT_VARIANT parameter without
  // a default (Variant::Missing()) receives VT_ERROR with DISP_E_PARAMNOTFOUND.
  ParamInfo(std::string name, VARTYPE vt, Variant defaultValue)
      : name(std::move(name)), vt(vt), optional(true), defaultValue(std::move(defaultValue)) {}

  std::string name;
  VARTYPE vt;
  bool optional = false;
  Variant defaultValue;
};

// Calls the bound C++ method: args in declared order, already of the declared kinds.
using MemberInvoker = HRESULT (*)(IDispatch* self, VARIANT* args, VARIANT* result);
// Whether a C++ parameter (or result) can carry a kind.
using KindCheck = bool (*)(VARTYPE vt);

struct MemberInfo {
  DISPID id;
  WORD kind;  // one of DISPATCH_METHOD, _PROPERTYGET, _PROPERTYPUT, _PROPERTYPUTREF
  std::string name;
  std::vector<ParamInfo> params;  // a put's value is its last parameter
  VARTYPE result;                 // VT_EMPTY for none
  std::string help;
  MemberInvoker invoke;
  std::vector<KindCheck> cppParams;  // the C++ signature, checked against the declared kinds
  KindCheck cppResult;
};

inline constexpr size_t kMaxDispatchParams = 16;

class NV_COM_API DispatchTable {
 public:
  // Throws std::logic_error when a member contradicts its C++ signature or another member.
  DispatchTable(const IID& iid, std::string name, std::string help, std::vector<MemberInfo> members);

  const std::string& Name() const { return name_; }
  const std::string& Help() const { return help_; }
  // The member of that id and kind, or null.
  const MemberInfo* Find(DISPID id, WORD kind) const;
  // The first member of that name, compared without case (ASCII), or null.
  const MemberInfo* Find(std::string_view name) const;

  // IDispatch::GetIDsOfNames: the first name is the member; names are compared without case, in
  // any locale. Further names (named arguments) are not supported: DISPID_UNKNOWN.
  HRESULT GetIDsOfNames(OLECHAR** names, UINT count, DISPID* ids) const;
  // IDispatch::Invoke on self, the interface this table describes. Checks kind and count of the
  // arguments before the call; a failing member gives DISP_E_EXCEPTION with its HRESULT and error
  // object in exception.
  HRESULT Invoke(IDispatch* self, DISPID id, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception,
                 UINT* argumentError) const;

 private:
  IID iid_;
  std::string name_, help_;
  std::vector<MemberInfo> members_;
};

namespace detail {

template <class>
inline constexpr bool kAlwaysFalse = false;

template <class T>
concept DispatchValue = std::is_same_v<T, SHORT> || std::is_same_v<T, LONG> || std::is_same_v<T, float> ||
    std::is_same_v<T, double> || std::is_same_v<T, BSTR> || std::is_same_v<T, IDispatch*> ||
    std::is_same_v<T, IUnknown*> || std::is_same_v<T, VARIANT> || std::is_same_v<T, SAFEARRAY*>;

template <DispatchValue T>
bool ValueFits(VARTYPE vt) {
  if constexpr (std::is_same_v<T, SHORT>) return vt == VT_I2 || vt == VT_BOOL;
  if constexpr (std::is_same_v<T, LONG>) return vt == VT_I4 || vt == VT_ERROR;
  if constexpr (std::is_same_v<T, float>) return vt == VT_R4;
  if constexpr (std::is_same_v<T, double>) return vt == VT_R8 || vt == VT_DATE;
  if constexpr (std::is_same_v<T, BSTR>) return vt == VT_BSTR;
  if constexpr (std::is_same_v<T, IDispatch*>) return vt == VT_DISPATCH;
  if constexpr (std::is_same_v<T, IUnknown*>) return vt == VT_UNKNOWN;
  if constexpr (std::is_same_v<T, VARIANT>) return vt == VT_VARIANT;
  if constexpr (std::is_same_v<T, SAFEARRAY*>) {
    return (vt & ~VT_TYPEMASK) == VT_ARRAY && IsArrayElementType(vt & VT_TYPEMASK);
  }
}

template <class T>
bool ArgumentFits(VARTYPE vt) {
  if constexpr (DispatchValue<T>) {
    return ValueFits<T>(vt);
  } else if constexpr (std::is_pointer_v<T> && DispatchValue<std::remove_pointer_t<T>>) {
    return (vt & VT_BYREF) && ValueFits<std::remove_pointer_t<T>>(vt & ~VT_BYREF);
  } else {
    static_assert(kAlwaysFalse<T>, "not a dispatch parameter type");
  }
}

template <class T>
bool ResultFits(VARTYPE vt) {
  if constexpr (std::is_pointer_v<T> && DispatchValue<std::remove_pointer_t<T>>) {
    return ValueFits<std::remove_pointer_t<T>>(vt);
  } else {
    return false;
  }
}

// The C++ value of a VARIANT already of a kind that fits T (by value, or by reference for pointers).
template <class T>
T ArgumentOf(VARIANT& v) {
  if constexpr (std::is_same_v<T, SHORT>)
    return v.iVal;
  else if constexpr (std::is_same_v<T, LONG>)
    return v.lVal;
  else if constexpr (std::is_same_v<T, float>)
    return v.fltVal;
  else if constexpr (std::is_same_v<T, double>)
    return v.dblVal;
  else if constexpr (std::is_same_v<T, BSTR>)
    return v.bstrVal;
  else if constexpr (std::is_same_v<T, IDispatch*>)
    return v.pdispVal;
  else if constexpr (std::is_same_v<T, IUnknown*>)
    return v.punkVal;
  else if constexpr (std::is_same_v<T, VARIANT>)
    return v;
  else if constexpr (std::is_same_v<T, SAFEARRAY*>)
    return v.parray;
  else
    return static_cast<T>(v.byref);
}

// Where a result of type T is written inside the result VARIANT.
template <class T>
T ResultSlot(VARIANT* r) {
  using V = std::remove_pointer_t<T>;
  if constexpr (std::is_same_v<V, SHORT>)
    return &r->iVal;
  else if constexpr (std::is_same_v<V, LONG>)
    return &r->lVal;
  else if constexpr (std::is_same_v<V, float>)
    return &r->fltVal;
  else if constexpr (std::is_same_v<V, double>)
    return &r->dblVal;
  else if constexpr (std::is_same_v<V, BSTR>)
    return &r->bstrVal;
  else if constexpr (std::is_same_v<V, IDispatch*>)
    return &r->pdispVal;
  else if constexpr (std::is_same_v<V, IUnknown*>)
    return &r->punkVal;
  else if constexpr (std::is_same_v<V, VARIANT>)
    return r;
  else if constexpr (std::is_same_v<V, SAFEARRAY*>)
    return &r->parray;
  else
    return nullptr;
}

template <class>
struct MethodTraits;
template <class C, class... A>
struct MethodTraits<HRESULT (C::*)(A...)> {
  using Class = C;
  using Args = std::tuple<A...>;
};

template <auto Method, bool HasResult>
HRESULT Call(IDispatch* self, VARIANT* args, VARIANT* result) {
  using Traits = MethodTraits<decltype(Method)>;
  using Args = typename Traits::Args;
  constexpr size_t inputs = std::tuple_size_v<Args> - (HasResult ? 1 : 0);
  auto* object = static_cast<typename Traits::Class*>(self);
  return [&]<size_t... I>(std::index_sequence<I...>) {
    if constexpr (HasResult) {
      using Last = std::tuple_element_t<inputs, Args>;
      return (object->*Method)(ArgumentOf<std::tuple_element_t<I, Args>>(args[I])..., ResultSlot<Last>(result));
    } else {
      return (object->*Method)(ArgumentOf<std::tuple_element_t<I, Args>>(args[I])...);
    }
  }
  (std::make_index_sequence<inputs>{});
}

template <class Args, size_t... I>
std::vector<KindCheck> ArgumentChecks(size_t count, std::index_sequence<I...>) {
  std::vector<KindCheck> checks = {&ArgumentFits<std::tuple_element_t<I, Args>>...};
  checks.resize(count);
  return checks;
}

}  // namespace detail

// One member bound to the method Method of a dual interface (HRESULT (I::*)(...)).
template <auto Method>
MemberInfo Member(DISPID id, WORD kind, std::string name, std::vector<ParamInfo> params, VARTYPE result,
                  std::string help) {
  using Args = typename detail::MethodTraits<decltype(Method)>::Args;
  constexpr size_t arity = std::tuple_size_v<Args>;
  const bool hasResult = result != VT_EMPTY;
  MemberInfo m{id, kind, std::move(name), std::move(params), result, std::move(help), nullptr, {}, nullptr};
  if constexpr (arity > 0) {
    using Last = std::tuple_element_t<arity - 1, Args>;
    if constexpr (std::is_pointer_v<Last>) {
      if (hasResult) {
        m.invoke = &detail::Call<Method, true>;
        m.cppResult = &detail::ResultFits<Last>;
      }
    }
  }
  if (!hasResult) m.invoke = &detail::Call<Method, false>;
  // With a result the last C++ parameter is not an argument; a missing invoker fails the table check.
  const size_t inputs = arity - (hasResult && arity > 0 ? 1 : 0);
  m.cppParams = detail::ArgumentChecks<Args>(inputs, std::make_index_sequence<arity>{});
  return m;
}

}  // namespace nvcom
