// The cell store: setters against the user's changes, undo steps and blocks, structure changes,
// paste, the active cell and selection.

#include "viewlibs/kgrid/core/GridStore.h"

#include "viewlibs/kgrid/core/CellNumber.h"

#include <gtest/gtest.h>

namespace kgrid {
namespace {

// Builds a store with the given table size, plus its header row and column, through setters.
GridStore Grid(int rows, int cols) {
  GridStore g;
  g.SetRowCount(rows);
  g.SetColCount(cols);
  return g;
}

// Clears editable, which Protected reads through StyleAt. The user's Edit and Paste then skip the
// cell, while the setters still reach it.
void Protect(GridStore& g, const Range& r) {
  g.ApplyStyle(r, [](CellStyle& s) { s.editable = false; });
}

TEST(GridStore, SetNumberStoresCLocaleTextAsNumber) {
  GridStore g = Grid(3, 3);
  g.SetNumber({1, 1, 1, 1}, 1.0 / 3.0);
  // 1/3 is written as C-locale text with 13 decimals and typed Number.
  EXPECT_EQ(g.Text(1, 1), "0.3333333333333");
  EXPECT_EQ(g.Type(1, 1), ValueType::Number);
  g.SetNumber({2, 1, 3, 3}, 7);
  EXPECT_EQ(g.Text(3, 3), "7");
  g.SetText({2, 2, 2, 2}, "x");
  EXPECT_EQ(g.Type(2, 2), ValueType::Text);
  EXPECT_EQ(g.Text(9, 9), "");  // outside: empty, nothing written
  // A range wholly outside the grid writes nothing and does not grow the grid.
  g.SetNumber({9, 9, 9, 9}, 1);
  EXPECT_EQ(g.RowCount(), 3);
}

TEST(GridStore, SetNumbersWritesAColumnAndLeavesEqualCells) {
  GridStore g = Grid(4, 2);
  g.SetNumber({1, 2, 1, 2}, 40000);
  // Same digits as the value planned for row 2, but typed Typed, so SetNumbers must still rewrite
  // it as Number.
  g.Edit(2, 2, "40001");  // the same text, typed
  g.SetText({3, 2, 3, 2}, "x");
  g.ClearUndo();
  const double values[] = {40000, 40001, 2.5, 9, 11};
  // Row 1 equals 40000 and is skipped. Rows 2 to 4 (Typed "40001", "x", empty) are written. Row 5
  // lies outside the grid. That gives 3.
  EXPECT_EQ(g.SetNumbers(2, 1, values, 5), 3);  // row 1 holds 40000 already; row 5 lies outside
  for (int row = 1; row <= 4; ++row) {
    EXPECT_EQ(g.Text(row, 2), NumberText(values[row - 1])) << row;
    EXPECT_EQ(g.Type(row, 2), ValueType::Number) << row;
  }
  // Every cell now holds its number with type Number, so nothing is written.
  EXPECT_EQ(g.SetNumbers(2, 1, values, 4), 0);
  // Rows -1 and 0: only row 0, the header, lies in the grid, and it gets values[1].
  EXPECT_EQ(g.SetNumbers(2, -1, values, 2), 1);  // row -1 left out, row 0 is the header cell
  EXPECT_EQ(g.Text(0, 2), "40001");
  EXPECT_EQ(g.SetNumbers(3, 1, values, 4), 0);  // a column outside
  EXPECT_EQ(g.RowCount(), 4);
  // SetNumbers is a setter, so it leaves no undo step behind the ClearUndo.
  EXPECT_FALSE(g.CanUndo());
}

TEST(GridStore, SettersReachProtectedCellsAndAreNotUndoable) {
  GridStore g = Grid(2, 2);
  Protect(g, {1, 1, 2, 2});
  g.SetReadOnly(true);
  g.SetText({1, 1, 1, 1}, "set");
  g.SetNumber({2, 2, 2, 2}, 4);
  g.ApplyStyle({1, 1, 1, 1}, [](CellStyle& s) { s.bold = true; });
  EXPECT_EQ(g.Text(1, 1), "set");
  EXPECT_TRUE(g.StyleAt(1, 1).bold);
  EXPECT_FALSE(g.CanUndo());
  // The user's edits are refused on the read-only grid and on protected cells.
  EXPECT_FALSE(g.Edit(1, 1, "typed"));
  g.SetReadOnly(false);
  EXPECT_FALSE(g.Edit(1, 1, "typed"));
  // Only a setter can lift the protection again; the user's Edit cannot.
  g.ApplyStyle({1, 1, 1, 1}, [](CellStyle& s) { s.editable = true; });
  EXPECT_TRUE(g.Edit(1, 1, "typed"));
  EXPECT_EQ(g.Type(1, 1), ValueType::Typed);
  EXPECT_TRUE(g.Undo());
  EXPECT_EQ(g.Text(1, 1), "set");
  // Undo brings back the earlier type as well as the text: Text from SetText, not Typed.
  EXPECT_EQ(g.Type(1, 1), ValueType::Text);
  EXPECT_TRUE(g.Redo());
  EXPECT_EQ(g.Text(1, 1), "typed");
}

TEST(GridStore, BlockUndoesInOneStep) {
  GridStore g = Grid(5, 2);
  g.BeginBlock("Command");
  g.Edit(1, 1, "a");
  // 5 rows become 7. The edit of (2,2) below lands in an inserted row.
  g.InsertRows(2, 2);
  g.BeginBlock("inner");  // nested blocks join the outer one
  g.Edit(2, 2, "b");
  g.EndBlock();
  g.DeleteRows(5, 1);
  g.EndBlock();
  EXPECT_EQ(g.UndoName(), "Command");
  // 7 rows minus the deleted row 5 gives 6.
  EXPECT_EQ(g.RowCount(), 6);
  // One undo reverses the deletion, the edits and the insertion together, back to 5 rows.
  EXPECT_TRUE(g.Undo());
  EXPECT_FALSE(g.CanUndo());
  EXPECT_EQ(g.RowCount(), 5);
  EXPECT_EQ(g.Text(1, 1), "");
  EXPECT_EQ(g.Text(2, 2), "");
  EXPECT_TRUE(g.Redo());
  EXPECT_EQ(g.RowCount(), 6);
  EXPECT_EQ(g.Text(2, 2), "b");
  // An empty block leaves no step; a disabled undo records nothing.
  g.BeginBlock("Command");
  g.EndBlock();
  // Still the step just redone; the empty block added nothing.
  EXPECT_EQ(g.UndoName(), "Command");
  g.ClearUndo();
  g.EnableUndo(false);
  g.Edit(1, 2, "c");
  g.InsertRows(1, 1);
  EXPECT_FALSE(g.CanUndo());
}

TEST(GridStore, UndoneDeletionRestoresValuesStylesAndSizes) {
  GridStore g = Grid(4, 3);
  g.SetNumber({3, 1, 3, 3}, 3);
  g.ApplyStyle({3, 1, 3, 3}, [](CellStyle& s) { s.interior = 0x0000FF; });
  g.SetRowHeight(3, 3, 44);
  // Rows 2 and 3 go out together with row 3's value, style and height, so undo can put them back.
  ASSERT_TRUE(g.DeleteRows(2, 2));
  EXPECT_EQ(g.RowCount(), 2);
  EXPECT_TRUE(g.Undo());
  EXPECT_EQ(g.RowCount(), 4);
  EXPECT_EQ(g.Text(3, 2), "3");
  EXPECT_EQ(g.StyleAt(3, 2).interior, 0x0000FFu);
  EXPECT_EQ(g.RowHeight(3), 44);
  EXPECT_TRUE(g.Redo());
  EXPECT_EQ(g.RowCount(), 2);

  // Columns the same way; the inserted columns come back as the setters left them.
  g.ClearUndo();
  ASSERT_TRUE(g.InsertCols(2, 1));
  g.SetText({1, 2, 2, 2}, "new");
  EXPECT_EQ(g.ColCount(), 4);
  EXPECT_TRUE(g.Undo());
  EXPECT_EQ(g.ColCount(), 3);
  EXPECT_TRUE(g.Redo());
  // Redo restores the column as it was when undo removed it, including the text set into it
  // afterwards.
  EXPECT_EQ(g.Text(2, 2), "new");
  // Columns 1 and 2 go, so 4 columns become 2.
  ASSERT_TRUE(g.DeleteCols(1, 2));
  EXPECT_EQ(g.ColCount(), 2);
  EXPECT_TRUE(g.Undo());
  EXPECT_EQ(g.Text(1, 2), "new");
}

TEST(GridStore, StructureChangesOutsideTheTableAreRefused) {
  GridStore g = Grid(3, 3);
  // Row 0 is the header, 5 lies beyond RowCount() + 1 = 4, a count of 0 is refused, and rows 3..4
  // do not both exist.
  EXPECT_FALSE(g.InsertRows(0, 1));
  EXPECT_FALSE(g.InsertRows(5, 1));
  EXPECT_FALSE(g.InsertRows(1, 0));
  EXPECT_FALSE(g.DeleteRows(3, 2));
  EXPECT_FALSE(g.DeleteCols(0, 1));
  // first = RowCount() + 1 appends after the last row.
  EXPECT_TRUE(g.InsertRows(4, 2));  // appending
  EXPECT_EQ(g.RowCount(), 5);
  // An undo after the setters shrank the grid leaves what is gone alone.
  g.SetRowCount(1);
  // Undo of the insertion still succeeds, but rows 4..5 are already gone, so the count stays 1.
  EXPECT_TRUE(g.Undo());
  EXPECT_EQ(g.RowCount(), 1);
}

TEST(GridStore, MergesFollowInsertedAndDeletedRows) {
  GridStore g = Grid(6, 3);
  g.Merge({1, 1, 1, 3});
  g.Merge({4, 1, 5, 1});
  EXPECT_NE(g.MergeAt(1, 2), nullptr);
  EXPECT_EQ(g.MergeAt(2, 2), nullptr);
  g.InsertRows(2, 1);
  // The insertion at row 2 shifts the merge at rows 4..5 down to 5..6.
  EXPECT_EQ(*g.MergeAt(6, 1), (Range{5, 1, 6, 1}));
  g.DeleteRows(6, 1);  // cuts the second merge: it is gone
  EXPECT_EQ(g.MergeAt(5, 1), nullptr);
  EXPECT_EQ(g.Merges().size(), 1u);
}

TEST(GridStore, PasteIsOneStepOfValuesOnly) {
  GridStore g = Grid(3, 3);
  g.ApplyStyle({1, 1, 3, 3}, [](CellStyle& s) { s.bold = true; });
  Protect(g, {2, 2, 2, 2});
  g.SetText({2, 2, 2, 2}, "kept");
  // "c" and the fourth line fall outside, the protected "d" is left out, the empty line empties.
  g.SetText({3, 2, 3, 2}, "old");
  // Line one puts a and b in columns 2 and 3; c falls in column 4. Line two skips the protected
  // (2,2) and writes e. The empty third line empties (3,2). "f" falls in row 4. The final newline
  // starts no fifth line, so 4 cells are written.
  EXPECT_EQ(g.Paste(1, 2, "a\tb\tc\r\nd\te\n\nf\n"), 4);
  EXPECT_EQ(g.Text(1, 2), "a");
  EXPECT_EQ(g.Text(1, 3), "b");
  EXPECT_EQ(g.Text(2, 2), "kept");
  EXPECT_EQ(g.Text(2, 3), "e");
  EXPECT_EQ(g.Text(3, 2), "");
  EXPECT_EQ(g.Type(1, 2), ValueType::Typed);
  EXPECT_TRUE(g.StyleAt(1, 2).bold);
  EXPECT_EQ(g.UndoName(), "Command");
  EXPECT_TRUE(g.Undo());
  EXPECT_FALSE(g.CanUndo());
  EXPECT_EQ(g.Text(1, 2), "");
  EXPECT_EQ(g.Text(2, 3), "");
  EXPECT_EQ(g.Text(3, 2), "old");
  g.SetReadOnly(true);
  EXPECT_EQ(g.Paste(1, 1, "x"), 0);
}

TEST(GridStore, ActiveCellIsClampedAndSelectionClipped) {
  GridStore g = Grid(5, 3);
  EXPECT_EQ(g.ActiveRow(), -1);
  EXPECT_EQ(g.ActiveCol(), -1);
  g.SetActiveCell(9, -4);
  EXPECT_EQ(g.ActiveRow(), 5);
  EXPECT_EQ(g.ActiveCol(), 0);
  // The reversed range {4,3,2,1} is normalised to {2,1,4,3}. The range wholly outside the 5x3
  // table is dropped.
  g.SetSelection({{4, 3, 2, 1}, {7, 7, 9, 9}});
  ASSERT_EQ(g.Selection().size(), 1u);
  EXPECT_EQ(g.Selection()[0], (Range{2, 1, 4, 3}));
  g.SetSelection({{0, 0, 99, 99}});
  // Clipping keeps the header row and column, so the range reaches from 0,0 to 5,3.
  EXPECT_EQ(g.Selection()[0], (Range{0, 0, 5, 3}));
  g.SetRowCount(2);
  // Shrinking the grid clamps the active row from 5 to the new last row, 2.
  EXPECT_EQ(g.ActiveRow(), 2);
}

TEST(GridStore, CellStylesOverTheStandardStyle) {
  GridStore g = Grid(2, 2);
  g.Standard().face = "Arial";
  g.ApplyStyle({1, 1, 1, 2}, [](CellStyle& s) { s.points = 14; });
  g.ApplyStyle({1, 2, 2, 2}, [](CellStyle& s) { s.face = "Times New Roman"; });
  // A field the cell's own style leaves unset falls back to Standard.
  EXPECT_EQ(g.StyleAt(1, 1).face, "Arial");
  EXPECT_EQ(g.StyleAt(1, 1).points, 14);
  EXPECT_EQ(g.StyleAt(1, 2).face, "Times New Roman");
  EXPECT_EQ(g.StyleAt(1, 2).points, 14);
  // A cell with no style of its own takes Standard's 10 points.
  EXPECT_EQ(g.StyleAt(2, 2).points, 10);
  g.Standard().points = 9;
  // Standard is read on each StyleAt, so changing it reaches every cell whose own style leaves
  // that field unset. (1,1) keeps its own 14.
  EXPECT_EQ(g.StyleAt(2, 2).points, 9);
  EXPECT_EQ(g.StyleAt(1, 1).points, 14);
  EXPECT_EQ(g.StyleAt(2, 1).interior, SystemColour(kSysWindow));
}

}  // namespace
}  // namespace kgrid
