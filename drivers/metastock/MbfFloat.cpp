#include "MbfFloat.h"

#include <bit>

namespace {
constexpr std::uint8_t kMissingExponent = 1;  // IEEE exponent 255 shifted by two
}

float MbfToIeee(const std::uint8_t bytes[4]) {
  const std::uint32_t exponent = bytes[3];
  if (exponent == 0) return 0.0f;
  const std::uint32_t sign = bytes[2] & 0x80u;
  const std::uint32_t mantissa = (std::uint32_t(bytes[2] & 0x7Fu) << 16) | (std::uint32_t(bytes[1]) << 8) | bytes[0];
  if (exponent == kMissingExponent) return std::bit_cast<float>((sign << 24) | 0x7F800000u);
  const std::uint32_t ieeeExponent = (exponent - 2u) & 0xFFu;
  return std::bit_cast<float>((sign << 24) | (ieeeExponent << 23) | mantissa);
}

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
  bytes[3] = std::uint8_t((ieeeExponent + 2u) & 0xFFu);
}
