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

int HeaderCount(const std::uint8_t* bytes) { return int(std::int16_t(bytes[2] | (bytes[3] << 8))) - 1; }

}  // namespace

bool DecodeDataFile(const std::uint8_t* bytes, std::size_t size, int valueCount, bool intraday, MsDataRecords& out) {
  out.dates.clear();
  out.values.clear();
  if (size < kHeaderSize || valueCount < 0) return false;
  const std::size_t length = std::size_t(DataRecordLength(valueCount, intraday));
  const int count = HeaderCount(bytes);
  const std::size_t available = size / length;  // whole records, the header record included
  const std::size_t rows = count <= 0 || available == 0 ? 0 : std::min<std::size_t>(std::size_t(count), available - 1);
  out.dates.resize(rows);
  out.values.resize(rows * std::size_t(valueCount));
  MsDateReader dates;
  for (std::size_t k = 0; k < rows; ++k) {
    const std::uint8_t* record = bytes + (k + 1) * length;
    const float date = MbfToIeee(record);
    const float time = intraday ? MbfToIeee(record + 4) : 0.0f;
    out.dates[k] = dates.ToDate(date, time);
    const std::uint8_t* value = record + (intraday ? 8 : 4);
    for (std::size_t c = 0; c < std::size_t(valueCount); ++c, value += 4) out.values[c * rows + k] = MbfToIeee(value);
  }
  return true;
}

bool ReadDataFileRecords(const std::string& path, int valueCount, bool intraday, MsDataRecords& out) {
  out.dates.clear();
  out.values.clear();
  FilePtr file(std::fopen(path.c_str(), "rb"));
  if (!file) return false;
  std::uint8_t header[kHeaderSize];
  if (std::fread(header, 1, kHeaderSize, file.get()) != kHeaderSize) return false;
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
