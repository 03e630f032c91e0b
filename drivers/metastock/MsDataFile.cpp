/*
 * Converts between MetaStock data file images and columns of doubles. For a read,
 * ReadDataFileImage loads a file only when its size is exactly what its header counts.
 * DataFileRows then caps the row count at what the image holds, and DecodeDataFile allocates
 * column-major arrays and fills them through DecodeDataRows. That path picks a template unrolled
 * for 4, 5 or 6 columns, converts the MBF words of 256 records at a time, then splits each block
 * into dates and value columns. EncodeDataFile builds the reverse image from the same column-major
 * layout, and EncodeColumnFile writes the matching column names.
 */
#include "drivers/metastock/MsDataFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>

#include "drivers/framework/util/FileUtil.h"
#include "drivers/metastock/MbfFloat.h"
#include "drivers/metastock/MsDate.h"
#include "drivers/metastock/MsFiles.h"

namespace {

// Only the first 4 bytes of record 0 carry the header; the rest of that record is padding up to
// the record length.
constexpr std::size_t kHeaderSize = 4;

// Empties the records of a failed read; returns false for the caller to pass on.
bool Clear(MsDataRecords& out) {
  out.dates.clear();
  out.values.clear();
  return false;
}

// The records the header counts (its count field holds that number + 1, unsigned).
int HeaderCount(const std::uint8_t* bytes) { return int(bytes[2] | (bytes[3] << 8)) - 1; }

}  // namespace

bool IsStorableValue(double value) {
  // The missing value is tested before narrowing, so only +infinity passes; -infinity, NaN and
  // 1e39 (infinite as a float) fail the finite test.
  if (value == std::numeric_limits<double>::infinity()) return true;
  const float single = float(value);
  return std::isfinite(single) && std::fabs(single) < 0x1p127f;
}

std::size_t DataFileRows(const std::uint8_t* bytes, std::size_t size, int valueCount, bool intraday) {
  if (size < kHeaderSize || valueCount < 0) return 0;
  const std::size_t length = std::size_t(DataRecordLength(valueCount, intraday));
  // A count field of 0 gives -1 and a field of 1 gives 0, both yielding no rows.
  const int count = HeaderCount(bytes);
  const std::size_t available = size / length;  // whole records, the header record included
  // With 5 daily columns the length is 24; a 100-byte image holds 4 whole records, so a header
  // counting 10 gives min(10, 3) = 3 rows.
  return count <= 0 || available == 0 ? 0 : std::min<std::size_t>(std::size_t(count), available - 1);
}

namespace {

// MBF to IEEE bits for a run of words: a loop the compiler vectorises (MbfToIeee, word by word).
void ConvertWords(const std::uint8_t* bytes, std::size_t words, float* __restrict out) {
  for (std::size_t i = 0; i < words; ++i) out[i] = MbfToIeee(bytes + 4 * i);
}

// Decodes the records block by block: a block's words are converted at once into a small buffer
// that stays in the first-level cache, then its dates and values go to their arrays. Columns is
// the count of value columns when known at compile time (the usual layouts unroll), else 0.
template <int Columns, bool Intraday>
void DecodeRecords(const std::uint8_t* records, std::size_t rows, int valueCount, double* __restrict dates,
                   double* const* columns) {
  constexpr std::size_t kBlock = 256;
  // With Columns 5, daily: 24 bytes, so 6 fields per record, the date word first and then 5
  // values.
  const std::size_t fields = std::size_t(DataRecordLength(Columns > 0 ? Columns : valueCount, Intraday)) / 4;
  const std::size_t firstValue = Intraday ? 2 : 1;
  std::vector<float> block(kBlock * fields);
  // One reader serves every block, so the remembered month carries over block boundaries.
  MsDateReader reader;
  for (std::size_t start = 0; start < rows; start += kBlock) {
    // The last block may be short: 600 rows give blocks of 256, 256 and 88.
    const std::size_t n = std::min(kBlock, rows - start);
    ConvertWords(records + start * fields * 4, n * fields, block.data());
    const float* words = block.data();
    if (Intraday) {
      // Intraday dates pair each date word with its time word, which the strided ToDates cannot
      // take.
      for (std::size_t k = 0; k < n; ++k) dates[start + k] = reader.ToDate(words[k * fields], words[k * fields + 1]);
    } else {
      reader.ToDates(words, fields, n, dates + start);
    }
    // Runs fields - firstValue times, once per value column, so column c takes word firstValue + c
    // of each record.
    for (std::size_t c = 0; c + firstValue < fields; ++c) {
      double* __restrict column = columns[c] + start;
      const float* value = words + firstValue + c;
      for (std::size_t k = 0; k < n; ++k) column[k] = value[k * fields];
    }
  }
}

template <bool Intraday>
void DecodeLayout(const std::uint8_t* records, std::size_t rows, int valueCount, double* dates,
                  double* const* columns) {
  // Any other count, zero included, takes the general form with the runtime count.
  switch (valueCount) {
    case 4:
      return DecodeRecords<4, Intraday>(records, rows, valueCount, dates, columns);
    case 5:
      return DecodeRecords<5, Intraday>(records, rows, valueCount, dates, columns);
    case 6:
      return DecodeRecords<6, Intraday>(records, rows, valueCount, dates, columns);
    default:
      return DecodeRecords<0, Intraday>(records, rows, valueCount, dates, columns);
  }
}

}  // namespace

void DecodeDataRows(const std::uint8_t* bytes, std::size_t rows, int valueCount, bool intraday, double* dates,
                    double* const* columns) {
  // The header record has the same length as a data record, so the first data record starts one
  // length in.
  const std::uint8_t* records = bytes + DataRecordLength(valueCount, intraday);  // after the header record
  if (intraday)
    DecodeLayout<true>(records, rows, valueCount, dates, columns);
  else
    DecodeLayout<false>(records, rows, valueCount, dates, columns);
}

bool DecodeDataFile(const std::uint8_t* bytes, std::size_t size, int valueCount, bool intraday, MsDataRecords& out) {
  if (size < kHeaderSize || valueCount < 0) return Clear(out);
  const std::size_t rows = DataFileRows(bytes, size, valueCount, intraday);
  out.dates.resize(rows);
  // Column-major: column c starts at c * rows, matching MsDataRecords.
  out.values.resize(rows * std::size_t(valueCount));
  std::vector<double*> columns(static_cast<std::size_t>(valueCount));
  for (std::size_t c = 0; c < columns.size(); ++c) columns[c] = out.values.data() + c * rows;
  DecodeDataRows(bytes, rows, valueCount, intraday, out.dates.data(), columns.data());
  return true;
}

MsDataRead ReadDataFileImage(const std::string& path, int valueCount, bool intraday, std::vector<std::uint8_t>& image,
                             MsFileStamp* stamp) {
  struct stat info;
  const int fd = OpenRegularFile(path.c_str(), &info);
  if (fd < 0) return MsDataRead::kUnreadable;
  if (stamp) *stamp = StampOf(info);
  std::uint8_t header[kHeaderSize];
  const std::size_t length = std::size_t(DataRecordLength(valueCount, intraday));
  // Retries reads interrupted by a signal and keeps going after short reads; stops at end of file
  // or on error, so true means every byte arrived.
  auto readAll = [fd](std::uint8_t* into, std::size_t size) {
    std::size_t got = 0;
    while (got < size) {
      const ssize_t n = read(fd, into + got, size - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += std::size_t(n);
    }
    return got == size;
  };
  MsDataRead result = MsDataRead::kUnreadable;
  if (readAll(header, kHeaderSize)) {
    // A count field of 0 counts as no records, so such a file must be exactly one record long.
    const std::size_t records = std::size_t(std::max(HeaderCount(header), 0));
    // With 5 daily columns and a count field of 11, there are 10 records, so only a 264-byte file
    // (11 x 24) is accepted.
    if (std::uint64_t(info.st_size) != (records + 1) * length) {
      result = MsDataRead::kOtherLayout;
    } else {
      image.resize((records + 1) * length);  // not cleared first: what is kept is not filled again
      // The header bytes were already consumed from the descriptor, so they are copied to the
      // front and the rest is read after them.
      std::copy(header, header + kHeaderSize, image.begin());
      if (readAll(image.data() + kHeaderSize, image.size() - kHeaderSize)) result = MsDataRead::kRead;
    }
  }
  // The descriptor is closed on every path once the open succeeded.
  close(fd);
  return result;
}

bool EncodeDataFile(const std::vector<double>& dates, const std::vector<double>& values, int valueCount, bool intraday,
                    std::string& image) {
  image.clear();
  const std::size_t rows = dates.size();
  // The values must fill exactly valueCount columns of rows entries.
  if (rows > std::size_t(kMaxDataRecords) || values.size() != rows * std::size_t(valueCount)) return false;
  const std::size_t length = std::size_t(DataRecordLength(valueCount, intraday));
  image.assign((rows + 1) * length, '\0');
  auto* bytes = reinterpret_cast<std::uint8_t*>(image.data());
  // Little-endian u16 0x7FFF, the header's fixed field.
  bytes[0] = 0xFF;
  bytes[1] = 0x7F;
  // Little-endian rows + 1: 3 rows give 04 00, and kMaxDataRecords gives FF FF.
  bytes[2] = std::uint8_t(rows + 1);
  bytes[3] = std::uint8_t((rows + 1) >> 8);
  for (std::size_t k = 0; k < rows; ++k) {
    std::uint8_t* record = bytes + (k + 1) * length;
    float date, time;
    // A date without calendar form comes back as 0 in both words and is written so.
    DateToMetaStock(dates[k], &date, &time);
    IeeeToMbf(date, record);
    if (intraday) IeeeToMbf(time, record + 4);
    std::uint8_t* value = record + (intraday ? 8 : 4);
    // Value c of row k sits at c * rows + k; it is narrowed to float before its MBF form is
    // written.
    for (std::size_t c = 0; c < std::size_t(valueCount); ++c, value += 4) IeeeToMbf(float(values[c * rows + k]), value);
  }
  return true;
}

std::string EncodeColumnFile(const std::vector<std::string>& columns, bool intraday) {
  std::string text = "\"DATE\"\r\n";
  if (intraday) text += "\"TIME\"\r\n";
  for (const auto& column : columns) {
    text += '"';
    // The cast to unsigned char keeps toupper defined for bytes above 127.
    for (char c : column) text += char(std::toupper(static_cast<unsigned char>(c)));
    text += "\"\r\n";
  }
  return text;
}
