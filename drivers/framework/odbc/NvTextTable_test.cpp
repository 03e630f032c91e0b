/*
 * Checks that cells holding separators, quotes and line feeds survive Format and Parse. Also
 * checks that parsing follows the first row's width, that a null text gives no rows, and that a
 * trailing line feed adds an empty row.
 */
#include "drivers/framework/odbc/NvTextTable.h"

#include <gtest/gtest.h>

namespace {

TEST(NvTextTable, CellsWithSeparatorsQuotesAndLineBreaksRoundTrip) {
  NvTextTable table;
  table.Resize(2, 3);
  table.Cell(0, 0) = "Series Name";
  table.Cell(0, 1) = "a,b";
  table.Cell(0, 2) = "plain";
  table.Cell(1, 0) = "say \"hi\"";
  table.Cell(1, 1) = "two\nlines";
  table.Cell(1, 2) = "";
  const std::string text = table.Format('\n', ',');
  // Only the cells that need it are quoted: "a,b" for its comma, the quotes doubled, the line feed
  // kept inside quotes. The empty last cell leaves a trailing comma.
  EXPECT_EQ(text, "Series Name,\"a,b\",plain\n\"say \"\"hi\"\"\",\"two\nlines\",");

  NvTextTable back;
  ASSERT_EQ(back.Parse(text.c_str(), '\n', ','), 1);
  ASSERT_EQ(back.Rows(), 2u);
  ASSERT_EQ(back.Columns(), 3u);
  for (std::size_t r = 0; r < 2; ++r)
    for (std::size_t c = 0; c < 3; ++c) EXPECT_EQ(back.Cell(r, c), table.Cell(r, c)) << r << "," << c;
}

TEST(NvTextTable, ShapeFollowsTheFirstRow) {
  NvTextTable table;
  EXPECT_EQ(table.Parse(nullptr, '\n', ','), 0);
  EXPECT_EQ(table.Rows(), 0u);
  EXPECT_EQ(table.Columns(), 0u);

  ASSERT_EQ(table.Parse("h1,h2\na,b,extra\nc\n", '\n', ','), 1);
  ASSERT_EQ(table.Rows(), 4u);  // the trailing line feed gives an empty last row
  EXPECT_EQ(table.Columns(), 2u);
  EXPECT_EQ(table.Cell(1, 1), "b");
  // Row 1 had three cells, but the header has two.
  EXPECT_EQ(table.Cell(1, 2), "") << "cells beyond the header are dropped";
  EXPECT_EQ(table.Cell(2, 1), "");
  EXPECT_EQ(table.Cell(3, 0), "");

  EXPECT_EQ(table.RemoveColumn(2), 0);
  EXPECT_EQ(table.RemoveColumn(0), 1);
  // After column 0 goes, the rows are "h2", "b", "" and "", so two line feeds end the text.
  EXPECT_EQ(table.Format('\n', ','), std::string("h2\nb\n\n"));
}

}  // namespace
