// Microsoft Binary Format singles, the number format of MetaStock data and MASTER files.
//
// Byte layout: bytes 0 and 1 low mantissa, byte 2 sign (bit 7) with the top 7 mantissa bits,
// byte 3 exponent. MBF's exponent is the IEEE exponent plus 2, both taken modulo 256, which is how
// the missing value (+infinity) travels: it is written as 00 00 00 01 and read back as +infinity.
#pragma once

#include <cstdint>

// Four MBF bytes to a float. Exponent byte 0 is 0.0 whatever the other bytes hold; exponent byte 1
// is +infinity (the missing value) for any mantissa, so a damaged file never yields NaN.
float MbfToIeee(const std::uint8_t bytes[4]);

// A float to four MBF bytes. Zero (either sign) gives four zero bytes; magnitudes of 2^127 and above
// get exponent byte 0 and so read back as 0.0.
void IeeeToMbf(float value, std::uint8_t bytes[4]);
