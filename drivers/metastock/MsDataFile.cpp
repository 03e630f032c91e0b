#include "MsDataFile.h"

#include <cctype>
#include <cstdio>
#include <memory>

#include "MbfFloat.h"
#include "MsDate.h"

namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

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

bool DecodeDataFile(const std::uint8_t* bytes, std::size_t size, int valueCount, bool intraday, MsDataRecords& out) {
  if (size < kHeaderSize || valueCount < 0) return Clear(out);
  const std::size_t length = std::size_t(DataRecordLength(valueCount, intraday));
  const int count = HeaderCount(bytes);
  const std::size_t available = size / length;  // whole records, the header record included
  const std::size_t rows = count <= 0 || available == 0 ? 0 : std::min<std::size_t>(std::size_t(count), available - 1);
  // No clear before the resize: records reused from the last file keep their memory unfilled,
  // and every element is written below.
  out.dates.resize(rows);
  out.values.resize(rows * std::size_t(valueCount));
  const std::uint8_t* records = bytes + length;  // after the header record
  MsDateReader dates;
  for (std::size_t k = 0; k < rows; ++k) {
    const std::uint8_t* record = records + k * length;
    out.dates[k] = dates.ToDate(MbfToIeee(record), intraday ? MbfToIeee(record + 4) : 0.0f);
  }
  // Column by column, so that each output column is written in one sequential run.
  const std::size_t firstValue = intraday ? 8 : 4;
  for (std::size_t c = 0; c < std::size_t(valueCount); ++c) {
    const std::uint8_t* value = records + firstValue + 4 * c;
    double* column = out.values.data() + c * rows;
    for (std::size_t k = 0; k < rows; ++k, value += length) column[k] = MbfToIeee(value);
  }
  return true;
}

bool ReadDataFileRecords(const std::string& path, int valueCount, bool intraday, MsDataRecords& out) {
  FilePtr file(std::fopen(path.c_str(), "rb"));
  if (!file) return Clear(out);
  std::uint8_t header[kHeaderSize];
  if (std::fread(header, 1, kHeaderSize, file.get()) != kHeaderSize) return Clear(out);
  // Read no more than the header claims, however long the file is.
  const int count = std::max(HeaderCount(header), 0);
  const std::size_t length = std::size_t(DataRecordLength(valueCount, intraday));
  std::vector<std::uint8_t>& image = out.image;
  image.resize((std::size_t(count) + 1) * length);
  std::copy(header, header + kHeaderSize, image.begin());
  const std::size_t got = std::fread(image.data() + kHeaderSize, 1, image.size() - kHeaderSize, file.get());
  return DecodeDataFile(image.data(), kHeaderSize + got, valueCount, intraday, out);
}

bool EncodeDataFile(const std::vector<double>& dates, const std::vector<double>& values, int valueCount,
                    bool intraday, std::string& image) {
  image.clear();
  const std::size_t rows = dates.size();
  if (rows > std::size_t(kMaxDataRecords) || values.size() != rows * std::size_t(valueCount)) return false;
  const std::size_t length = std::size_t(DataRecordLength(valueCount, intraday));
  image.assign((rows + 1) * length, '\0');
  auto* bytes = reinterpret_cast<std::uint8_t*>(image.data());
  bytes[0] = 0xFF;
  bytes[1] = 0x7F;
  bytes[2] = std::uint8_t(rows + 1);
  bytes[3] = std::uint8_t((rows + 1) >> 8);
  for (std::size_t k = 0; k < rows; ++k) {
    std::uint8_t* record = bytes + (k + 1) * length;
    float date, time;
    DateToMetaStock(dates[k], &date, &time);
    IeeeToMbf(date, record);
    if (intraday) IeeeToMbf(time, record + 4);
    std::uint8_t* value = record + (intraday ? 8 : 4);
    for (std::size_t c = 0; c < std::size_t(valueCount); ++c, value += 4) IeeeToMbf(float(values[c * rows + k]), value);
  }
  return true;
}

std::string EncodeColumnFile(const std::vector<std::string>& columns, bool intraday) {
  std::string text = "\"DATE\"\r\n";
  if (intraday) text += "\"TIME\"\r\n";
  for (const auto& column : columns) {
    text += '"';
    for (char c : column) text += char(std::toupper(static_cast<unsigned char>(c)));
    text += "\"\r\n";
  }
  return text;
}
