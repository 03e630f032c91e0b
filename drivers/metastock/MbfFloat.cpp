/*
 * Writes a float as four MBF bytes: the low mantissa bytes unchanged, the sign moved into byte 2's
 * top bit.
 */
#include "drivers/metastock/MbfFloat.h"

void IeeeToMbf(float value, std::uint8_t bytes[4]) {
  if (value == 0.0f) {
    bytes[0] = bytes[1] = bytes[2] = bytes[3] = 0;
    return;
  }
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
  const std::uint32_t ieeeExponent = (bits >> 23) & 0xFFu;
  bytes[0] = std::uint8_t(bits);
  bytes[1] = std::uint8_t(bits >> 8);
  bytes[2] = std::uint8_t(((bits >> 24) & 0x80u) | ((bits >> 16) & 0x7Fu));
  // For 1.0f, exponent 127 becomes byte 129; exponents 254 and 255 wrap to 0 and 1.
  bytes[3] = std::uint8_t((ieeeExponent + 2u) & 0xFFu);
}
