// C-style string helpers of the data drivers. Every driver links its own copy, so the tokenizer's
// remembered position is per driver.
#pragma once

#include "common/CopyBounded.h"

#include <string>
#include <vector>

// Number of non-overlapping occurrences of pattern in text, searched left to right (0 for an empty pattern).
int CountSubstrings(const char* text, const char* pattern);

// strtok-like, with one remembered position per driver: only separators[0] separates, separators
// inside double quotes do not (the quotes stay in the token), empty tokens come back, and a
// trailing separator gives no empty last token. Null text continues at the remembered position.
char* NextToken(char* text, const char* separators);

// Appends the NextToken tokens of a copy of text to out and returns out's size; 0 for a null text.
// Leaves NextToken's remembered position alone.
int SplitList(const char* text, const char* separators, std::vector<std::string>& out);

// In place; a null text stays null.
char* LowerCase(char* s);
char* ReplaceChar(char* s, char from, char to);
