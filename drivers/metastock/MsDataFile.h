// Data files ("f<n>.dat") and column files ("f<n>.dop") of a MetaStock folder.
//
// A data file is a sequence of records of L = 4 x field count bytes. Record 0 holds u16 0x7FFF and
// u16 (number of data records + 1), an unsigned number; record k >= 1 holds an MBF date
// (YYMMDD), an MBF time (HHMMSS) for intraday tables, then one MBF value per column.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The most data records the 16-bit count field can describe.
inline constexpr int kMaxDataRecords = 65534;

// Whether a data file can hold the value: the missing value (+infinity), or a finite value whose
// single-precision form lies below 2^127 in magnitude (MBF keeps no larger exponent).
bool IsStorableValue(double value);

// The records of a data file: dates (+infinity where the stored date has no calendar form) and
// values column by column: value c of row k is values[c * dates.size() + k].
struct MsDataRecords {
  std::vector<double> dates;
  std::vector<double> values;
};

inline int DataRecordLength(int valueCount, bool intraday) { return 4 * (1 + (intraday ? 1 : 0) + valueCount); }

// The data records an image holds: the header's count, or fewer when the image ends first; 0
// for an image shorter than the 4-byte header.
std::size_t DataFileRows(const std::uint8_t* bytes, std::size_t size, int valueCount, bool intraday);

// Decodes the first rows records of an image straight into dates[rows] and columns[c][rows], one
// array per value column (rows at most DataFileRows).
void DecodeDataRows(const std::uint8_t* bytes, std::size_t rows, int valueCount, bool intraday, double* dates,
                    double* const* columns);

// Decodes a data file image into records. Fails for an image shorter than the 4-byte header;
// records that the header counts but the image lacks are left out (a short file yields what it holds).
bool DecodeDataFile(const std::uint8_t* bytes, std::size_t size, int valueCount, bool intraday, MsDataRecords& out);

struct MsFileStamp;
enum class MsDataRead { kRead, kUnreadable, kOtherLayout };

// Reads the data file at path into image (reused memory), when it is a regular file (a FIFO or
// device is refused without blocking) whose size is exactly its header record and the records its
// header counts, of the given layout. kOtherLayout for a file of any other size: one written in
// another layout than the index names, or cut short, is never decoded. stamp receives the file's
// stamp. On failure image is undefined.
MsDataRead ReadDataFileImage(const std::string& path, int valueCount, bool intraday, std::vector<std::uint8_t>& image,
                             MsFileStamp* stamp);

// The image of a data file of the given rows (values column by column, as in MsDataRecords). Fails
// with an empty result for
// more than kMaxDataRecords rows, which the count field cannot hold.
bool EncodeDataFile(const std::vector<double>& dates, const std::vector<double>& values, int valueCount, bool intraday,
                    std::string& image);

// The column file text: "DATE", "TIME" for intraday tables, then each column in capitals, each
// in double quotes on a line of its own ended by CR LF.
std::string EncodeColumnFile(const std::vector<std::string>& columns, bool intraday);
