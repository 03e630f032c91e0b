#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A device-independent bitmap as the clipboard holds one: a BITMAPINFOHEADER (40 bytes or a later,
// longer header), its colour table, then the pixel rows.

// The 14-byte file header of a BMP file over dib: "BM", the file size, two zero words and the offset
// of the pixels (14 + the info header's size + 4 bytes per palette entry: 2, 16 or 256 entries at 1,
// 4 or 8 bits per pixel unless the header counts fewer, none at more bits, the three masks of a
// bit-field bitmap with a 40-byte header). None for a DIB too short for what its header says.
std::optional<std::array<uint8_t, 14>> BmpFileHeader(const std::vector<uint8_t>& dib);

// Writes the file header and dib to path, replacing the file; false when the DIB is not sound or the
// file cannot be written.
bool WriteBmpFile(const std::string& path, const std::vector<uint8_t>& dib);
