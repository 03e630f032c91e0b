/*
 * Computes a table-driven CRC-32 of a NUL-terminated string: the 256-entry table is built at
 * compile time, and each byte, combined with the low byte of the running value, picks the entry to
 * merge.
 */
#include "common/Crc32.h"

#include <array>

namespace {

constexpr std::array<std::uint32_t, 256> MakeTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}

constexpr auto kTable = MakeTable();

}  // namespace

std::uint32_t Crc32String(const char* text) {
  std::uint32_t crc = 0xFFFFFFFFu;
  if (!text) return crc;
  for (auto p = reinterpret_cast<const unsigned char*>(text); *p; ++p) crc = kTable[(crc ^ *p) & 0xFF] ^ (crc >> 8);
  return crc;
}
