// Error objects and the per-thread error slot.
#include "platform/com/Interfaces.h"
#include "platform/com/RefCounted.h"

#include <new>

namespace nvcom {

namespace {

// One object serves both interfaces: a creator fills it through the ICreateErrorInfo setters and
// readers query it as IErrorInfo. It starts with the single reference that RefCounted gives, and
// that reference is handed to the caller of CreateErrorInfo.
class ErrorObject final : public RefCounted<ErrorObject, IErrorInfo, ICreateErrorInfo> {
 public:
  HRESULT GetGUID(GUID* iid) override { return iid ? (*iid = iid_, S_OK) : E_POINTER; }
  HRESULT GetSource(BSTR* text) override { return Copy(source_, text); }
  HRESULT GetDescription(BSTR* text) override { return Copy(description_, text); }
  HRESULT GetHelpFile(BSTR* text) override { return Copy(helpFile_, text); }
  HRESULT GetHelpContext(DWORD* context) override { return context ? (*context = helpContext_, S_OK) : E_POINTER; }

  HRESULT SetGUID(REFGUID iid) override {
    iid_ = iid;
    return S_OK;
  }
  HRESULT SetSource(const OLECHAR* text) override { return Set(&source_, text); }
  HRESULT SetDescription(const OLECHAR* text) override { return Set(&description_, text); }
  HRESULT SetHelpFile(const OLECHAR* text) override { return Set(&helpFile_, text); }
  HRESULT SetHelpContext(DWORD context) override {
    helpContext_ = context;
    return S_OK;
  }

 private:
  // The detached string belongs to the caller, who must free it; a null out pointer is refused
  // before anything is allocated.
  static HRESULT Copy(const Bstr& from, BSTR* to) {
    if (!to) return E_POINTER;
    *to = Bstr(from).Detach();
    return S_OK;
  }
  // The new string is built first and then moved into the field, so the old text is replaced in
  // one step.
  static HRESULT Set(Bstr* to, const OLECHAR* text) {
    Bstr copy;
    *copy.Out() = SysAllocString(text);
    *to = std::move(copy);
    return S_OK;
  }

  GUID iid_ = GUID_NULL;
  Bstr source_, description_, helpFile_;
  DWORD helpContext_ = 0;
};

// The thread's error object; released when replaced, taken, or at thread end.
thread_local ComPtr<IErrorInfo> threadError;

}  // namespace

HRESULT CreateErrorInfo(ICreateErrorInfo** info) {
  if (!info) return E_POINTER;
  // With nothrow, a failed allocation leaves *info null and gives E_OUTOFMEMORY instead of
  // throwing.
  auto* object = new (std::nothrow) ErrorObject;
  *info = object;
  return object ? S_OK : E_OUTOFMEMORY;
}

HRESULT SetErrorInfo(DWORD, IErrorInfo* info) {
  // ComPtr assignment takes its own reference to info and releases the previous object; passing
  // null just empties the slot.
  threadError = info;
  return S_OK;
}

HRESULT GetErrorInfo(DWORD, IErrorInfo** info) {
  if (!info) return E_POINTER;
  *info = threadError.Detach();
  return *info ? S_OK : S_FALSE;
}

}  // namespace nvcom
