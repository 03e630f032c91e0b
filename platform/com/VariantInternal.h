// Helpers shared by the VARIANT sources of the runtime.
#pragma once

#include "platform/com/Variant.h"

namespace nvcom::detail {

// The by-value view of what a by-reference VARIANT points to (one level; owns nothing).
HRESULT Dereference(const VARIANT* src, VARIANT* view);

}  // namespace nvcom::detail
