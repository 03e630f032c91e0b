// The table sheet on real series, with a grid of plain texts in place of the view's.

#include "workbench/core/TableSheet.h"

#include "engine/test/ModelTestSeries.h"
#include "viewlibs/kgrid/core/CellNumber.h"
#include "workbench/core/WorkbenchStrings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <utility>

namespace {

// Cells as texts; typed dates are ISO "yyyy-mm-dd", typed numbers C-locale and finite.
class TextCells : public TableCells {
 public:
  // Missing cells read as "" through Text. Any text that differs from the one Write stored makes
  // IsTyped true, so a test types into a cell by assigning here.
  std::map<std::pair<int, int>, std::string> texts;
  std::map<std::pair<int, int>, std::string> written;  // the texts Write gave the cells

  // A number as the grid writes it.
  void Write(int row, int col, double number) {
    // Write stores the same text in both maps, so the cell reads as written (not typed) until a
    // test overwrites texts.
    kgrid::NumberBuffer buffer;
    texts[{row, col}] = written[{row, col}] = std::string(kgrid::NumberChars(number, buffer));
  }
  std::string Text(int row, int col) const override {
    const auto at = texts.find({row, col});
    return at == texts.end() ? std::string() : at->second;
  }
  void VisitTexts(int col, int first, int last,
                  const std::function<bool(int row, std::string_view text)>& visit) const override {
    // The bounds are inclusive, and the loop stops as soon as visit returns false, as the
    // interface asks.
    for (int row = first; row <= last; ++row)
      if (!visit(row, Text(row, col))) return;
  }
  // No trimming here. " 2024-01-02 " still reads as a date because sscanf's %d skips leading
  // blanks and nothing checks what follows the day.
  std::string TrimUnicode(std::string_view text) const override { return std::string(text); }
  std::optional<double> ReadTypedDate(std::string_view text) const override {
    int y, m, d;
    // sscanf returns the number of fields it converted; anything short of all three is no date.
    if (std::sscanf(std::string(text).c_str(), "%d-%d-%d", &y, &m, &d) != 3) return std::nullopt;
    return TestDay(y, m, d);
  }
  std::optional<double> ReadTypedNumber(std::string_view text) const override {
    const std::string s(text);
    char* end = nullptr;
    // strtod leaves end at the first unread character: "12,5" stops at the comma, and "  "
    // converts nothing. "1e999" overflows to infinity and fails the isfinite check.
    const double value = std::strtod(s.c_str(), &end);
    if (s.empty() || *end != '\0' || !std::isfinite(value)) return std::nullopt;
    return value;
  }
  // Reusing the typed parser lets the text of std::to_string(d0), as a date cell's editor opens,
  // read back as d0.
  std::optional<double> ReadLocaleNumber(std::string_view text) const override { return ReadTypedNumber(text); }
  bool PointIsDecimal() const override { return true; }
  // A cell is typed when Write never touched it or its text has changed since.
  bool IsTyped(int row, int col) const override {
    const auto at = written.find({row, col});
    return at == written.end() || at->second != Text(row, col);
  }
};

constexpr int kFirstRow = TableSheet::kHeaderRow + 1;
constexpr int kDate = TableSheet::kDateCol;
constexpr int kValue = TableSheet::kValueCol;

class TableSheetTest : public ::testing::Test {
 protected:
  // The one forecast on output lets each test see whether an edit cleared it. The three rows carry
  // the grid's own texts of input's points, so they start out untyped.
  TableSheetTest() {
    output.series->AddForecast(d0 + 10, 40, 35, 45);
    for (int i = 0; i < 3; ++i) {
      cells.Write(kFirstRow + i, kDate, input.GetDate(i));
      cells.Write(kFirstRow + i, kValue, input.GetValue(i));
    }
  }

  int Forecasts() const { return output.series->NumForecasts(); }

  const double d0 = TestDay(2024, 1, 1);
  // Values with more digits than the grid's texts keep.
  TestSeries series{{d0, d0 + 1, d0 + 2}, "Prices", {1.0 / 3, 0.1 + 0.2, 2.0 / 7}};
  TestSeries output{{d0}, "Forecast"};
  KChannel& input = *series.series;
  KStatModel& model = *series.inputModel;
  TextCells cells;
  // Members are built in declaration order, so cells exists before sheet takes its reference.
  TableSheet sheet{cells};
};

// Row kFirstRow now shows d0 + 2 as written, giving point 2. The typed " 2024-01-02 " gives point
// 1. The header row and row kFirstRow + 3 lie outside the three observation rows.
TEST_F(TableSheetTest, ARowNamesThePointOfTheDateItShows) {
  cells.Write(kFirstRow, kDate, d0 + 2);  // rows no longer in the series' order
  cells.texts[{kFirstRow + 1, kDate}] = " 2024-01-02 ";
  cells.texts[{kFirstRow + 2, kDate}] = "2024-03-01";
  EXPECT_EQ(sheet.ShownPoint(input, kFirstRow, 3), 2);
  EXPECT_EQ(sheet.ShownPoint(input, kFirstRow + 1, 3), 1);
  EXPECT_EQ(sheet.ShownPoint(input, kFirstRow + 2, 3), -1);  // a date the series does not hold
  EXPECT_EQ(sheet.ShownPoint(input, TableSheet::kHeaderRow, 3), -1);
  EXPECT_EQ(sheet.ShownPoint(input, kFirstRow + 3, 3), -1);
  cells.Write(kFirstRow, kDate, d0 + 2.5e-6);  // rounded like a written date, but no point's
  EXPECT_EQ(sheet.ShownPoint(input, kFirstRow, 3), -1);
}

TEST_F(TableSheetTest, AValueEditStoresOnlyFiniteNumbersOnTheShownPoint) {
  cells.Write(kFirstRow, kDate, d0 + 2);
  const struct {
    const char* text;
    std::optional<double> stored;
  } cases[] = {{"12.5", 12.5}, {"  ", 0.0}, {"-3", -3.0}, {"abc", std::nullopt}, {"1e999", std::nullopt}};
  for (const auto& c : cases) {
    input.SetPoint(2, 7, 0, 0);
    output.series->AddForecast(d0 + 10, 40, 35, 45);
    const CellEdit edit = sheet.EndEdit(model, input, *output.series, kFirstRow, kValue, c.text, std::nullopt, 3);
    if (c.stored) {
      EXPECT_EQ(edit.status, CellEdit::Stored) << c.text;
      EXPECT_TRUE(edit.valueStored) << c.text;
      EXPECT_DOUBLE_EQ(input.GetValue(2), *c.stored) << c.text;
      EXPECT_EQ(Forecasts(), 0) << c.text;
    } else {
      EXPECT_EQ(edit.status, CellEdit::Refused) << c.text;
      EXPECT_EQ(edit.warning, kStringWrongNumber) << c.text;
      EXPECT_DOUBLE_EQ(input.GetValue(2), 7) << c.text;
      EXPECT_EQ(Forecasts(), 1) << c.text;
    }
    EXPECT_EQ(input.GetValue(0), 1.0 / 3) << c.text;
  }
}

// The date cell of row kFirstRow was opened on d0, i.e. point 0. "2024-01-03" is d0 + 2, already
// held by point 2, so the edit is refused.
TEST_F(TableSheetTest, ADateEditMovesThePointItsEditorOpenedOn) {
  auto endEdit = [&](const char* text, std::optional<double> opened) {
    return sheet.EndEdit(model, input, *output.series, kFirstRow, kDate, text, opened, 3);
  };
  const CellEdit taken = endEdit("2024-01-03", d0);
  EXPECT_EQ(taken.status, CellEdit::Refused);
  EXPECT_EQ(taken.warning, kStringDateTaken);
  EXPECT_EQ(endEdit("someday", d0).warning, kStringWrongDate);

  // The editor left as it opened, on the date's number: the point keeps its date exactly.
  const CellEdit kept = endEdit(std::to_string(d0).c_str(), d0);
  EXPECT_EQ(kept.status, CellEdit::Unchanged);
  EXPECT_EQ(kept.date, d0);
  EXPECT_EQ(Forecasts(), 1);

  // Moving d0 to 9 January puts that point after d0 + 1 and d0 + 2, so it becomes the last of
  // three, at row kFirstRow + 2.
  const CellEdit moved = endEdit("2024-01-09", d0);
  EXPECT_EQ(moved.status, CellEdit::Stored);
  EXPECT_EQ(moved.newRow, kFirstRow + 2);
  EXPECT_EQ(input.GetValueAt(TestDay(2024, 1, 9)), 1.0 / 3);
  EXPECT_EQ(Forecasts(), 0);

  // After the move no point has the date the editor opened on, nor a date when none is given, so
  // the row is stale.
  EXPECT_EQ(endEdit("2024-01-05", d0).status, CellEdit::Stale);  // d0 has gone
  EXPECT_EQ(endEdit("2024-01-05", std::nullopt).status, CellEdit::Stale);
}

// With rowsInOrder, row r stands for point r - 3. "0.3" reads as 0.3, which differs from the
// stored 0.1 + 0.2, so row kFirstRow + 1 is left out. The kept text keeps its blanks.
TEST_F(TableSheetTest, TypedTextsGoWithThePointsTheirRowsShow) {
  input.SetPoint(0, 500, 0, 0);
  input.SetPoint(2, 12.5, 0, 0);
  cells.texts[{kFirstRow, kValue}] = "500";
  cells.texts[{kFirstRow + 1, kValue}] = "0.3";  // reads as another number than 0.1 + 0.2
  cells.texts[{kFirstRow + 2, kValue}] = " 12.5 ";
  auto points = [](const std::vector<TypedText>& typed) {
    std::vector<std::pair<int, std::string>> found;
    for (const TypedText& entry : typed) found.emplace_back(entry.point, entry.text);
    return found;
  };
  using Found = std::vector<std::pair<int, std::string>>;
  EXPECT_EQ(points(sheet.TypedTexts(input, kFirstRow, kFirstRow + 2, 3, true)), (Found{{0, "500"}, {2, " 12.5 "}}));

  // A date edit has moved the first row's point last; the grid still shows the rows as they were.
  const double oldFirst = input.GetDate(0);
  ASSERT_EQ(sheet.EndEdit(model, input, *output.series, kFirstRow, kDate, "2024-01-09", oldFirst, 3).newRow,
            kFirstRow + 2);
  // The series is now d0 + 1, d0 + 2, 9 Jan (values 0.1 + 0.2, 12.5, 500). Row kFirstRow shows 9
  // Jan, giving point 2 with "500". Row kFirstRow + 2 shows d0 + 2, giving point 1 with " 12.5 ".
  // Row kFirstRow + 1 shows d0 + 1 (point 0), whose text "0.3" still fails to match.
  cells.Write(kFirstRow, kDate, TestDay(2024, 1, 9));
  EXPECT_EQ(points(sheet.TypedTexts(input, kFirstRow, kFirstRow + 2, 3, false)), (Found{{2, "500"}, {1, " 12.5 "}}));
  // A number the grid wrote is no typed text.
  cells.Write(kFirstRow, kValue, 500);
  EXPECT_EQ(points(sheet.TypedTexts(input, kFirstRow, kFirstRow + 2, 3, false)), (Found{{1, " 12.5 "}}));
}

TEST_F(TableSheetTest, TheTitleRenamesTheSeries) {
  CellEdit edit = sheet.EndEdit(model, input, *output.series, TableSheet::kTitleRow, 1, "Closes", std::nullopt, 3);
  EXPECT_EQ(edit.status, CellEdit::Stored);
  EXPECT_TRUE(edit.renamed);
  EXPECT_STREQ(input.GetName(), "Closes");
}

// Point 0 keeps its value but gains limits, which only an untouched point carries through a sync.
// Rows kFirstRow..kFirstRow + 3 are observations; with firstForecast one past lastRow there are no
// forecast rows.
TEST_F(TableSheetTest, ASyncKeepsUntouchedPointsExactlyAndTakesTheChangedRows) {
  input.SetPoint(0, 1.0 / 3, 0.25, 0.5);
  cells.texts[{kFirstRow + 1, kValue}] = "5";          // a pasted value
  cells.texts[{kFirstRow + 3, kDate}] = "2024-01-04";  // a pasted row
  cells.texts[{kFirstRow + 3, kValue}] = "";           // without a value
  const SheetSync sync = sheet.Sync(model, input, *output.series, kFirstRow + 4, kFirstRow + 3);
  ASSERT_TRUE(sync.ok);
  EXPECT_TRUE(sync.changed);
  EXPECT_TRUE(sync.ordered);
  EXPECT_EQ(input.NumObservations(), 4);
  EXPECT_EQ(input.GetValue(0), 1.0 / 3);  // bit for bit, though the grid shows 13 digits
  EXPECT_EQ(input.GetLowerLimit(0), 0.25);
  EXPECT_EQ(input.GetValue(1), 5);
  EXPECT_EQ(input.GetValue(2), 2.0 / 7);
  EXPECT_FALSE(std::isfinite(input.GetValue(3)));
  EXPECT_EQ(Forecasts(), 0);
}

// firstForecast kFirstRow + 3 and lastRow kFirstRow + 2 make exactly the three existing rows the
// observations. "2024-01-01" on row kFirstRow + 1 repeats row kFirstRow's d0.
TEST_F(TableSheetTest, ASyncThatCannotReadTheRowsChangesNoPoint) {
  const struct {
    int row, col;
    const char* text;
    std::string problem;
  } cases[] = {
      {kFirstRow + 1, kDate, "2024-01-01", WorkbenchString(kStringDateTaken)},
      {kFirstRow + 1, kDate, "soon", std::string(WorkbenchString(kStringWrongDate)) + "soon"},
      {kFirstRow + 1, kValue, "12,5", WorkbenchString(kStringWrongNumber)},
  };
  for (const auto& c : cases) {
    // A copy per case, so one case's bad cell does not carry into the next. The copy keeps
    // written, so only the changed cell reads as typed.
    TextCells grid = cells;
    grid.texts[{c.row, c.col}] = c.text;
    const SheetSync sync = TableSheet(grid).Sync(model, input, *output.series, kFirstRow + 3, kFirstRow + 2);
    EXPECT_FALSE(sync.ok) << c.text;
    EXPECT_EQ(sync.problem, c.problem) << c.text;
    EXPECT_EQ(input.NumObservations(), 3) << c.text;
    EXPECT_EQ(input.GetValue(1), 0.1 + 0.2) << c.text;
    EXPECT_EQ(Forecasts(), 1) << c.text;
  }
}

}  // namespace
