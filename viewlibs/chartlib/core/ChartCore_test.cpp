#include "viewlibs/chartlib/core/AxisScale.h"
#include "viewlibs/chartlib/core/BmpFile.h"
#include "viewlibs/chartlib/core/ChartRuns.h"
#include "viewlibs/chartlib/core/ColorRef.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

namespace {

constexpr double kMissing = INFINITY;

TEST(ChartRuns, SplitAtMissingValues) {
  struct Case {
    std::vector<double> values;
    std::vector<std::pair<int, int>> runs;
  } cases[] = {
      {{}, {}},
      {{kMissing, kMissing}, {}},
      {{1, 2, 3}, {{0, 3}}},
      {{kMissing, 1, kMissing, kMissing, 2, 3, kMissing}, {{1, 2}, {4, 6}}},
      {{1, NAN, 2}, {{0, 1}, {2, 3}}},
  };
  for (const Case& c : cases) EXPECT_EQ(ContinuousRuns(c.values), c.runs);
}

TEST(AxisScale, WidensToThePowerOfTenBelowTheSpan) {
  struct Case {
    std::vector<double> values;
    double min, max;
    int divisions;
  } cases[] = {
      {{3, 7, 120}, 0, 200, 2},
      {{3, 7, 12}, 3, 12, 9},
      {{kMissing, 3, kMissing, 7, 12}, 3, 12, 9},
      {{-0.35, 0.21}, -0.4, 0.3, 7},
      {{1000.5, 1001.25}, 1000.5, 1001.3, 8},  // whole steps despite rounding in the division
  };
  for (const Case& c : cases) {
    const auto scale = ValueAxisScale(c.values);
    ASSERT_TRUE(scale) << c.values.size();
    EXPECT_DOUBLE_EQ(scale->min, c.min);
    EXPECT_DOUBLE_EQ(scale->max, c.max);
    EXPECT_EQ(scale->divisions, c.divisions);
  }
}

// A single distinct value was left outside an axis kept from earlier data or the default 0..1.
TEST(AxisScale, ASingleValueLiesInsideItsAxis) {
  struct Case {
    std::vector<double> values;
    double min, max;
  } cases[] = {
      {{5, 5, kMissing}, 4, 6}, {{0}, -1, 1}, {{-250}, -400, -100}, {{1e15}, 0, 2e15}, {{4e-320}, 3e-320, 5e-320},
  };
  for (const Case& c : cases) {
    const auto scale = ValueAxisScale(c.values);
    ASSERT_TRUE(scale) << c.values[0];
    EXPECT_DOUBLE_EQ(scale->min, c.min) << c.values[0];
    EXPECT_DOUBLE_EQ(scale->max, c.max) << c.values[0];
    EXPECT_LT(scale->min, c.values[0]);
    EXPECT_GT(scale->max, c.values[0]);
  }
  EXPECT_FALSE(ValueAxisScale({DBL_MAX}));  // no room above it
}

TEST(AxisScale, LeavesTheAxisAloneWithoutAFiniteSpan) {
  EXPECT_FALSE(ValueAxisScale({}));
  EXPECT_FALSE(ValueAxisScale({kMissing, kMissing}));
  EXPECT_FALSE(ValueAxisScale({-DBL_MAX, DBL_MAX}));  // the span overflows: no log10 of infinity

  // Near the largest double the span is finite but widening would overflow: the range stays.
  const auto huge = ValueAxisScale({DBL_MAX / 2, DBL_MAX});
  ASSERT_TRUE(huge);
  EXPECT_TRUE(std::isfinite(huge->max));
  EXPECT_EQ(huge->max, DBL_MAX);
  double min = 1, max = 1;
  WidenAxisRange(min, max);
  EXPECT_EQ(min, 1);
  EXPECT_EQ(max, 1);
}

// A DIB header of the given bits per pixel, colours used and compression, with size bytes of pixels.
std::vector<uint8_t> Dib(int bits, uint32_t used = 0, uint32_t compression = 0, size_t pixels = 64) {
  std::vector<uint8_t> dib(40 + pixels + 1024, 0);
  dib[0] = 40;
  dib[14] = static_cast<uint8_t>(bits);
  dib[16] = static_cast<uint8_t>(compression);
  dib[32] = static_cast<uint8_t>(used);
  dib[33] = static_cast<uint8_t>(used >> 8);
  return dib;
}

uint32_t Offset(const std::array<uint8_t, 14>& header) {
  return header[10] | header[11] << 8 | header[12] << 16 | header[13] << 24;
}

TEST(BmpFile, PixelOffsetFollowsThePalette) {
  struct Case {
    int bits;
    uint32_t used, compression, offset;
  } cases[] = {
      {1, 0, 0, 14 + 40 + 8},   {4, 0, 0, 14 + 40 + 64}, {8, 0, 0, 14 + 40 + 1024},
      {24, 0, 0, 14 + 40},      {32, 0, 0, 14 + 40},     {8, 16, 0, 14 + 40 + 64},  // a short table
      {16, 0, 3, 14 + 40 + 12},  // bit-field masks after a 40-byte header
  };
  for (const Case& c : cases) {
    const std::vector<uint8_t> dib = Dib(c.bits, c.used, c.compression);
    const auto header = BmpFileHeader(dib);
    ASSERT_TRUE(header) << c.bits;
    EXPECT_EQ(Offset(*header), c.offset) << c.bits << " bits, " << c.used << " used";
    EXPECT_EQ(header->at(0), 'B');
    EXPECT_EQ(header->at(1), 'M');
    const uint32_t size = (*header)[2] | (*header)[3] << 8 | (*header)[4] << 16 | (*header)[5] << 24;
    EXPECT_EQ(size, 14 + dib.size());
  }
  // Too short for its header or its palette: no file.
  EXPECT_FALSE(BmpFileHeader(std::vector<uint8_t>(39)));
  std::vector<uint8_t> shortPalette = Dib(8);
  shortPalette.resize(40 + 100);
  EXPECT_FALSE(BmpFileHeader(shortPalette));
  std::vector<uint8_t> badHeader = Dib(24);
  badHeader[0] = 12;  // an old core header is not what a clipboard DIB holds
  EXPECT_FALSE(BmpFileHeader(badHeader));
  EXPECT_FALSE(WriteBmpFile("/nonexistent-folder/x.bmp", Dib(24)));
}

TEST(ColorRef, IsBlueGreenRed) {
  EXPECT_EQ(FromColorRef(0x800000), (Rgb{0, 0, 0x80}));  // navy
  EXPECT_EQ(FromColorRef(0x0000FF), (Rgb{0xFF, 0, 0}));  // red
  EXPECT_EQ(FromColorRef(0x64640A), (Rgb{0x0A, 0x64, 0x64}));
  EXPECT_EQ(FromColorRef(0xC0FFFF), (Rgb{0xFF, 0xFF, 0xC0}));
}

}  // namespace
