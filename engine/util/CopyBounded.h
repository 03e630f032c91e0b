#pragma once

#include <cstddef>

// Copies at most size - 1 characters of source into destination and terminates it; returns destination.
// A null source leaves the destination empty; a size of 0 writes nothing.
char* CopyBounded(char* destination, const char* source, std::size_t size);
