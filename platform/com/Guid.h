// GUIDs in their registry text form "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
#pragma once

#include "platform/com/ComTypes.h"

#include <optional>
#include <string>
#include <string_view>

namespace nvcom {

// The braced text with upper-case hex digits, as the registry keeps it.
NV_COM_API std::string GuidToText(REFGUID guid);

// Parses exactly the braced form (hex digits of either case); anything else gives nothing.
NV_COM_API std::optional<GUID> GuidFromText(std::string_view text);

// The class id of a braced text; CO_E_CLASSSTRING for any other text.
NV_COM_API HRESULT CLSIDFromString(const char* text, CLSID* clsid);

}  // namespace nvcom
