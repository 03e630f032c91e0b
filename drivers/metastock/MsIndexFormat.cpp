/*
 * Converts the MASTER and EMASTER index headers and records between fixed-size byte arrays and the
 * record structs. Local helpers read and write little-endian 16- and 32-bit integers, IEEE floats
 * by bit pattern and zero-padded text fields, while MASTER dates go through the MBF converter.
 * Each encoder starts from a zeroed array, so a field it does not set stays zero, and each decoder
 * takes whatever bytes lie at the fixed offsets.
 */
#include "drivers/metastock/MsIndexFormat.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cstring>

#include "drivers/metastock/MbfFloat.h"

namespace {

// Low byte first.
void PutU16(std::uint8_t* at, std::uint16_t v) {
  at[0] = std::uint8_t(v);
  at[1] = std::uint8_t(v >> 8);
}
void PutU32(std::uint8_t* at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) at[i] = std::uint8_t(v >> (8 * i));
}
std::uint16_t GetU16(const std::uint8_t* at) { return std::uint16_t(at[0] | (at[1] << 8)); }
std::uint32_t GetU32(const std::uint8_t* at) {
  return std::uint32_t(at[0]) | (std::uint32_t(at[1]) << 8) | (std::uint32_t(at[2]) << 16) |
         (std::uint32_t(at[3]) << 24);
}
// The float's bit pattern, little-endian, so EMASTER holds IEEE singles: 10.0f gives 00 00 20 41.
void PutFloat(std::uint8_t* at, float v) { PutU32(at, std::bit_cast<std::uint32_t>(v)); }
float GetFloat(const std::uint8_t* at) { return std::bit_cast<float>(GetU32(at)); }

// Copies at most width characters; the rest of the field stays zero.
void PutText(std::uint8_t* at, const std::string& text, std::size_t width) {
  // Text longer than width is cut with no terminator; shorter text relies on the zeroed array for
  // padding.
  std::memcpy(at, text.data(), std::min(width, text.size()));
}
// A zero-padded text field, cut at its first zero byte.
std::string GetText(const std::uint8_t* at, std::size_t width) {
  // With no zero byte the whole width is taken.
  const auto* end = std::find(at, at + width, std::uint8_t(0));
  return std::string(reinterpret_cast<const char*>(at), reinterpret_cast<const char*>(end));
}
std::string GetTrimmed(const std::uint8_t* at, std::size_t width) {
  std::string text = GetText(at, width);
  TrimRight(text);
  return text;
}

}  // namespace

// NULs are stripped along with white space, so a field padded either way reads the same; an
// all-space field becomes empty.
void TrimRight(std::string& text) {
  while (!text.empty() && (text.back() == '\0' || std::isspace(static_cast<unsigned char>(text.back()))))
    text.pop_back();
}

// Cut before trimming, so a name whose 16th byte is a space comes back 15 bytes long.
std::string MasterName(const std::string& name) {
  std::string stored = name.substr(0, kMasterNameLength);
  TrimRight(stored);
  return stored;
}

// The second field is the one SetHeaderCounts uses for the highest file number; a fresh header
// gives it the count too.
MsMasterBytes EncodeMasterHeader(std::uint16_t count) {
  MsMasterBytes bytes{};
  PutU16(&bytes[0], count);
  PutU16(&bytes[2], count);
  return bytes;
}

MsEmasterBytes EncodeEmasterHeader(std::uint16_t count, const std::string& title) {
  MsEmasterBytes bytes{};
  PutU16(&bytes[0], count);
  PutU16(&bytes[2], count);
  // At most 45 bytes, with no terminator when the title fills them.
  PutText(&bytes[53], title, kLongNameLength);
  return bytes;
}

std::uint16_t DecodeHeaderCount(const std::uint8_t* header) { return GetU16(header); }

std::string DecodeEmasterTitle(const MsEmasterBytes& header) { return GetText(&header[53], kLongNameLength); }

// A MASTER record is a directory entry when bytes 18 to 22 hold the marker, and then names no
// file.
unsigned RecordFileNumber(const std::uint8_t* record, bool extended) {
  if (extended) return GetU32(record + 2);
  return std::memcmp(record + 18, "<DIR>", 5) == 0 ? 0 : record[0];
}

void SetHeaderCounts(std::uint8_t* header, std::uint16_t count, std::uint16_t highest) {
  PutU16(header, count);
  PutU16(header + 2, highest);
}

MsMasterBytes EncodeMasterRecord(const MsMasterRecord& r) {
  MsMasterBytes b{};
  // The defaults at 24, 33 and 51 are overwritten below; only byte 50 keeps its space.
  b[24] = ' ';
  b[33] = 'D';
  b[50] = b[51] = ' ';
  b[0] = r.fileNumber;
  PutU16(&b[1], std::uint16_t(r.ctFileType));
  // Four bytes per field: 7 fields give 28; the cast wraps above 63 fields.
  b[3] = std::uint8_t(4 * r.fieldCount);
  b[4] = r.fieldCount;
  PutText(&b[7], r.name, kMasterNameLength);
  b[24] = r.ct28Flag;
  // MASTER dates are MBF singles, unlike EMASTER's IEEE.
  IeeeToMbf(r.firstDate, &b[25]);
  IeeeToMbf(r.lastDate, &b[29]);
  b[33] = std::uint8_t(r.period);
  b[34] = std::uint8_t(r.idaTime);
  PutText(&b[36], r.symbol, kSymbolLength);
  b[51] = r.autorunFlag;
  return b;
}

MsMasterRecord DecodeMasterRecord(const MsMasterBytes& b) {
  MsMasterRecord r;
  r.fileNumber = b[0];
  // The 16 bits are taken back as signed, mirroring the encoder's cast.
  r.ctFileType = std::int16_t(GetU16(&b[1]));
  r.fieldCount = b[4];
  r.isDirectory = std::memcmp(&b[18], "<DIR>", 5) == 0;
  r.name = GetTrimmed(&b[7], kMasterNameLength);
  r.ct28Flag = b[24];
  r.firstDate = MbfToIeee(&b[25]);
  r.lastDate = MbfToIeee(&b[29]);
  r.period = char(b[33]);
  r.idaTime = std::int8_t(b[34]);
  r.symbol = GetTrimmed(&b[36], kSymbolLength);
  r.autorunFlag = b[51];
  return r;
}

MsEmasterBytes EncodeEmasterRecord(const MsEmasterRecord& r) {
  MsEmasterBytes b{};
  b[0] = b[1] = ' ';
  PutU32(&b[2], r.fileNumber);
  b[6] = r.fieldCount;
  b[9] = r.autorunFlag;
  PutText(&b[11], r.symbol, kSymbolLength);
  PutText(&b[32], r.name, kMasterNameLength);
  b[60] = std::uint8_t(r.period);
  b[62] = r.idaTime;
  PutFloat(&b[64], r.firstDate);
  // Times are written only for intraday period 'I'; other periods store zero whatever the struct
  // holds.
  PutFloat(&b[68], r.period == 'I' ? r.firstTime : 0.0f);
  PutFloat(&b[72], r.lastDate);
  PutFloat(&b[76], r.period == 'I' ? r.lastTime : 0.0f);
  PutFloat(&b[80], r.startTime);
  PutFloat(&b[84], r.stopTime);
  PutFloat(&b[126], r.space1);
  PutFloat(&b[131], r.space2);
  // The long name is written only for names past 16 bytes, so a shorter one leaves byte 139 zero.
  if (r.name.size() > kMasterNameLength) PutText(&b[139], r.name, kLongNameLength);
  return b;
}

MsEmasterRecord DecodeEmasterRecord(const MsEmasterBytes& b) {
  MsEmasterRecord r;
  r.fileNumber = GetU32(&b[2]);
  r.fieldCount = b[6];
  r.autorunFlag = b[9];
  r.symbol = GetTrimmed(&b[11], kSymbolLength);
  // A nonzero first byte at 139 means a long name was written; otherwise the 16-byte short field
  // gives the name.
  r.name = b[139] != 0 ? GetTrimmed(&b[139], kLongNameLength) : GetTrimmed(&b[32], kMasterNameLength);
  r.period = char(b[60]);
  r.idaTime = b[62];
  r.firstDate = GetFloat(&b[64]);
  r.firstTime = GetFloat(&b[68]);
  r.lastDate = GetFloat(&b[72]);
  r.lastTime = GetFloat(&b[76]);
  r.startTime = GetFloat(&b[80]);
  r.stopTime = GetFloat(&b[84]);
  r.space1 = GetFloat(&b[126]);
  r.space2 = GetFloat(&b[131]);
  return r;
}
