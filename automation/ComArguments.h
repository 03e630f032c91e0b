// Arguments of the automation members: texts, collection indices and arrays as clients pass them.
#pragma once

#include "platform/com/Variant.h"

#include <optional>
#include <string>
#include <vector>

namespace kestrix {

using namespace nvcom;

// The engine's text of a BSTR (UTF-8; a null BSTR gives the empty text).
inline std::string TextOf(BSTR text) { return Utf8FromBstr(text); }
// A new BSTR of an engine text (null reads as empty); E_OUTOFMEMORY when it cannot be made.
HRESULT NewText(const char* text, BSTR* out);

// A collection index: a VARIANT passed by reference to a VARIANT stands for that VARIANT (one
// level); then VT_I2 or VT_I4 (by value or by reference) is a position, and VT_BSTR, respectively
// VT_DATE, a name or a date. Nothing for any other kind.
std::optional<unsigned> PositionIndex(const VARIANT& index);
std::optional<std::string> NameIndex(const VARIANT& index);
std::optional<DATE> DateIndex(const VARIANT& index);

// The doubles of the first dimension of an array argument (by value or by reference, any lower
// bound) whose elements are of one of the kinds given; E_INVALIDARG for anything else, E_FAIL when
// its data cannot be reached. VT_R4 and VT_I4 elements are widened.
HRESULT ArrayArgument(const VARIANT& argument, std::initializer_list<VARTYPE> kinds, std::vector<double>* values);
// A VARIANT holding a vector (lower bound 0) of count doubles of the kind VT_DATE or VT_R8.
HRESULT ArrayResult(const double* values, unsigned count, VARTYPE kind, VARIANT* result);

}  // namespace kestrix
