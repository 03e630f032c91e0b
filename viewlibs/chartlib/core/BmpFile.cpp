/*
 * Builds the 14-byte BMP file header for a packed DIB by reading its info header's little-endian
 * fields, then writes that header followed by the DIB to a file. WriteBmpFile relies on
 * BmpFileHeader to refuse a DIB whose header claims more bytes than it holds.
 */
#include "viewlibs/chartlib/core/BmpFile.h"

#include <cstdio>
#include <memory>

namespace {

// The top byte is widened before its shift so that it does not shift into the sign bit of an int;
// at + 3 must lie inside bytes, which the 40-byte size check in BmpFileHeader ensures for every
// read.
uint32_t Read32(const std::vector<uint8_t>& bytes, size_t at) {
  return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

void Put32(uint8_t* at, uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kBitFields = 3;

}  // namespace

std::optional<std::array<uint8_t, 14>> BmpFileHeader(const std::vector<uint8_t>& dib) {
  if (dib.size() < kInfoHeaderSize) return std::nullopt;
  const uint32_t headerSize = Read32(dib, 0);
  const unsigned bits = dib[14] | dib[15] << 8;
  const uint32_t compression = Read32(dib, 16), used = Read32(dib, 32);
  uint64_t palette = 0;
  if (bits == 1 || bits == 4 || bits == 8) {
    // For example, 8 bits gives 256 entries, but a header that counts 16 used colours gives 16
    // entries, 64 bytes.
    palette = uint64_t{1} << bits;
    if (used != 0 && used < palette) palette = used;
  }
  // Summed in 64 bits so that a huge header size cannot wrap the offset round to a small value.
  uint64_t offset = 14 + uint64_t{headerSize} + 4 * palette;
  if (compression == kBitFields && headerSize == kInfoHeaderSize) offset += 12;
  const uint64_t size = 14 + uint64_t{dib.size()};
  // The header size is checked here, after its use in the sum: a 12-byte core header is refused,
  // as is a palette running past the data or a file too big for the 32-bit size field.
  if (headerSize < kInfoHeaderSize || offset > size || size > UINT32_MAX) return std::nullopt;
  std::array<uint8_t, 14> header{'B', 'M'};
  Put32(&header[2], static_cast<uint32_t>(size));
  Put32(&header[10], static_cast<uint32_t>(offset));
  return header;
}

bool WriteBmpFile(const std::string& path, const std::vector<uint8_t>& dib) {
  const auto header = BmpFileHeader(dib);
  if (!header) return false;
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
  if (!file) return false;
  const bool written = std::fwrite(header->data(), 1, header->size(), file.get()) == header->size() &&
                       std::fwrite(dib.data(), 1, dib.size(), file.get()) == dib.size();
  // The result of fclose counts because buffered bytes may fail to reach the file only when it
  // closes; release keeps the unique_ptr from closing it a second time.
  return std::fclose(file.release()) == 0 && written;
}
