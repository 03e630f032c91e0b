// The two index files of a MetaStock folder, "master" (53-byte records, file numbers modulo 256)
// and "emaster" (192-byte records, full file numbers and long names). All integers little-endian;
// MASTER holds MBF singles, EMASTER IEEE singles. Every record of list position i lies at offset
// (i + 1) x record size; the header occupies the first record's room.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

inline constexpr std::size_t kMasterRecordSize = 53;
inline constexpr std::size_t kEmasterRecordSize = 192;
inline constexpr std::size_t kMasterNameLength = 16;
inline constexpr std::size_t kLongNameLength = 45;  // EMASTER long name and folder title
inline constexpr std::size_t kSymbolLength = 14;

using MsMasterBytes = std::array<std::uint8_t, kMasterRecordSize>;
using MsEmasterBytes = std::array<std::uint8_t, kEmasterRecordSize>;

// A MASTER record. Dates are in the YYMMDD form.
struct MsMasterRecord {
  std::uint8_t fileNumber = 0;
  std::int16_t ctFileType = 0;
  std::uint8_t fieldCount = 0;  // the record length byte is written as 4 x fieldCount
  std::string name;             // trailing white space removed when read
  std::uint8_t ct28Flag = 0;
  float firstDate = 0, lastDate = 0;
  char period = 0;
  std::int8_t idaTime = 0;
  std::string symbol;
  std::uint8_t autorunFlag = 0;
  bool isDirectory = false;  // read only: the name field ends in "<DIR>"
};

// An EMASTER record. Dates YYMMDD, times HHMMSS (times only meaningful for period 'I').
struct MsEmasterRecord {
  std::uint32_t fileNumber = 0;
  std::uint8_t fieldCount = 0;
  std::uint8_t autorunFlag = 0;
  std::string symbol;
  std::string name;  // whole name; longer than 16 characters it also goes into the long-name field
  char period = 0;
  std::uint8_t idaTime = 0;
  float firstDate = 0, firstTime = 0, lastDate = 0, lastTime = 0;
  float startTime = 0, stopTime = 0, space1 = 0, space2 = 0;
};

MsMasterBytes EncodeMasterHeader(std::uint16_t count);
MsEmasterBytes EncodeEmasterHeader(std::uint16_t count, const std::string& title);
// The record count of a header (the only field read from either).
std::uint16_t DecodeHeaderCount(const std::uint8_t* header);
// The folder title of an EMASTER header, up to its terminator (at most 45 characters).
std::string DecodeEmasterTitle(const MsEmasterBytes& header);

// The file number a held record names: EMASTER's 32-bit number, MASTER's byte; 0 for a MASTER
// "<DIR>" record, which names no data file.
unsigned RecordFileNumber(const std::uint8_t* record, bool extended);
// Sets a header's record count and highest file number, leaving its other bytes as they are.
void SetHeaderCounts(std::uint8_t* header, std::uint16_t count, std::uint16_t highest);

MsMasterBytes EncodeMasterRecord(const MsMasterRecord& record);
MsMasterRecord DecodeMasterRecord(const MsMasterBytes& bytes);
MsEmasterBytes EncodeEmasterRecord(const MsEmasterRecord& record);
MsEmasterRecord DecodeEmasterRecord(const MsEmasterBytes& bytes);

// Removes trailing white space (and NUL padding) in place.
void TrimRight(std::string& text);
// The name as a MASTER record gives it back: its first 16 bytes, trailing white space removed.
std::string MasterName(const std::string& name);
