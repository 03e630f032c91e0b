// Jet's rules for object names and text sizes.
#pragma once

#include <cstddef>
#include <string_view>

namespace dao {

// Raises kErrInvalidName unless name is 1 to 64 characters with none of . ! ` [ ], no control
// character and no leading space.
void CheckName(std::string_view kind, std::string_view name);

// Jet compares names without case (ASCII letters) and keeps them as written.
bool SameName(std::string_view a, std::string_view b);

// Characters of a UTF-8 text (bytes that do not continue a character).
std::size_t CharCount(std::string_view utf8);

}  // namespace dao
