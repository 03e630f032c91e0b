/*
 * Unit tests for the MetaStock codecs and file helpers: MBF float conversion, YYMMDD and HHMMSS
 * date conversion, the month-caching date reader, MASTER and EMASTER header and record layouts,
 * data file encoding with damaged input and the record limit, column file text, and
 * case-insensitive lookup and atomic writes in a scratch folder. Most byte tests build the
 * expected image with Hex and Place, compare the encoder's output to it, then decode it back and
 * check the fields. MsFilesTest gives each test a fresh folder, keeping its path with a trailing
 * slash.
 */
#include <gtest/gtest.h>
#include "tests/support/NvTestSupport.h"

#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "drivers/metastock/MbfFloat.h"
#include "drivers/metastock/MsDataFile.h"
#include "drivers/metastock/MsDate.h"
#include "drivers/metastock/MsFiles.h"
#include "drivers/metastock/MsIndexFormat.h"
#include "platform/oledate/OleDate.h"

namespace {

// The codec's missing value: an MBF number whose exponent byte is 1 reads as infinity, and
// infinity writes back to that form.
constexpr float kInf = std::numeric_limits<float>::infinity();

// "01 ff 20" -> bytes
std::vector<std::uint8_t> Hex(const std::string& text) {
  std::vector<std::uint8_t> bytes;
  // Splits on white space and reads each token as base 16; a token that is not hex makes std::stoi
  // throw, and a value above 255 is cut to its low byte by the cast.
  std::istringstream in(text);
  std::string byte;
  while (in >> byte) bytes.push_back(std::uint8_t(std::stoi(byte, nullptr, 16)));
  return bytes;
}

// Writes the bytes of hex over into from offset on and leaves the rest as it was, so a test can
// lay out a zeroed record field by field.
template <std::size_t N>
void Place(std::array<std::uint8_t, N>& into, std::size_t offset, const std::string& hex) {
  const auto bytes = Hex(hex);
  std::copy(bytes.begin(), bytes.end(), into.begin() + offset);
}

// The OLE date (days as a double) of a calendar moment, as the readers return it; the result of
// ole::FromDateTime is dereferenced unchecked, so only valid moments are passed.
double Date(int y, int m, int d, int hh = 0, int mm = 0, int ss = 0) {
  return *ole::FromDateTime({y, m, d, hh, mm, ss});
}

// Each vector is checked both ways: the bytes decode to the value, and the value encodes to
// exactly those bytes, so zero and the missing value each have one written form.
TEST(MbfFloat, ConversionVectors) {
  struct Case {
    const char* mbf;
    float value;
  } cases[] = {
      {"00 00 00 81", 1.0f},     {"00 00 80 81", -1.0f},   {"00 00 20 84", 10.0f},
      {"00 00 40 81", 1.5f},     {"00 80 4a 87", 101.25f}, {"50 ee 7d 94", 1040101.0f},
      {"00 04 89 8e", -8769.0f}, {"00 00 00 00", 0.0f},    {"00 00 00 01", kInf},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mbf);
    const auto bytes = Hex(c.mbf);
    EXPECT_EQ(MbfToIeee(bytes.data()), c.value);
    std::uint8_t written[4];
    IeeeToMbf(c.value, written);
    EXPECT_EQ(std::vector<std::uint8_t>(written, written + 4), bytes);
  }
}

TEST(MbfFloat, OddInputs) {
  // Exponent 0 is zero whatever the mantissa; exponent 1 is the missing value, never NaN.
  EXPECT_EQ(MbfToIeee(Hex("12 34 d6 00").data()), 0.0f);
  // The sign lies in the top bit of the third byte, so the missing value keeps its sign.
  EXPECT_EQ(MbfToIeee(Hex("12 34 d6 01").data()), -kInf);
  EXPECT_EQ(MbfToIeee(Hex("12 34 56 01").data()), kInf);
  std::uint8_t written[4];
  // Negative zero has no MBF form of its own: it writes as plain zero.
  IeeeToMbf(-0.0f, written);
  EXPECT_EQ(std::vector<std::uint8_t>(written, written + 4), Hex("00 00 00 00"));
  IeeeToMbf(std::ldexp(1.0f, 127), written);  // too large for MBF: reads back as zero
  EXPECT_EQ(MbfToIeee(written), 0.0f);
}

// The date float is YYMMDD with years counted from 1900: 2004-01-01 gives 104 x 10000 + 101 =
// 1040101, and 1899-12-31 gives -1 x 10000 + 1231 = -8769; times are HHMMSS, so 9:35 is 93500.
TEST(MsDate, ConvertsBothWays) {
  struct Case {
    double date;
    float yymmdd, hhmmss;
  } cases[] = {
      {Date(2004, 1, 1), 1040101, 0},
      {Date(1899, 12, 31), -8769, 0},
      {Date(1999, 12, 31), 991231, 0},
      {Date(2004, 1, 1, 9, 35, 0), 1040101, 93500},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.yymmdd);
    float d, t;
    EXPECT_EQ(DateToMetaStock(c.date, &d, &t), 1);
    EXPECT_EQ(d, c.yymmdd);
    EXPECT_EQ(t, c.hhmmss);
    EXPECT_DOUBLE_EQ(MetaStockToDate(c.yymmdd, c.hhmmss), c.date);
  }
}

// The reader keeps state, so the order matters: the steps enter a leap February, try its 30th (no
// calendar day, so infinity), go on to March, then drop below 1900.
TEST(MsDate, ReaderAcrossMonths) {
  MsDateReader reader;
  const struct {
    float yymmdd;
    double date;
  } sequence[] = {
      {1040131, Date(2004, 1, 31)}, {1040201, Date(2004, 2, 1)},
      {1040229, Date(2004, 2, 29)}, {1040230, std::numeric_limits<double>::infinity()},
      {1040301, Date(2004, 3, 1)},  {-8769, Date(1899, 12, 31)},
      {-8770, Date(1899, 12, 30)},
  };
  for (const auto& step : sequence) EXPECT_EQ(reader.ToDate(step.yymmdd, 0), step.date) << step.yymmdd;
  // Before day 0 an OLE date adds its time fraction away from zero: day -1 at noon is -1.5.
  EXPECT_EQ(reader.ToDate(-8771, 120000), -1.5);  // 1899-12-29 12:00: the time counts forward
}

// A reader remembers the last month and takes a shortcut for dates in it without time; every
// step must read as a fresh conversion does.
TEST(MsDate, ReaderAgreesWithSingleConversions) {
  MsDateReader reader;
  // Cases chosen against the same-month shortcut: days 0 and 32 and 99, a fractional date, a time,
  // 25 hours, a negative zero time, dates before 1900, the 30th of February and a thirteenth
  // month.
  const float sequence[][2] = {{1040115, 0},
                               {1040116, 0},
                               {1040100, 0},
                               {1040132, 0},
                               {1040116.5f, 0},
                               {1040116, 93500},
                               {1040117, 0},
                               {1040199, 0},
                               {1040131, 250000},
                               {1040131, 0},
                               {-8769, 0},
                               {-8700, 0},
                               {1040131, -0.0f},
                               {1040201, 0},
                               {1040229, 0},
                               {1040230, 0},
                               // the next month, across a year end, after a thirteenth month
                               {1041231, 0},
                               {1041301, 0},
                               {1050101, 0},
                               {1050201, 0}};
  for (const auto& step : sequence)
    EXPECT_EQ(reader.ToDate(step[0], step[1]), MetaStockToDate(step[0], step[1])) << step[0] << " " << step[1];
}

// Zero, month 13, day 32, a huge value, infinity and NaN each convert to infinity, not to a nearby
// date.
TEST(MsDate, NoCalendarFormIsMissing) {
  for (float bad : {0.0f, 1041301.0f, 1040132.0f, 1e30f, kInf, std::nanf("")})
    EXPECT_TRUE(std::isinf(MetaStockToDate(bad, 0))) << bad;
  EXPECT_TRUE(std::isinf(MetaStockToDate(1040101, 250000)));
  // The outputs start at 1 so the test sees DateToMetaStock set both to zero when it returns 0.
  float d = 1, t = 1;
  EXPECT_EQ(DateToMetaStock(std::numeric_limits<double>::infinity(), &d, &t), 0);
  EXPECT_EQ(d, 0.0f);
  EXPECT_EQ(t, 0.0f);
}

// The header holds the count in both of its first two little-endian 16-bit fields;
// DecodeHeaderCount reads the first.
TEST(MsIndexFormat, MasterHeaderAndRecordBytes) {
  MsMasterBytes header{};
  Place(header, 0, "03 00 03 00");
  EXPECT_EQ(EncodeMasterHeader(3), header);
  EXPECT_EQ(DecodeHeaderCount(header.data()), 3);

  MsMasterRecord r;
  r.fileNumber = 1;
  r.fieldCount = 7;
  r.name = "ACME CORP";
  r.ct28Flag = ' ';
  r.firstDate = 1040101;
  r.lastDate = 1041231;
  r.period = 'D';
  r.symbol = "ACM";
  r.autorunFlag = ' ';
  // Layout by offset: file number 0, file type 1, record length 3 as 4 x fields (7 gives 0x1c =
  // 28), field count 4, name 7, CT flag 24, MBF dates 25 and 29, period 33, symbol 36, autorun
  // flag 51; byte 50 is a space the encoder sets itself.
  MsMasterBytes expected{};
  Place(expected, 0, "01 00 00 1c 07");
  Place(expected, 7, "41 43 4d 45 20 43 4f 52 50");
  Place(expected, 24, "20 50 ee 7d 94 f0 34 7e 94 44");
  Place(expected, 36, "41 43 4d");
  Place(expected, 50, "20 20");
  EXPECT_EQ(EncodeMasterRecord(r), expected);

  const MsMasterRecord back = DecodeMasterRecord(expected);
  EXPECT_EQ(back.name, "ACME CORP");
  EXPECT_EQ(back.symbol, "ACM");
  EXPECT_EQ(back.fileNumber, 1);
  EXPECT_EQ(back.fieldCount, 7);
  EXPECT_EQ(back.firstDate, 1040101.0f);
  EXPECT_EQ(back.lastDate, 1041231.0f);
  EXPECT_EQ(back.period, 'D');
  EXPECT_FALSE(back.isDirectory);
}

// Bytes 18 to 22, inside the 16-byte name field at 7, mark a directory entry; a plain name has its
// trailing spaces trimmed.
TEST(MsIndexFormat, MasterDirectoryRecordAndPaddedName) {
  MsMasterBytes bytes{};
  Place(bytes, 7, "53 55 42 20 20 20 20 20 20 20 20 3c 44 49 52 3e");  // "SUB        <DIR>"
  EXPECT_TRUE(DecodeMasterRecord(bytes).isDirectory);
  Place(bytes, 7, "41 42 20 20 20 20 20 20 20 20 20 20 20 20 20 20");  // "AB" padded with spaces
  const auto r = DecodeMasterRecord(bytes);
  EXPECT_FALSE(r.isDirectory);
  EXPECT_EQ(r.name, "AB");
}

// EMASTER's header also repeats the count, and holds a zero-terminated title at offset 53 cut to
// 45 bytes, so a 60-character title reads back as 45.
TEST(MsIndexFormat, EmasterHeaderAndRecordBytes) {
  MsEmasterBytes header{};
  Place(header, 0, "02 00 02 00");
  Place(header, 53, "54 69 74 6c 65");  // "Title"
  EXPECT_EQ(EncodeEmasterHeader(2, "Title"), header);
  EXPECT_EQ(DecodeEmasterTitle(header), "Title");
  const std::string longTitle(60, 'x');
  EXPECT_EQ(DecodeEmasterTitle(EncodeEmasterHeader(1, longTitle)), std::string(45, 'x'));

  MsEmasterRecord r;
  r.fileNumber = 257;
  r.fieldCount = 7;
  r.autorunFlag = ' ';
  r.symbol = "ACM";
  r.name = "ABCDEFGHIJKLMNOPQRST";
  r.period = 'D';
  r.firstDate = 1040101;
  r.firstTime = 93500;  // not written: daily data
  r.lastDate = 1041231;
  r.space1 = 10.0f;
  // Layout by offset: file number as 32 bits at 2 (257 gives 01 01 00 00), fields 6, autorun flag
  // 9, symbol 11, short name 32, period 60, IEEE dates 64 and 72 with their times at 68 and 76
  // left zero, space1 126, and the long name at 139 because this name passes 16 bytes.
  MsEmasterBytes expected{};
  Place(expected, 0, "20 20 01 01 00 00 07 00 00 20 00 41 43 4d");
  Place(expected, 32, "41 42 43 44 45 46 47 48 49 4a 4b 4c 4d 4e 4f 50");
  Place(expected, 60, "44");
  Place(expected, 64, "50 ee 7d 49 00 00 00 00 f0 34 7e 49");
  Place(expected, 126, "00 00 20 41");
  Place(expected, 139, "41 42 43 44 45 46 47 48 49 4a 4b 4c 4d 4e 4f 50 51 52 53 54");
  EXPECT_EQ(EncodeEmasterRecord(r), expected);

  const auto back = DecodeEmasterRecord(expected);
  EXPECT_EQ(back.name, "ABCDEFGHIJKLMNOPQRST");
  EXPECT_EQ(back.fileNumber, 257u);
  EXPECT_EQ(back.space1, 10.0f);
  EXPECT_EQ(back.lastDate, 1041231.0f);

  // A name of at most 16 bytes leaves the long-name field zero, and the decoder then falls back to
  // the short field.
  r.name = "SHORT";
  const auto shortBytes = EncodeEmasterRecord(r);
  EXPECT_EQ(shortBytes[139], 0);
  EXPECT_EQ(DecodeEmasterRecord(shortBytes).name, "SHORT");
}

TEST(MsDataFile, RecordBytes) {
  const std::vector<double> dates = {Date(2004, 1, 1), Date(2004, 1, 2)};
  const std::vector<double> values = {10, 1, 1.5, -1, 101.25, 0, 2500, kInf};  // column by column
  std::string image;
  ASSERT_TRUE(EncodeDataFile(dates, values, 4, false, image));
  // A 20-byte header whose 16-bit count at offset 2 is records plus one (3 for 2), then per record
  // an MBF date and four values; with two rows values[2c + r] is column c of row r, so the second
  // record holds 1, -1, 0 and the missing value.
  const auto expected =
      Hex("ff 7f 03 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
          "50 ee 7d 94 00 00 20 84 00 00 40 81 00 80 4a 87 00 40 1c 8c "
          "60 ee 7d 94 00 00 00 81 00 00 80 81 00 00 00 00 00 00 00 01");
  EXPECT_EQ(std::vector<std::uint8_t>(image.begin(), image.end()), expected);

  MsDataRecords back;
  ASSERT_TRUE(DecodeDataFile(expected.data(), expected.size(), 4, false, back));
  EXPECT_EQ(back.dates, dates);
  EXPECT_EQ(back.values, values);
}

// Intraday records hold a date, a time and three values, five floats or 20 bytes, so a header and
// two records make 60.
TEST(MsDataFile, IntradayRoundTrip) {
  const std::vector<double> dates = {Date(2004, 1, 1, 9, 30), Date(2004, 1, 1, 9, 35)};
  const std::vector<double> values = {1, 2, 3, 4, 5, 6};
  std::string image;
  ASSERT_TRUE(EncodeDataFile(dates, values, 3, true, image));
  ASSERT_EQ(image.size(), 3u * 20u);
  MsDataRecords back;
  ASSERT_TRUE(DecodeDataFile(reinterpret_cast<const std::uint8_t*>(image.data()), image.size(), 3, true, back));
  EXPECT_EQ(back.dates, dates);
  EXPECT_EQ(back.values, values);
}

TEST(MsDataFile, DamagedImages) {
  std::string image;
  ASSERT_TRUE(EncodeDataFile({Date(2004, 1, 1), Date(2004, 1, 2), Date(2004, 1, 5)}, std::vector<double>(12, 1.0), 4,
                             false, image));
  auto bytes = [&] { return reinterpret_cast<std::uint8_t*>(image.data()); };
  MsDataRecords back;
  EXPECT_FALSE(DecodeDataFile(bytes(), 3, 4, false, back));  // no header

  // The header claims more records than the file holds: what is there is read.
  image[2] = 100;
  // Five bytes short, the third record is incomplete: two are read though the header claims 99.
  ASSERT_TRUE(DecodeDataFile(bytes(), image.size() - 5, 4, false, back));
  EXPECT_EQ(back.dates.size(), 2u);

  // The count is unsigned: 0x8000 claims 32,767 records (the three present are read), and a
  // count of 0 claims none.
  image[2] = 0;
  // The count's high byte at 3 makes it 0x8000 = 32768, which less the header claims 32767
  // records.
  image[3] = char(0x80);
  ASSERT_TRUE(DecodeDataFile(bytes(), image.size(), 4, false, back));
  EXPECT_EQ(back.dates.size(), 3u);
  image[3] = 0;
  ASSERT_TRUE(DecodeDataFile(bytes(), image.size(), 4, false, back));
  EXPECT_TRUE(back.dates.empty());

  // A record whose date is no calendar day is kept as the missing date for the table to drop.
  image[3] = 0;
  // Count 4 claims all three records again; zeroing the exponent byte of the first record's date
  // makes that date zero, no calendar day.
  image[2] = 4;
  image[20 + 3] = 0;
  ASSERT_TRUE(DecodeDataFile(bytes(), image.size(), 4, false, back));
  ASSERT_EQ(back.dates.size(), 3u);
  EXPECT_TRUE(std::isinf(back.dates[0]));
}

// Exactly kMaxDataRecords records encode and decode in full; one more makes EncodeDataFile return
// false.
TEST(MsDataFile, CountLimit) {
  std::string image;
  std::vector<double> dates(kMaxDataRecords);
  for (int i = 0; i < kMaxDataRecords; ++i) dates[i] = 1000 + i;
  ASSERT_TRUE(EncodeDataFile(dates, std::vector<double>(dates.size() * 4, 2.0), 4, false, image));
  MsDataRecords back;
  ASSERT_TRUE(DecodeDataFile(reinterpret_cast<const std::uint8_t*>(image.data()), image.size(), 4, false, back));
  EXPECT_EQ(back.dates.size(), std::size_t(kMaxDataRecords));

  dates.push_back(1000 + kMaxDataRecords);
  EXPECT_FALSE(EncodeDataFile(dates, std::vector<double>(dates.size() * 4, 2.0), 4, false, image));
}

// Names are upper-cased and quoted, one per CRLF line, after a DATE line and, for intraday data, a
// TIME line.
TEST(MsDataFile, ColumnFileText) {
  EXPECT_EQ(EncodeColumnFile({"Open", "High", "Low", "Close", "Volume", "OI"}, false),
            "\"DATE\"\r\n\"OPEN\"\r\n\"HIGH\"\r\n\"LOW\"\r\n\"CLOSE\"\r\n\"VOLUME\"\r\n\"OI\"\r\n");
  EXPECT_EQ(EncodeColumnFile({"Close"}, true), "\"DATE\"\r\n\"TIME\"\r\n\"CLOSE\"\r\n");
}

class MsFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = nvtest::TestFolder();
    dir_ = AppendSlash(folder_.string());
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // The whole file as binary; a file that cannot be opened reads as an empty string.
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::filesystem::path folder_;
  std::string dir_;
};

// Only an upper-case MASTER exists: a lower-case lookup finds it, and a name not there or a
// missing folder gives an empty string, while ResolveFile falls back to the joined path.
TEST_F(MsFilesTest, LooksUpNamesIgnoringCase) {
  std::ofstream(dir_ + "MASTER") << "x";
  EXPECT_EQ(FindFileIgnoringCase(dir_, "master"), dir_ + "MASTER");
  EXPECT_EQ(ResolveFile(dir_, "f1.dat"), dir_ + "f1.dat");
  EXPECT_EQ(FindFileIgnoringCase(dir_, "emaster"), "");
  EXPECT_EQ(FindFileIgnoringCase(dir_ + "missing/", "master"), "");
}

// Writing twice keeps the second content; a folder in the target's place and a missing parent both
// fail, and the count of two entries shows no temporary file stays behind after success or
// failure.
TEST_F(MsFilesTest, AtomicWritesLeaveNoTemporaryFile) {
  const std::string path = dir_ + "f1.dat";
  ASSERT_TRUE(WriteFileAtomically(path, "old"));
  ASSERT_TRUE(WriteFileAtomically(path, "new"));
  EXPECT_EQ(Read(path), "new");
  std::filesystem::create_directory(dir_ + "f2.dat");  // the rename cannot replace a folder
  EXPECT_FALSE(WriteFileAtomically(dir_ + "f2.dat", "new"));
  EXPECT_FALSE(WriteFileAtomically(dir_ + "missing/f3.dat", "new"));
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir_)) ++entries;
  EXPECT_EQ(entries, 2);  // f1.dat and the folder f2.dat
}

}  // namespace
