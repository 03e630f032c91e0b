// The table view's edit rules on real series and models.

#include "workbench/core/TableEdits.h"

#include "engine/shell/KShellModel.h"
#include "engine/test/ModelTestSeries.h"
#include "libs/kutil/KUtil.h"

#include <gtest/gtest.h>

namespace {

class TableEditsTest : public ::testing::Test {};

TEST_F(TableEditsTest, ValueTextKeptOnlyWhenPlainDigitsAndPoints) {
  const struct {
    const char* text;
    bool normalized;
  } cases[] = {{"12.5", false}, {"7", false}, {"-3", true}, {"", true}, {"12,5", true}, {" 1", true}, {"1e3", true}};
  for (const auto& c : cases) EXPECT_EQ(ValueTextNeedsNormalizing(c.text), c.normalized) << c.text;
}

TEST_F(TableEditsTest, RenameRefusesANameAnotherInputHolds) {
  KShellModel top;
  ASSERT_NE(top.AddNamedSeries("Alpha"), nullptr);
  ASSERT_NE(top.AddNamedSeries("Beta"), nullptr);
  // Beta is input 1, after Alpha.
  KChannel& beta = *top.GetInput(1);
  EXPECT_EQ(RenameSeries(beta, top, "Alpha"), RenameOutcome::Taken);
  EXPECT_EQ(RenameSeries(beta, top, ""), RenameOutcome::Unchanged);
  EXPECT_EQ(RenameSeries(beta, top, "Beta"), RenameOutcome::Unchanged);
  // "alpha" differs from "Alpha" byte-wise, so the rename goes through.
  EXPECT_EQ(RenameSeries(beta, top, "alpha"), RenameOutcome::Renamed);  // names compare byte-wise
  EXPECT_STREQ(beta.GetName(), "alpha");
  // The top model's child climbs back to the top model.
  EXPECT_EQ(TopModel(top.GetModel(0)), &top);
}

TEST_F(TableEditsTest, MoveObservationKeepsTheValueAndRefusesATakenDate) {
  const double d0 = TestDay(2024, 1, 1);
  TestSeries s({d0, d0 + 1, d0 + 2}, "S", {10, 20, 30});
  // The third point already holds d0 + 2, so the move is Taken; moving to its own date is
  // Unchanged.
  EXPECT_EQ(MoveObservation(*s.series, 0, d0 + 2).status, DateMove::Taken);
  EXPECT_EQ(MoveObservation(*s.series, 0, d0).status, DateMove::Unchanged);
  const DateMove move = MoveObservation(*s.series, 0, d0 + 9);
  EXPECT_EQ(move.status, DateMove::Moved);
  // Moved past the other two points, the first point ends up last.
  EXPECT_EQ(move.newIndex, 2);
  EXPECT_DOUBLE_EQ(s.series->GetValueAt(d0 + 9), 10);
  EXPECT_FALSE(s.series->HasDate(d0));
}

TEST_F(TableEditsTest, AppendFollowsTheCalendarAndStopsAtAnExistingDate) {
  const std::vector<double> months = MonthlyDates(2023, 11, 2);  // Nov, Dec 2023
  TestSeries s(months, "M", {1, 2});
  // From December 2023, two monthly steps reach January and February 2024.
  EXPECT_EQ(AppendObservations(*s.series, 2, kUnitMonth, 1), 2);
  EXPECT_DOUBLE_EQ(s.series->LastDate(), TestDay(2024, 2, 1));
  // Appended points carry value 0.
  EXPECT_DOUBLE_EQ(s.series->GetValue(3), 0);

  // A forecast dated on the next step is cleared first, so the append reaches that date.
  s.series->AddForecast(TestDay(2024, 3, 1), 5, 4, 6);
  EXPECT_EQ(AppendObservations(*s.series, 1, kUnitMonth, 1), 1);
  EXPECT_EQ(s.series->NumForecasts(), 0);

  // Without a calendar the date does not move: nothing is added.
  EXPECT_EQ(AppendObservations(*s.series, 3, 0, 0), 0);
  // 2 points, plus 2 appended, plus 1 after the forecast was cleared, make 5.
  EXPECT_EQ(s.series->NumObservations(), 5);
}

TEST_F(TableEditsTest, RowHeaderWidthIsDefinedForEveryCount) {
  // With 0 rows the count is taken as 1, giving the minimum width of 2.
  EXPECT_EQ(RowHeaderChars(0), 2);
  EXPECT_EQ(RowHeaderChars(1), 2);
  EXPECT_EQ(RowHeaderChars(9), 3);
  EXPECT_EQ(RowHeaderChars(5100), 6);
}

}  // namespace
