// Path checksum of the model file, also used by the relational drivers to name their date indexes.
#pragma once

#include <cstdint>

// CRC-32 of the bytes of a NUL-terminated string: reflected polynomial 0xEDB88320, start value
// 0xFFFFFFFF and no final inversion (the bitwise complement of the usual CRC-32).
// Crc32String("abc") == 0xCADBBE3D; the empty string gives 0xFFFFFFFF; null gives 0xFFFFFFFF.
std::uint32_t Crc32String(const char* text);
