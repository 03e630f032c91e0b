/*
 * Checks a table of member descriptions once, at construction, and then answers IDispatch name
 * lookup and Invoke from it. The constructor runs CheckMember on each member, which validates
 * kind, count and order of parameters against the bound C++ signature and converts optional
 * defaults in place, then refuses a repeated pair of id and kind. Invoke finds the member from id
 * and flags and maps each declared parameter to a positional argument, the put value or a default.
 * Prepare coerces each into args, using temps where needed, before the bound invoker runs;
 * afterwards only the temps are cleared. A failing member becomes DISP_E_EXCEPTION, with
 * FillException writing the EXCEPINFO.
 */
#include "platform/com/DispatchTable.h"

#include "platform/com/VariantInternal.h"

#include <cstring>
#include <new>
#include <stdexcept>

namespace nvcom {

namespace {

// A caller marks a left-out argument this way: VT_ERROR holding DISP_E_PARAMNOTFOUND.
bool IsMissing(const VARIANT& v) { return v.vt == VT_ERROR && v.scode == DISP_E_PARAMNOTFOUND; }

// Lowers ASCII A-Z only; every other byte, including those of UTF-8 sequences, is compared
// exactly.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Equal length first, then byte by byte without ASCII case, so "aDD" matches "Add" while "Ö" and
// "ö" differ.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

// The message names table, member and reason, e.g. "ITestSeries.Add: unknown kind".
void Require(bool condition, const std::string& table, const MemberInfo& m, const char* what) {
  if (!condition) throw std::logic_error(table + "." + m.name + ": " + what);
}

// Checks one member and brings its defaults to the declared kinds.
void CheckMember(const std::string& table, MemberInfo& m) {
  const bool put = m.kind == DISPATCH_PROPERTYPUT || m.kind == DISPATCH_PROPERTYPUTREF;
  Require(m.kind == DISPATCH_METHOD || m.kind == DISPATCH_PROPERTYGET || put, table, m, "unknown kind");
  // invoke stays null only when Member saw a declared result but the last C++ parameter was absent
  // or not a pointer.
  Require(m.invoke != nullptr, table, m, "a result needs a last pointer parameter");
  Require(m.params.size() <= kMaxDispatchParams, table, m, "too many parameters");
  Require(m.params.size() == m.cppParams.size(), table, m, "parameter count differs from the method");
  // cppResult is only set together with a result invoker, so it must be non-null before it is
  // called.
  Require(m.result == VT_EMPTY || (m.cppResult && m.cppResult(m.result)), table, m, "result type differs");
  Require(m.kind != DISPATCH_PROPERTYGET || m.result != VT_EMPTY, table, m, "a property get needs a result");
  Require(!put || (m.result == VT_EMPTY && !m.params.empty() && !m.params.back().optional), table, m,
          "a property put takes a value and gives no result");
  bool optionalSeen = false;
  for (size_t i = 0; i < m.params.size(); ++i) {
    ParamInfo& p = m.params[i];
    Require(m.cppParams[i](p.vt), table, m, "parameter type differs from the method");
    // A put's value is the required last parameter, checked above, so it skips the ordering and
    // default rules.
    if (put && i + 1 == m.params.size()) break;
    Require(p.optional || !optionalSeen, table, m, "optional parameters come last");
    optionalSeen = optionalSeen || p.optional;
    // Required parameters and optional VARIANTs skip the default checks, so a VARIANT may keep
    // Variant::Missing() as its default.
    if (!p.optional || p.vt == VT_VARIANT) continue;
    Require(!IsMissing(p.defaultValue) && !(p.vt & VT_BYREF), table, m, "an optional parameter needs a default");
    // Converts the stored default in place: Variant("2.5") for a VT_R8 parameter becomes VT_R8
    // 2.5, so Invoke copies it without coercion.
    Require(SUCCEEDED(p.defaultValue.ChangeType(p.vt)), table, m, "default does not fit its parameter");
  }
}

// The argument for a parameter of kind vt from source: shared when it fits as it is, else a
// coerced copy in temp (which the caller clears).
HRESULT Prepare(VARTYPE vt, const VARIANT& source, VARIANT* argument, VARIANT* temp) {
  // A shallow copy: argument shares the caller's storage, and Invoke clears only temps, never
  // args.
  if (vt == VT_VARIANT || source.vt == vt) {
    *argument = source;
    return S_OK;
  }
  // A by-reference parameter is never coerced: only the exact by-reference kind, or a reference to
  // a VARIANT of that kind, is accepted.
  if (vt & VT_BYREF) {
    // A reference to a VARIANT holding the exact kind also serves (as scripting clients pass it).
    const VARIANT* inner = source.vt == (VT_VARIANT | VT_BYREF) ? source.pvarVal : nullptr;
    if (!inner || inner->vt != (vt & ~VT_BYREF)) return DISP_E_TYPEMISMATCH;
    VariantInit(argument);
    argument->vt = vt;
    argument->byref = const_cast<SHORT*>(&inner->iVal);  // every member of the union starts there
    return S_OK;
  }
  // A reference to a by-value kind, such as ByRef of a LONG for a VT_I4 parameter, is read through
  // rather than coerced.
  if (source.vt == (vt | VT_BYREF)) return detail::Dereference(&source, argument);
  // Coerces into temp, e.g. text "2.25" to VT_R8. Every failure except overflow is reported as a
  // type mismatch, so "x" for a double gives DISP_E_TYPEMISMATCH.
  const HRESULT hr = VariantChangeType(temp, &source, 0, vt);
  if (FAILED(hr)) return hr == DISP_E_OVERFLOW ? hr : DISP_E_TYPEMISMATCH;
  *argument = *temp;
  return S_OK;
}

// EXCEPINFO of a failed member: its HRESULT, and the error object when the object offers one.
void FillException(IDispatch* self, const IID& iid, HRESULT hr, EXCEPINFO* exception) {
  // Zeroed first, so BSTRs not filled below stay null and only scode is set when there is no error
  // object.
  std::memset(exception, 0, sizeof *exception);
  exception->scode = hr;
  ComPtr<ISupportErrorInfo> support;
  // Only an object that vouches for error info on this very interface has its error object read.
  if (FAILED(self->QueryInterface(IID_ISupportErrorInfo, support.PutVoid())) ||
      support->InterfaceSupportsErrorInfo(iid) != S_OK) {
    return;
  }
  ComPtr<IErrorInfo> error;
  // GetErrorInfo takes the thread's error object, so the caller no longer finds it afterwards.
  if (GetErrorInfo(0, error.Put()) != S_OK) return;
  error->GetSource(&exception->bstrSource);
  error->GetDescription(&exception->bstrDescription);
  error->GetHelpFile(&exception->bstrHelpFile);
  error->GetHelpContext(&exception->dwHelpContext);
}

}  // namespace

DispatchTable::DispatchTable(const IID& iid, std::string name, std::string help, std::vector<MemberInfo> members)
    : iid_(iid), name_(std::move(name)), help_(std::move(help)), members_(std::move(members)) {
  for (size_t i = 0; i < members_.size(); ++i) {
    CheckMember(name_, members_[i]);
    // Pairs are compared with every earlier member, so a get and a put may share an id but two
    // gets may not.
    for (size_t j = 0; j < i; ++j) {
      Require(members_[j].id != members_[i].id || members_[j].kind != members_[i].kind, name_, members_[i],
              "DISPID and kind used twice");
    }
  }
}

const MemberInfo* DispatchTable::Find(DISPID id, WORD kind) const {
  for (const MemberInfo& m : members_) {
    if (m.id == id && m.kind == kind) return &m;
  }
  return nullptr;
}

// Linear search; when two members share a name, such as a get and a put, the one declared first
// wins.
const MemberInfo* DispatchTable::Find(std::string_view name) const {
  for (const MemberInfo& m : members_) {
    if (SameName(m.name, name)) return &m;
  }
  return nullptr;
}

HRESULT DispatchTable::GetIDsOfNames(OLECHAR** names, UINT count, DISPID* ids) const {
  // With count 0 nothing is read or written and S_OK results.
  if ((count && !names) || (count && !ids)) return E_INVALIDARG;
  HRESULT hr = S_OK;
  for (UINT i = 0; i < count; ++i) {
    // Only names[0] is looked up; every later name gets DISPID_UNKNOWN and turns the result into
    // DISP_E_UNKNOWNNAME.
    const MemberInfo* m = i == 0 && names[0] ? Find(Utf8FromUtf16(names[0])) : nullptr;
    ids[i] = m ? m->id : DISPID_UNKNOWN;
    if (!m) hr = DISP_E_UNKNOWNNAME;
  }
  return hr;
}

HRESULT DispatchTable::Invoke(IDispatch* self, DISPID id, WORD flags, DISPPARAMS* params, VARIANT* result,
                              EXCEPINFO* exception, UINT* argumentError) const {
  if (!params || (params->cArgs && !params->rgvarg) || params->cNamedArgs > params->cArgs ||
      (params->cNamedArgs && !params->rgdispidNamedArgs)) {
    return E_INVALIDARG;
  }
  // Put flags take precedence over method and get flags.
  const bool put = flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF);
  const MemberInfo* m = nullptr;
  if (put) {
    m = Find(id, flags & DISPATCH_PROPERTYPUTREF ? DISPATCH_PROPERTYPUTREF : DISPATCH_PROPERTYPUT);
  } else {
    // A method is tried before a property get, for callers that pass both flags.
    if (flags & DISPATCH_METHOD) m = Find(id, DISPATCH_METHOD);
    if (!m && (flags & DISPATCH_PROPERTYGET)) m = Find(id, DISPATCH_PROPERTYGET);
  }
  if (!m) return DISP_E_MEMBERNOTFOUND;
  if (put && (params->cNamedArgs != 1 || params->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT)) {
    return DISP_E_PARAMNOTFOUND;
  }
  if (!put && params->cNamedArgs) return DISP_E_NONAMEDARGS;

  const size_t declared = m->params.size();
  // The named put value is excluded from the positional count.
  const size_t positional = params->cArgs - params->cNamedArgs;
  // CheckMember guarantees a put declares at least one parameter, so declared - 1 cannot wrap. Add
  // declares two, so three arguments fail here.
  if (positional > declared - (put ? 1 : 0)) return DISP_E_BADPARAMCOUNT;

  VARIANT args[kMaxDispatchParams];
  VARIANT temps[kMaxDispatchParams];
  size_t prepared = 0;
  HRESULT hr = S_OK;
  for (; prepared < declared; ++prepared) {
    const ParamInfo& p = m->params[prepared];
    // Each temp is initialised before anything can fail, so the final cleanup over prepared
    // entries is always valid.
    VariantInit(&temps[prepared]);
    const VARIANT* source = nullptr;
    UINT position = 0;  // in rgvarg, for argumentError
    if (put && prepared + 1 == declared) {
      source = &params->rgvarg[0];
    } else if (prepared < positional) {
      // rgvarg is in reverse order: with two arguments the first declared parameter sits at
      // position 1 and the second at 0.
      position = params->cArgs - 1 - static_cast<UINT>(prepared);
      source = &params->rgvarg[position];
    }
    // The missing marker counts as left out for an optional parameter; for a required one it is an
    // error at its position.
    if (source && IsMissing(*source)) {
      if (!p.optional) {
        hr = DISP_E_PARAMNOTOPTIONAL;
        if (argumentError) *argumentError = position;
        break;
      }
      source = nullptr;
    }
    if (!source) {
      // A required parameter with no argument, e.g. Add called with none, is a count error.
      if (!p.optional) {
        hr = DISP_E_BADPARAMCOUNT;
        break;
      }
      args[prepared] = p.defaultValue;
      continue;
    }
    hr = Prepare(p.vt, *source, &args[prepared], &temps[prepared]);
    if (FAILED(hr)) {
      if (argumentError) *argumentError = position;
      // Counts the failed slot too, so the cleanup also clears its temp.
      ++prepared;
      break;
    }
  }

  VARIANT value;
  VariantInit(&value);
  if (SUCCEEDED(hr)) {
    // The result is pre-typed to the declared kind so the method writes into the matching union
    // member; a VT_VARIANT result is left empty for the method.
    if (m->result != VT_VARIANT) value.vt = m->result;
    SetErrorInfo(0, nullptr);  // what the member reports, or nothing; never an older failure
    try {
      hr = m->invoke(self, args, &value);
    } catch (const std::bad_alloc&) {
      hr = E_OUTOFMEMORY;
    } catch (...) {
      hr = E_UNEXPECTED;
    }
    if (FAILED(hr)) {
      VariantClear(&value);
      if (exception) FillException(self, iid_, hr, exception);
      // The member's HRESULT survives only in the EXCEPINFO scode; the caller always sees
      // DISP_E_EXCEPTION.
      hr = DISP_E_EXCEPTION;
    } else if (result) {
      *result = value;  // VT_EMPTY for members without a result
    } else {
      VariantClear(&value);
    }
  }
  // Only temps are owned here; args share caller or default storage and are left alone.
  for (size_t i = 0; i < prepared; ++i) VariantClear(&temps[i]);
  return hr;
}

}  // namespace nvcom
