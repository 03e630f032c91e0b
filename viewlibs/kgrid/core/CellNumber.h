#pragma once

// Numbers in cell texts, independent of the process locale.

#include <string>
#include <string_view>

namespace kgrid {

// value with 13 significant digits, as "%.13g" writes it in the "C" locale.
std::string NumberText(double value);

// NumberText into buffer, without allocating; the text stays valid as long as buffer.
using NumberBuffer = char[32];
std::string_view NumberChars(double value, NumberBuffer& buffer);

// The number at the start of text, as atof reads it in the "C" locale: leading blanks and a '+'
// sign are skipped; 0 when the text does not start with a number.
double ReadNumber(std::string_view text);

// Like ReadNumber, but the whole text must be the number (blanks around it allowed).
bool ReadWholeNumber(std::string_view text, double& value);

}  // namespace kgrid
