// The base of every automation class: Guard runs a member's body so that the member starts with no
// error object on the thread and no exception leaves it, whether the client calls it through the
// vtable or through Invoke.
#pragma once

#include "platform/com/ServerObject.h"

namespace kestrix {

template <const nvcom::CLSID& Class>
class MemberGuard {
 protected:
  template <class Body>
  static nvcom::HRESULT Guard(Body&& body) noexcept {
    return nvcom::GuardMember(Class, body);
  }
};

}  // namespace kestrix
