// URL encoding of query strings as the model links and page forms use it.
#pragma once

#include <string>

// Letters and digits stay, a space becomes '+', a line break (CR, LF, CR LF or LF CR) becomes
// "%0A%0D", every other byte '%' and two upper-case hexadecimal digits.
std::string UrlEncode(const std::string& text);
// Size of a buffer for UrlEncode's result with its terminator.
std::size_t UrlEncodedLength(const std::string& text);
// '%' and two hexadecimal digits (a non-digit counts 0) become that byte, a decoded CR is dropped,
// '+' becomes a space.
std::string UrlDecode(const std::string& text);
