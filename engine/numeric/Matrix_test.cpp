/*
 * Tests the storage order of the three matrix layouts element by element, because their arrays
 * reach numerical routines unchanged. They also cover row and column insertion and deletion,
 * refusals outside the bounds, and the edge cases of the statistics helpers, including BinnedMode.
 * Numbered fills each element with 10r + c, so every expected vector reads back as positions.
 */
#include "engine/numeric/Matrix.h"
#include "engine/numeric/Statistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numeric>

namespace {

// The value 21 marks row 2, column 1.
TFortranMatrix<double> Numbered(uint32_t rows, uint32_t cols) {
  TFortranMatrix<double> m(rows, cols);
  for (uint32_t c = 0; c < cols; ++c)
    for (uint32_t r = 0; r < rows; ++r) m.At(r, c) = 10.0 * r + c;
  return m;
}

TEST(FortranMatrix, StoresColumnByColumn) {
  TFortranMatrix<double> m = Numbered(3, 2);
  // Column 0 (0, 10, 20) comes first, then column 1. Index(2, 1) = 2 + 1 * 3 = 5.
  EXPECT_EQ(m.Elements, (std::vector<double>{0, 10, 20, 1, 11, 21}));
  EXPECT_EQ(m.Index(2, 1), 5u);
  TFortranMatrix<double> copy(m);
  EXPECT_EQ(copy.Elements, m.Elements);
  EXPECT_EQ(copy.Rows, 3u);
}

TEST(FortranMatrix, InsertsAndDeletesRowsAndColumns) {
  TFortranMatrix<double> m = Numbered(3, 2);
  // Deleting row 1 removes 10 and 11, one from each column.
  ASSERT_TRUE(m.DeleteRow(1));
  EXPECT_EQ(m.Rows, 2u);
  EXPECT_EQ(m.Elements, (std::vector<double>{0, 20, 1, 21}));
  ASSERT_TRUE(m.InsertColumn(2));
  // The new column 2 is appended at the end with two zeros, since Rows is now 2.
  EXPECT_EQ(m.Elements, (std::vector<double>{0, 20, 1, 21, 0, 0}));
  ASSERT_TRUE(m.InsertRow(0));
  // With three rows now, zeros land at storage positions 0, 3 and 6, one per column.
  EXPECT_EQ(m.Elements, (std::vector<double>{0, 0, 20, 0, 1, 21, 0, 0, 0}));
  ASSERT_TRUE(m.DeleteColumn(0));
  // Column 0 is the first three stored values.
  EXPECT_EQ(m.Elements, (std::vector<double>{0, 1, 21, 0, 0, 0}));

  // Insertion accepts a == Rows (an append) but not Rows + 1, and deletion rejects a == Rows. The
  // refused calls leave the storage as it was.
  EXPECT_FALSE(m.InsertRow(m.Rows + 1));
  EXPECT_FALSE(m.InsertColumn(m.Cols + 1));
  EXPECT_FALSE(m.DeleteRow(m.Rows));
  EXPECT_FALSE(m.DeleteColumn(m.Cols));
  EXPECT_EQ(m.Elements.size(), 6u);
}

TEST(FortranMatrix, ResizeKeepsTheTopLeftCorner) {
  TFortranMatrix<double> m = Numbered(3, 3);
  // Row 2 (20, 21, 22) is dropped, then a zero column of two values is appended.
  m.Resize(2, 4);
  EXPECT_EQ(m.Rows, 2u);
  EXPECT_EQ(m.Cols, 4u);
  EXPECT_EQ(m.Elements, (std::vector<double>{0, 10, 1, 11, 2, 12, 0, 0}));
}

TEST(FortranMatrix, RefusesAccessOutsideItself) {
  TFortranMatrix<double> m = Numbered(2, 2);
  const std::vector<double> before = m.Elements;
  EXPECT_FALSE(m.SetAt(m.Rows, 0, 5));
  EXPECT_FALSE(m.SetAt(0, m.Cols, 5));
  EXPECT_EQ(m.Elements, before);
  try {
    // On a 2 x 2 matrix, Index(2, 1) = 2 + 1 * 2 = 4, which equals the storage size.
    m.At(2, 1);
    FAIL() << "no exception";
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "invalid vector<T> subscript");
  }
  EXPECT_TRUE(m.SetAt(1, 1, 5));
  EXPECT_EQ(m.At(1, 1), 5);
}

TEST(FortranMatrix, CopiesElementsInStorageOrder) {
  TFortranMatrix<double> m = Numbered(2, 3), other;
  other.Assign(m);
  EXPECT_EQ(other.Rows, 2u);
  EXPECT_EQ(other.Elements, m.Elements);
  std::vector<double> array(6);
  m.CopyTo(array.data());
  EXPECT_EQ(array, m.Elements);
  std::iota(array.begin(), array.end(), 100.0);
  m.CopyFrom(array.data());
  // CopyFrom fills in storage order 100..105, and (1, 2) sits at 1 + 2 * 2 = 5.
  EXPECT_EQ(m.At(1, 2), 105);
}

TEST(SquareMatrix, InsertsAndDeletesRowWithColumn) {
  TSquareMatrix<double> m(3);
  for (uint32_t r = 0; r < 3; ++r)
    for (uint32_t c = 0; c < 3; ++c) m.At(r, c) = 10.0 * r + c;
  ASSERT_TRUE(m.DeleteRow(1));
  // Row 1 and column 1 go together, leaving (0,0), (2,0), (0,2) and (2,2).
  EXPECT_EQ(m.Elements, (std::vector<double>{0, 20, 2, 22}));
  ASSERT_TRUE(m.InsertColumn(0));
  EXPECT_EQ(m.Rows, 3u);
  // InsertColumn forwards to InsertRow, so a zero row and a zero column both enter at 0.
  EXPECT_EQ(m.Elements, (std::vector<double>{0, 0, 0, 0, 0, 20, 0, 2, 22}));
  // 4 exceeds Rows = 3.
  EXPECT_FALSE(m.InsertRow(4));
  // SetSize zeroes every element as it sets both dimensions.
  m.SetSize(2);
  EXPECT_EQ(m.Elements, std::vector<double>(4, 0.0));
}

TEST(SymmetricMatrix, OneValueForBothHalves) {
  TSymmetricMatrix<double> m(3);
  // The storage holds n * n values even though the triangle uses only 6.
  EXPECT_EQ(m.Elements.size(), 9u);
  // Both orders map to 2 * 3 / 2 + 1 = 4.
  EXPECT_EQ(m.Index(1, 2), 4u);
  EXPECT_EQ(m.Index(2, 1), 4u);
  m.At(1, 2) = 7;
  EXPECT_EQ(m.At(2, 1), 7);
  EXPECT_TRUE(m.SetAt(2, 0, 3));
  EXPECT_EQ(m.At(0, 2), 3);
}

TEST(SymmetricMatrix, InsertsAndDeletesRowWithColumn) {
  TSymmetricMatrix<double> m(3);
  for (uint32_t r = 0; r < 3; ++r)
    for (uint32_t c = 0; c <= r; ++c) m.At(r, c) = 10.0 * r + c;
  // Old rows 1 and 2 move to 2 and 3, and the new row and column 1 are zero, so the old (2, 1) =
  // 21 is now at (3, 2).
  ASSERT_TRUE(m.InsertRow(1));
  EXPECT_EQ(m.Rows, 4u);
  EXPECT_EQ(m.At(0, 0), 0);
  EXPECT_EQ(m.At(1, 0), 0);
  EXPECT_EQ(m.At(1, 1), 0);
  EXPECT_EQ(m.At(2, 0), 10);
  EXPECT_EQ(m.At(3, 2), 21);
  EXPECT_EQ(m.At(3, 3), 22);
  ASSERT_TRUE(m.DeleteColumn(2));  // the old row 1
  EXPECT_EQ(m.Rows, 3u);
  EXPECT_EQ(m.At(2, 0), 20);
  EXPECT_EQ(m.At(2, 2), 22);
  EXPECT_FALSE(m.DeleteRow(3));
  EXPECT_FALSE(m.InsertRow(4));
  // Resize reaches the overridden DeleteRow, which rebuilds the triangle one size smaller, so Cols
  // follows Rows down to 1.
  m.Resize(1, 1);
  EXPECT_EQ(m.Rows, 1u);
  EXPECT_EQ(m.Cols, 1u);
}

TEST(Statistics, MomentsAndCorrelation) {
  // Dates near 45000: raw sums of squares would lose the spread.
  const double x[] = {45000.125, 45000.25, 45000.375, 45000.5};
  const double y[] = {2, 4, 6, 8};
  const double flat[] = {3, 3, 3, 3};
  EXPECT_DOUBLE_EQ(Mean(y, 4), 5);
  // The deviations are ±0.0625 and ±0.1875, with squares summing to 0.078125, divided by n - 1 =
  // 3.
  EXPECT_DOUBLE_EQ(Variance(x, 4), 0.078125 / 3);
  // The y deviations are ±1 and ±3, and the products with x's deviations sum to 1.25.
  EXPECT_DOUBLE_EQ(Covariance(x, y, 4), 1.25 / 3);
  EXPECT_NEAR(Correlation(x, y, 4), 1, 1e-12);
  // A series without spread gives correlation 0 rather than a division by zero.
  EXPECT_EQ(Correlation(flat, y, 4), 0);
  EXPECT_EQ(Variance(y, 1), 0);
  EXPECT_EQ(Covariance(x, y, 1), 0);
  EXPECT_EQ(Mean(nullptr, 3), 0);
  EXPECT_EQ(Mean(y, 0), 0);
}

TEST(Statistics, BinnedModeFindsTheDensestBin) {
  struct Case {
    std::vector<double> x;
    double width, mode;
  };
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {{1, 1, 1, 3, 3}, 0.5, 1.25},
      {{7, 7, 7}, 0.5, 7.25},
      {{5}, 0.5, 5},
      {{3, 1, 3, 1, 3}, 0.5, 2.75},                      // unsorted input; the 3s outnumber the 1s
      {{1, 2, 2, 2, 9, inf}, 1, 1.5},                    // a missing value is ignored
      {{1, 2}, 0, 0},                                    // no width: no bins
      {{1, 1e15, 1e15, 1e15 + 0.25}, 0.5, 1e15 + 0.25},  // far apart: the empty bins between are skipped
      {{0, 1e300, 1e300}, 0.5, 1e300 + 0.25},            // beyond the precision of the values
  };
  for (const Case& c : cases) {
    // A copy is needed because BinnedMode reorders the array it is given.
    std::vector<double> x = c.x;
    EXPECT_DOUBLE_EQ(BinnedMode(x.data(), int(x.size()), c.width), c.mode) << x.size() << " values";
  }
  std::vector<double> x = {3, 1, 2};
  // The call sorts its input in place, as the next line checks.
  BinnedMode(x.data(), 3, 1);
  EXPECT_EQ(x, (std::vector<double>{1, 2, 3}));
}

}  // namespace
