#pragma once

#include <cstdint>

// A Windows colour value, 0x00BBGGRR: 0x800000 is navy, 0x0000FF red.
using ColorRef = uint32_t;

struct Rgb {
  uint8_t red, green, blue;
  bool operator==(const Rgb&) const = default;
};

constexpr Rgb FromColorRef(ColorRef c) {
  return {static_cast<uint8_t>(c & 0xFF), static_cast<uint8_t>(c >> 8 & 0xFF), static_cast<uint8_t>(c >> 16 & 0xFF)};
}
