// Microsoft Binary Format singles, the number format of MetaStock data and MASTER files.
//
// Byte layout: bytes 0 and 1 low mantissa, byte 2 sign (bit 7) with the top 7 mantissa bits,
// byte 3 exponent. MBF's exponent is the IEEE exponent plus 2, both taken modulo 256, which is how
// the missing value (+infinity) travels: it is written as 00 00 00 01 and read back as +infinity.
#pragma once

#include <bit>
#include <cstdint>

// Four MBF bytes to a float. Exponent byte 0 is 0.0 whatever the other bytes hold; exponent byte 1
// is +infinity (the missing value) for any mantissa, so a damaged file never yields NaN.
// Inline: the data file reader calls it for every number of every record.
inline float MbfToIeee(const std::uint8_t bytes[4]) {
  const std::uint32_t mbf = std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16 |
                            std::uint32_t(bytes[3]) << 24;
  const std::uint32_t exponent = mbf >> 24;
  const std::uint32_t sign = (mbf & 0x00800000u) << 8;
  const std::uint32_t ieeeExponent = (exponent - 2u) & 0xFFu;  // 1 - 2 wraps to 255: infinity
  const std::uint32_t mantissa = exponent == 1 ? 0u : mbf & 0x007FFFFFu;
  // Selects rather than branches, so loops over many numbers stay straight.
  return std::bit_cast<float>(exponent == 0 ? 0u : sign | ieeeExponent << 23 | mantissa);
}

// A float to four MBF bytes. Zero (either sign) gives four zero bytes; magnitudes of 2^127 and above
// get exponent byte 0 and so read back as 0.0.
void IeeeToMbf(float value, std::uint8_t bytes[4]);
