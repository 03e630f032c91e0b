// The tables of spreadsheet codes: number formats, borders, alignments, colours, zoom, numbers.

#include "viewlibs/kgrid/core/GridCodes.h"
#include "viewlibs/kgrid/core/CellNumber.h"
#include "viewlibs/kgrid/core/NumberFormat.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace kgrid {
namespace {

// Each case parses the set text, then checks both the recognised kind and the text reported back,
// which can differ from the input; for example "0" reads back as "0." and "0.##" as "0.00".
TEST(NumberFormatCodec, TextsReadBackAsExpected) {
  const struct {
    const char* set;
    const char* get;
    ValueFormat kind;
  } cases[] = {
      {"0.00", "0.00", ValueFormat::Fixed},
      {"#,##0.0", "#,##0.0", ValueFormat::Comma},
      {"0", "0.", ValueFormat::Fixed},
      {"0.000E+00", "0.000e+00", ValueFormat::Scientific},
      {"0.0g", "0.0g+00", ValueFormat::General},
      {"$#,##0.00", "0.00$", ValueFormat::Currency},  // "$" wins over ","
      {"0.0%", "0.0%", ValueFormat::Percent},
      {"##.#0", "0.00", ValueFormat::Fixed},
      {"0.0 x0", "0.0", ValueFormat::Fixed},  // only what directly follows the point counts
      {"0.##", "0.00", ValueFormat::Fixed},
      {"0.0000000000000000000", "0.000000000000000", ValueFormat::Fixed},  // at most 15
      {"", "", ValueFormat::None},
      {"@", "@", ValueFormat::Text},
      {"Logical", "Logical", ValueFormat::Logical},
      // Exact keywords and date forms come before the first-letter rule.
      {"Hexadecimal", "Hexadecimal", ValueFormat::Hexadecimal},
      {"[h]:mm:ss", "[h]:mm:ss", ValueFormat::Time},
      {"d mmm yy", "d mmm yy", ValueFormat::DayMonthYear},
      {"d mmm", "d mmm", ValueFormat::DayMonth},
      {"mmm yy", "mmm yy", ValueFormat::MonthYear},
      {"mm/dd/yy", "mm/dd/yy", ValueFormat::Date},
      {"dd.mm.yyyy", "dd.mm.yyyy", ValueFormat::IntlDate},
      {"yyyy-mm-dd", "yyyy-mm-dd", ValueFormat::IsoDate},
      {"mm/dd/yy h:mm", "mm/dd/yy h:mm", ValueFormat::DateTime},
      // Other date pictures are kept as written.
      {"d MMM yyyy", "d MMM yyyy", ValueFormat::DatePicture},
      {"hh:mm", "hh:mm", ValueFormat::DatePicture},
      {"hexadecimal", "hexadecimal", ValueFormat::DatePicture},
  };
  for (const auto& c : cases) {
    const NumberFormat f = ParseNumberFormat(c.set);
    EXPECT_EQ(f.kind, c.kind) << c.set;
    EXPECT_EQ(NumberFormatText(f), c.get) << c.set;
  }
}

TEST(NumberFormatCodec, EveryReportedTextSetsItsOwnFormat) {
  // Covers every kind numbered from 0 through DateTime, each with 0, 2 and 15 decimals; 15 is the
  // largest count the parse cases show being kept.
  for (int k = 0; k <= static_cast<int>(ValueFormat::DateTime); ++k)
    for (int decimals : {0, 2, 15}) {
      const NumberFormat f{static_cast<ValueFormat>(k), decimals, {}};
      const std::string text = NumberFormatText(f);
      const NumberFormat back = ParseNumberFormat(text);
      EXPECT_EQ(back.kind, f.kind) << text;
      // The reported text must be stable: parsing it and reporting again gives the same text,
      // whatever the kind does with the decimals.
      EXPECT_EQ(NumberFormatText(back), text);
    }
}

// Each pair is decoded to a pen and then encoded again. The back columns show what cannot
// round-trip: weight 1 returns as 2, style 13 returns as 4, and -4119 returns as continuous thick.
TEST(BorderCodes, StylesAndWeightsGivePens) {
  const struct {
    int style, weight;
    PenStyle pen;
    int width;
    int styleBack, weightBack;
  } cases[] = {
      {1, 2, PenStyle::Solid, 1, 1, 2},
      {1, -4138, PenStyle::Solid, 2, 1, -4138},
      {1, 4, PenStyle::Solid, 3, 1, 4},
      {1, 1, PenStyle::Solid, 1, 1, 2},
      {-4115, 4, PenStyle::Dash, 1, -4115, 2},  // the style's width wins
      {-4118, 1, PenStyle::Dot, 1, -4118, 2},
      {4, 2, PenStyle::DashDot, 1, 4, 2},
      {13, 2, PenStyle::DashDot, 1, 4, 2},
      {5, 2, PenStyle::DashDotDot, 1, 5, 2},
      {-4142, 4, PenStyle::None, 0, -4142, 2},
      {-4119, 2, PenStyle::Solid, 3, 1, 4},  // double reads back as continuous, thick
  };
  for (const auto& c : cases) {
    const auto pen = PenFromCodes(c.style, c.weight);
    // ASSERT stops this case here, because the lines below dereference pen.
    ASSERT_TRUE(pen) << c.style << "/" << c.weight;
    EXPECT_EQ(pen->style, c.pen) << c.style;
    EXPECT_EQ(pen->width, c.width) << c.style << "/" << c.weight;
    const BorderCodes back = CodesFromPen(pen->style, pen->width);
    EXPECT_EQ(back.style, c.styleBack) << c.style;
    EXPECT_EQ(back.weight, c.weightBack) << c.style << "/" << c.weight;
  }
  // Styles 0 and 2 and weights 0, 3 and -4119 are outside the lists, so each pair is refused;
  // -4119 with weight 3 fails on the weight alone.
  for (auto [style, weight] : {std::pair{0, 2}, {2, 2}, {-4119, 3}, {1, 0}, {1, -4119}})
    EXPECT_FALSE(PenFromCodes(style, weight)) << style << "/" << weight;
  EXPECT_EQ(BorderSideFromCode(7), BorderSide::Left);
  EXPECT_EQ(BorderSideFromCode(8), BorderSide::Top);
  EXPECT_EQ(BorderSideFromCode(9), BorderSide::Bottom);
  EXPECT_EQ(BorderSideFromCode(10), BorderSide::Right);
  // 6 and 11 lie just outside the accepted 7..10 and are refused.
  EXPECT_FALSE(BorderSideFromCode(6));
  EXPECT_FALSE(BorderSideFromCode(11));
}

TEST(AlignmentCodes, HorizontalAndVertical) {
  // Five horizontal codes collapse to Centre; 0, 2 and the vertical top code -4160 are refused as
  // horizontal codes.
  const std::pair<int, std::optional<HAlign>> horizontal[] = {
      {-4131, HAlign::Left}, {-4108, HAlign::Centre}, {-4152, HAlign::Right}, {-4130, HAlign::Centre},
      {1, HAlign::Centre},   {5, HAlign::Centre},     {7, HAlign::Centre},    {0, std::nullopt},
      {2, std::nullopt},     {-4160, std::nullopt},
  };
  for (const auto& [code, align] : horizontal) EXPECT_EQ(HAlignFromCode(code), align) << code;
  const std::pair<int, std::optional<VAlign>> vertical[] = {
      {-4160, VAlign::Top}, {-4108, VAlign::Centre}, {-4107, VAlign::Bottom}, {-4131, std::nullopt}, {0, std::nullopt},
  };
  for (const auto& [code, align] : vertical) EXPECT_EQ(VAlignFromCode(code), align) << code;
  // Encoding and then decoding returns the same alignment, because each encoder picks a code its
  // decoder maps back.
  for (HAlign a : {HAlign::Left, HAlign::Centre, HAlign::Right}) EXPECT_EQ(HAlignFromCode(CodeFromHAlign(a)), a);
  for (VAlign a : {VAlign::Top, VAlign::Centre, VAlign::Bottom}) EXPECT_EQ(VAlignFromCode(CodeFromVAlign(a)), a);
}

// The index column follows 254 minus the high byte: 0x41 gives 189, 0x80 gives 126 and 0xFE gives
// 0.
TEST(ColourCodes, KindsByHighByte) {
  const struct {
    Colour code;
    bool accepted;
    bool system;
    int index;
  } cases[] = {
      {0x00123456, true, false, 0},  {0x01000007, true, false, 0},  {0x02804020, true, false, 0},
      {0x41000000, true, true, 189}, {0x80000000, true, true, 126}, {0xF9000000, true, true, 5},
      {0xFE000000, true, true, 0},   {0x03000000, false, false, 0}, {0x40FFFFFF, false, false, 0},
      {0xFF000000, false, false, 0},
  };
  for (const auto& c : cases) {
    const auto stored = ColourFromCode(c.code);
    // ASSERT rather than EXPECT, because the later checks dereference stored.
    ASSERT_EQ(stored.has_value(), c.accepted) << std::hex << c.code;
    if (!stored) continue;
    EXPECT_EQ(*stored, c.code);  // kept with its kind, system colours symbolic
    EXPECT_EQ(IsSystemColour(*stored), c.system) << std::hex << c.code;
    if (c.system) {
      EXPECT_EQ(SystemColourIndex(*stored), c.index);
    }
  }
  // kSysWindow is 5, so its stored form is (254 - 5) << 24.
  EXPECT_EQ(SystemColour(kSysWindow), 0xF9000000u);
}

TEST(ZoomLadder, StepsUpAndDown) {
  const struct {
    int from, in, out;
  } cases[] = {
      {100, 150, 75}, {120, 150, 100}, {25, 50, 25}, {10, 25, 10}, {400, 400, 200}, {500, 500, 400}, {50, 75, 25},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ZoomInFrom(c.from), c.in) << c.from;
    EXPECT_EQ(ZoomOutFrom(c.from), c.out) << c.from;
  }
}

TEST(ColumnWidths, CharactersRoundTrip) {
  // 14 characters at average widths 6, 7 and 9 give 84, 98 and 126 pixels, and each divides back
  // exactly.
  for (int avg : {6, 7, 9}) EXPECT_EQ(PixelsToChars(CharsToPixels(14, avg), avg), 14);
  EXPECT_EQ(PixelsToChars(99, 7), 14);  // integer division
  // A zero average width gives 0 instead of dividing by zero.
  EXPECT_EQ(PixelsToChars(99, 0), 0);
}

// 123456789012345 has 15 significant digits, so it rounds to 13 and switches to the exponent form
// 1.234567890123e+14; the exponent keeps at least two digits, as in 1e-07.
TEST(CellNumbers, WrittenWithThirteenDigitsInTheCLocale) {
  const std::pair<double, const char*> cases[] = {
      {1.0 / 3.0, "0.3333333333333"},
      {0, "0"},
      {-2.5, "-2.5"},
      {1e20, "1e+20"},
      {123456789012345.0, "1.234567890123e+14"},
      {12.5, "12.5"},
      {1e-7, "1e-07"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(NumberText(value), text);
}

// The fast path must give exactly what "%.13g" gives, across magnitudes, digit counts, the switch
// to the exponent form, and the numbers it leaves to the slow path.
TEST(CellNumbers, FastTextEqualsThirteenDigitFormatting) {
  auto reference = [](double value) {
    char buffer[32];
    // std::to_chars in general form with precision 13 is specified to match printf's %.13g in the
    // C locale, whatever the process locale, so it serves as the reference.
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 13);
    return std::string(buffer, end);
  };
  // Hand-picked edges: signed zero, the switches to the exponent form below 1e-4 and at 1e13,
  // 9.9999999999999e12 rounding up across a digit count, the smallest normal and subnormal
  // doubles, the largest double, infinities and NaN.
  std::vector<double> values = {0.0,
                                -0.0,
                                1e-4,
                                9.99999999999e-5,
                                1e-5,
                                0.00012345,
                                1e12,
                                9.999999999999e12,
                                9.9999999999999e12,
                                1e13,
                                1.234567890123e13,
                                123456789012.5,
                                1234567890123.5,
                                0.1 + 0.2,
                                45000.75,
                                std::numeric_limits<double>::min(),
                                std::numeric_limits<double>::denorm_min(),
                                std::numeric_limits<double>::max(),
                                std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity(),
                                std::numeric_limits<double>::quiet_NaN()};
  // Quarter, hundredth and tenth steps, and sevenths near 40000, give many short decimals and
  // repeating fractions on both sides of zero.
  for (int i = -2000; i <= 2000; ++i) {
    values.push_back(i * 0.25);
    values.push_back(i / 100.0);
    values.push_back(i * 0.1);
    values.push_back(40000 + i / 7.0);
  }
  // Every power of ten from the subnormal 1e-320 up to 1e308, plus negatives with a different
  // leading digit.
  for (int power = -320; power <= 308; ++power) {
    values.push_back(std::pow(10.0, power));
    values.push_back(-3.5 * std::pow(10.0, power));
  }
  // The fixed seed keeps the generated values the same on every run.
  std::mt19937_64 random(29);
  for (int i = 0; i < 200000; ++i) {
    std::uint64_t bits = random();
    double value;
    // Raw 64-bit patterns taken as doubles cover every exponent, and also NaNs and infinities.
    std::memcpy(&value, &bits, sizeof value);
    values.push_back(value);
    values.push_back(std::round(value * 1e6) / 1e6);
    // Shifting right by 0 to 63 places gives integers from the full 64 bits, which the cast may
    // make negative, down to a single bit.
    values.push_back(static_cast<double>(static_cast<std::int64_t>(bits >> (bits % 64))));
    // Decimals of 1 to 14 digits at any exponent: the texts the fast path takes and its border.
    const std::string decimal = std::to_string(bits % 100000000000000 >> (bits % 47)) + "e" +
                                std::to_string(static_cast<int>(random() % 640) - 330);
    // from_chars gives the nearest double to the decimal text; when the text is out of range it
    // leaves value untouched, so the previous value is pushed again.
    std::from_chars(decimal.data(), decimal.data() + decimal.size(), value);
    values.push_back(value);
    // Prices and dates: up to 14 digits with up to 9 places.
    const std::string price = std::to_string(bits % 100000000000000 >> (bits % 29)) + "e-" + std::to_string(bits % 10);
    std::from_chars(price.data(), price.data() + price.size(), value);
    values.push_back(value);
  }
  for (double value : values) {
    NumberBuffer buffer;
    // ASSERT stops at the first mismatch instead of reporting every failing value.
    ASSERT_EQ(NumberChars(value, buffer), reference(value)) << reference(value);
  }
}

TEST(CellNumbers, ReadLikeAtofInTheCLocale) {
  const std::pair<const char*, double> cases[] = {
      {"12.5", 12.5}, {"  +12.5abc", 12.5}, {"-3", -3},     {".5", 0.5},  {"abc", 0},
      {"", 0},        {"--1", 0},           {"1e3x", 1000}, {"12,5", 12}, {"0.3333333333333", 0.3333333333333},
  };
  for (const auto& [text, value] : cases) EXPECT_DOUBLE_EQ(ReadNumber(text), value) << text;
  // Overflow gives infinity and underflow gives zero, not an error.
  EXPECT_TRUE(std::isinf(ReadNumber("1e400")));
  EXPECT_EQ(ReadNumber("1e-400"), 0.0);
  double v = 0;
  // Blanks around the number are allowed, but "12,5" leaves ",5" after the number, and an empty
  // text holds no number, so both fail.
  EXPECT_TRUE(ReadWholeNumber(" 12.5 ", v));
  EXPECT_EQ(v, 12.5);
  EXPECT_FALSE(ReadWholeNumber("12,5", v));
  EXPECT_FALSE(ReadWholeNumber("", v));
}

}  // namespace
}  // namespace kgrid
