// The bounded copy of every module: drivers and the engine alike link this one definition.
#pragma once

#include <cstddef>

// dst := src cut to at most size - 1 characters, always terminated; a null src copies nothing.
// Does nothing when size is 0 or dst is null. Returns dst.
char* CopyBounded(char* dst, const char* src, std::size_t size);
