/*
 * Tests for the in-memory time series table, run against its public operations. Most tests start
 * from a five-row table built by DaysOneToFive and check range clamping, row and column edits, and
 * the result codes of failures. SlotSpy overrides some virtual slots to record which ones the
 * by-name, by-date and whole-range forms reach. The last test makes random edits and compares the
 * table after each step with a std::map of rows.
 */
#include "common/memtable/NvTimeSeriesMemTable.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
// The table's missing date or value: lookups outside the table return it, and it is also a valid
// row date.
constexpr double kInf = std::numeric_limits<double>::infinity();

// Days 1..5 with one column "Close" holding 10 * day.
NvTimeSeriesMemTable DaysOneToFive() {
  NvTimeSeriesMemTable t;
  const double days[] = {1, 2, 3, 4, 5};
  // The dates come first, so CreateColumn adds a column of five 0.0 values that SetWholeColumn
  // then overwrites.
  t.SetAllDates(days, 5);
  t.CreateColumn(0, "Close");
  const double close[] = {10, 20, 30, 40, 50};
  t.SetWholeColumn(0, close, 5);
  return t;
}

std::vector<double> Dates(NvTimeSeriesMemTable& t) {
  // Sizing the buffer to NumRows and passing that count makes GetAllDates copy every row.
  std::vector<double> out(t.NumRows());
  t.GetAllDates(out.data(), static_cast<int>(out.size()));
  return out;
}

TEST(MemTable, EmptyTableHasNoDatesAndReadsNothing) {
  NvTimeSeriesMemTable t;
  EXPECT_EQ(t.FirstDate(), kInf);
  EXPECT_EQ(t.LastDate(), kInf);
  double out[3] = {7, 7, 7};
  // An empty table returns 0 and leaves the buffer untouched, as the check of out[0] shows.
  EXPECT_EQ(t.GetDates(0, 10, out, 3), 0);
  EXPECT_EQ(out[0], 7);
  EXPECT_EQ(t.DateAt(0), kInf);
  EXPECT_EQ(t.ValueAt(0, 0), kInf);
  EXPECT_EQ(t.GetColumnName(0), nullptr);
  // SetDates on an empty table behaves as SetAllDates: every date is taken, whatever the range.
  const double dates[] = {3, 1, 2};
  EXPECT_EQ(t.SetDates(1, 2, dates, 3), 1);
  EXPECT_THAT(Dates(t), ElementsAre(1, 2, 3));
}

TEST(MemTable, RangeReadsClampAndReturnTheIndexAfterTheLastCopiedRow) {
  struct Case {
    double from, to;
    int count;
    int result;
    std::vector<double> copied;
  };
  // The result is the start index plus the number copied. For 2.5..3.5, both bounds take the first
  // date >= them (3 at index 2 and 4 at index 3), so two dates are copied and 2 + 2 = 4 is
  // returned.
  const Case cases[] = {
      {3, 9, 10, 5, {3, 4, 5}},   // index 2 + 3 copied
      {0, 2, 10, 2, {1, 2}},      // from before the first date: the number copied
      {1, 5, 2, 2, {1, 2}},       // count bounds the copy
      {2.5, 3.5, 10, 4, {3, 4}},  // inner bounds take the first dates at or after them
      {4, 2, 10, 3, {}},          // reversed range copies nothing and returns the start
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << ".." << c.to);
    NvTimeSeriesMemTable t = DaysOneToFive();
    // Prefilled with -1 and then cut to the expected length, so only the copied prefix is
    // compared.
    std::vector<double> out(10, -1);
    EXPECT_EQ(t.GetDates(c.from, c.to, out.data(), c.count), c.result);
    out.resize(c.copied.size());
    EXPECT_THAT(out, ElementsAreArray(c.copied));
    std::vector<double> values(10, -1);
    // GetColumn uses the same row range, so it must return the same index; its values are not
    // checked here.
    EXPECT_EQ(t.GetColumn(0, c.from, c.to, values.data(), c.count), c.result);
  }
}

TEST(MemTable, DeleteDatesRemovesTheHalfOpenRangeUpToTheEnd) {
  struct Case {
    double from, to;
    std::vector<double> left;
  };
  // Removal is half-open: 2..4 removes 2 and 3 but keeps 4, because 4 is not before to. A from
  // after the last date removes nothing, although both indices clamp to row 4.
  const Case cases[] = {
      {2, 4, {1, 4, 5}},
      {1, 9, {}},  // a range past the last date removes the last row too
      {0, kInf, {}},
      {4.5, 9, {1, 2, 3, 4}},
      {10, 20, {1, 2, 3, 4, 5}},  // after the table: nothing
      {-5, 0.5, {1, 2, 3, 4, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << ".." << c.to);
    NvTimeSeriesMemTable t = DaysOneToFive();
    t.DeleteDates(c.from, c.to);
    EXPECT_THAT(Dates(t), ElementsAreArray(c.left));
    // Removing rows never removes columns.
    EXPECT_EQ(t.NumColumns(), 1);
  }
}

TEST(MemTable, SetDatesKeepsTheValuesOfRowsItLeavesInPlace) {
  NvTimeSeriesMemTable t = DaysOneToFive();
  const double dates[] = {2, 2.5, 3, 4, 7};  // 7 lies outside the range and is ignored
  // The range is [2, 4], so the 7 in the list is skipped; 1 and 5 lie outside the range and keep
  // their rows.
  EXPECT_EQ(t.SetDates(2, 4, dates, 5), 1);
  EXPECT_THAT(Dates(t), ElementsAre(1, 2, 2.5, 3, 4, 5));
  double close[6];
  t.GetWholeColumn(0, close, 6);
  // As the slot test below shows, SetDates deletes the range and then creates each date. So 2 and
  // 3 come back holding 0.0, while 4, the range end that the half-open delete leaves, keeps 40.
  EXPECT_THAT(close, ElementsAre(10, 0, 0, 0, 40, 50));
  // No dates at all yields 0, not an empty replacement.
  EXPECT_EQ(t.SetDates(1, 5, nullptr, 0), 0);
}

TEST(MemTable, SetAllDatesSortsAndDropsDuplicates) {
  NvTimeSeriesMemTable t = DaysOneToFive();
  // The duplicate 7 is dropped, and kInf is taken as an ordinary date that sorts last.
  const double dates[] = {9, 7, 8, 7, kInf};
  EXPECT_EQ(t.SetAllDates(dates, 5), 1);
  EXPECT_THAT(Dates(t), ElementsAre(7, 8, 9, kInf));
  EXPECT_EQ(t.NumColumns(), 1);  // columns survive, their values are new
  EXPECT_EQ(t.ValueAt(0, 0), 0.0);
  // A null list with a nonzero count still succeeds, and it leaves no rows.
  EXPECT_EQ(t.SetAllDates(nullptr, 3), 1);
  EXPECT_EQ(t.NumRows(), 0);
}

// Appending in ascending order takes a shortcut; a repeat of the last date, an earlier date and
// NaN between appends must still be refused or put in place, with every column kept in step.
TEST(MemTable, CreateRecordMixesAppendsWithInsertions) {
  NvTimeSeriesMemTable t;
  t.CreateColumn(0, "a");
  t.CreateColumn(1, "b");
  const struct {
    double date;
    int created;
  } steps[] = {{1, 1}, {2, 1}, {2, 0}, {1.5, 1},  {std::numeric_limits<double>::quiet_NaN(), 0},
               {3, 1}, {0, 1}, {3, 0}, {kInf, 1}, {kInf, 0}};
  for (const auto& step : steps) {
    EXPECT_EQ(t.CreateRecord(step.date), step.created) << step.date;
    // Column 1 holds each row's own date, so a row whose values drifted away from it during an
    // insertion would fail the check at the end; column 0 must stay 0.0.
    if (step.created) t.SetValueByDate(step.date, 1, step.date);
  }
  EXPECT_THAT(Dates(t), ElementsAre(0, 1, 1.5, 2, 3, kInf));
  for (int row = 0; row < t.NumRows(); ++row) {
    EXPECT_EQ(t.ValueAt(row, 0), 0.0);
    EXPECT_EQ(t.ValueAt(row, 1), t.DateAt(row));
  }
}

TEST(MemTable, FillRowsTakesOnlyStrictlyAscendingDates) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    std::vector<double> dates;
    bool filled;
  } cases[] = {{{7, 8, 9}, true},  {{}, true},           {{7, 9, 8}, false},
               {{7, 7, 9}, false}, {{nan, 8, 9}, false}, {{7, nan, 9}, false}};
  for (const auto& c : cases) {
    NvTimeSeriesMemTable t = DaysOneToFive();
    const int count = static_cast<int>(c.dates.size());
    // Row r gets the value r + 1 in column 0, so a success can be checked value by value.
    const bool filled = t.FillRows(count, [&](double* dates, double* const* columns) {
      for (int row = 0; row < count; ++row) dates[row] = c.dates[std::size_t(row)], columns[0][row] = row + 1;
    });
    EXPECT_EQ(filled, c.filled) << ::testing::PrintToString(c.dates);
    EXPECT_EQ(t.NumColumns(), 1);
    if (c.filled) {
      EXPECT_THAT(Dates(t), ElementsAreArray(c.dates));
      for (int row = 0; row < count; ++row) EXPECT_EQ(t.ValueAt(row, 0), row + 1);
    } else {
      // Each refused date list leaves the table with no rows but with its column.
      EXPECT_EQ(t.NumRows(), 0);
    }
  }
  NvTimeSeriesMemTable t = DaysOneToFive();
  // A negative count is refused before anything changes: the five rows stay.
  EXPECT_FALSE(t.FillRows(-1, [](double*, double* const*) {}));
  EXPECT_EQ(t.NumRows(), 5);
}

TEST(MemTable, ColumnsAreNamedWithoutCase) {
  NvTimeSeriesMemTable t = DaysOneToFive();
  // "CLOSE" matches the existing "Close" ignoring case.
  EXPECT_EQ(t.CreateColumn(0, "CLOSE"), 0);
  // With one column, the valid positions are 0 and 1.
  EXPECT_EQ(t.CreateColumn(2, "Open"), 0);  // past the end
  // Inserting at 0 moves Close to column 1, which is why row 4 reads 50 there and 0.0 in the new
  // column.
  EXPECT_EQ(t.CreateColumn(0, "Open"), 1);
  EXPECT_STREQ(t.GetColumnName(0), "Open");
  EXPECT_EQ(t.FindColumn("close"), 1);
  EXPECT_EQ(t.FindColumn(""), -1);
  EXPECT_EQ(t.ValueAt(4, 0), 0.0);
  EXPECT_EQ(t.ValueAt(4, 1), 50.0);
  double out[5];
  EXPECT_EQ(t.GetColumnByName("missing", 1, 5, out, 5), 0);
  EXPECT_EQ(t.DeleteColumnByName("OPEN"), 1);
  // Only Close is left, at column 0, so column 1 is out of range.
  EXPECT_EQ(t.DeleteColumn(1), 0);
  EXPECT_STREQ(t.GetColumnName(0), "Close");
}

TEST(MemTable, SetColumnWritesTheWholeTableOrThePartOfTheRange) {
  NvTimeSeriesMemTable t = DaysOneToFive();
  const double all[] = {1, 2, 3, 4, 5, 6};
  // A range that covers the whole table returns 1, even with six values for five rows.
  EXPECT_EQ(t.SetColumn(0, 0, 9, all, 6), 1);
  const double part[] = {-2, -3, -4};
  // 2..3 covers rows 1 and 2 only, so two values are written and -4 is never used.
  EXPECT_EQ(t.SetColumnByName("close", 2, 3, part, 3), 2);
  double out[5];
  t.GetWholeColumn(0, out, 5);
  EXPECT_THAT(out, ElementsAre(1, -2, -3, 4, 5));
  // Column 1 does not exist.
  EXPECT_EQ(t.SetColumn(1, 0, 9, all, 5), 0);
  EXPECT_EQ(t.SetColumn(0, 4, 2, all, 5), 0);  // reversed range
}

TEST(MemTable, RecordsByIndexAndDate) {
  NvTimeSeriesMemTable t = DaysOneToFive();
  // Volume follows Close, so each record has two values.
  t.CreateColumn(1, "Volume");
  EXPECT_EQ(t.CreateRecord(3), 0);
  EXPECT_EQ(t.CreateRecord(0.5), 1);
  EXPECT_EQ(t.CreateRecord(kInf), 1);
  EXPECT_EQ(t.CreateRecord(std::numeric_limits<double>::quiet_NaN()), 0);
  EXPECT_THAT(Dates(t), ElementsAre(0.5, 1, 2, 3, 4, 5, kInf));
  const double rec[] = {7, 8, 9};
  // With two columns, the third value 9 is not used.
  EXPECT_EQ(t.SetRecordByDate(2, rec, 3), 1);  // extra values ignored
  double out[3] = {-1, -1, -1};
  EXPECT_TRUE(t.GetRecordByDate(2, out, 3));
  // GetRecord writes min(count, columns) = 2 values, so out[2] keeps -1.
  EXPECT_THAT(out, ElementsAre(7, 8, -1));
  EXPECT_FALSE(t.GetRecordByDate(2.5, out, 3));
  // Column 2 is past the two columns.
  EXPECT_EQ(t.SetValue(0, 2, 1), 0);
  EXPECT_EQ(t.SetValueByDate(9, 0, 1), 0);
  EXPECT_EQ(t.DeleteRecordByDate(2), 1);
  // After the deletion there are six rows, 0..5, so row 6 is out of range.
  EXPECT_EQ(t.DeleteRecord(6), 0);
  EXPECT_EQ(t.FindDate(2), -1);
  EXPECT_EQ(t.NumRows(), 6);
}

TEST(MemTable, RangeIndicesClampToTheTable) {
  NvTimeSeriesMemTable t = DaysOneToFive();
  EXPECT_EQ(t.RangeStartIndex(-1), 0);
  EXPECT_EQ(t.RangeEndIndex(99), 4);
  // Every index clamps to the last row, 4, including a start after the last date.
  EXPECT_EQ(t.RangeStartIndex(99), 4);
  EXPECT_EQ(t.RangeStartIndex(3), 2);
  EXPECT_EQ(t.RangeEndIndex(3), 2);
  EXPECT_EQ(t.RangeStartIndex(3.5), 3);
  EXPECT_EQ(t.RangeEndIndex(3.5), 3);
}

// Records which slots the table's own operations reach.
class SlotSpy : public NvTimeSeriesMemTable {
 public:
  // Each override logs its name and then forwards to the base, so the table behaves exactly as
  // without the spy.
  std::vector<std::string> calls;
  int CreateRecord(double d) override { return Log("CreateRecord"), NvTimeSeriesMemTable::CreateRecord(d); }
  int DeleteAllDates() override { return Log("DeleteAllDates"), NvTimeSeriesMemTable::DeleteAllDates(); }
  int DeleteDates(double f, double t) override { return Log("DeleteDates"), NvTimeSeriesMemTable::DeleteDates(f, t); }
  int SetValue(int r, int c, double v) override { return Log("SetValue"), NvTimeSeriesMemTable::SetValue(r, c, v); }
  int DeleteColumn(int c) override { return Log("DeleteColumn"), NvTimeSeriesMemTable::DeleteColumn(c); }
  int DeleteRecord(int r) override { return Log("DeleteRecord"), NvTimeSeriesMemTable::DeleteRecord(r); }
  int SetWholeColumn(int c, const double* v, int n) override {
    return Log("SetWholeColumn"), NvTimeSeriesMemTable::SetWholeColumn(c, v, n);
  }
  int GetColumn(int c, double f, double t, double* o, int n) override {
    return Log("GetColumn"), NvTimeSeriesMemTable::GetColumn(c, f, t, o, n);
  }
  int GetDates(double f, double t, double* o, int n) override {
    return Log("GetDates"), NvTimeSeriesMemTable::GetDates(f, t, o, n);
  }

 private:
  void Log(const char* name) { calls.push_back(name); }
};

TEST(MemTable, InnerCallsGoThroughTheVirtualSlots) {
  SlotSpy t;
  const double dates[] = {2, 1};
  // SetAllDates clears the rows first and then creates one record per date, each through its slot.
  t.SetAllDates(dates, 2);
  EXPECT_THAT(t.calls, ElementsAre("DeleteAllDates", "CreateRecord", "CreateRecord"));
  t.CreateColumn(0, "A");

  struct Case {
    std::function<void(SlotSpy&)> call;
    std::vector<std::string> slots;
  };
  double buf[2];
  const double values[] = {5, 6};
  // The cases run in order on one table: the row at date 1 must survive SetDates for the record
  // and value writes, and DeleteColumnByName runs last.
  const Case cases[] = {
      {[&](SlotSpy& s) { s.SetDates(1, 1.5, dates + 1, 1); }, {"DeleteDates", "CreateRecord"}},
      {[&](SlotSpy& s) { s.SetRecordByDate(1, values, 1); }, {"SetValue"}},
      {[&](SlotSpy& s) { s.SetValueByDate(1, 0, 3); }, {"SetValue"}},
      {[&](SlotSpy& s) { s.SetColumnByName("a", 0, 9, values, 2); }, {"SetWholeColumn"}},
      {[&](SlotSpy& s) { s.GetWholeColumnByName("a", buf, 2); }, {"GetColumn"}},
      {[&](SlotSpy& s) { s.GetAllDates(buf, 2); }, {"GetDates"}},
      {[&](SlotSpy& s) { s.DeleteRecordByDate(2); }, {"DeleteRecord"}},
      {[&](SlotSpy& s) { s.DeleteColumnByName("A"); }, {"DeleteColumn"}},
  };
  for (const Case& c : cases) {
    // Clearing before each case means only the calls made by that case are compared.
    t.calls.clear();
    c.call(t);
    EXPECT_THAT(t.calls, ElementsAreArray(c.slots));
  }
}

}  // namespace

namespace {

// Random edits against a plain map of rows: dates stay sorted and unique, and every column keeps
// its values on their dates through row and column insertions and removals.
TEST(MemTable, RandomEditsKeepRowsAndColumnsTogether) {
  // A fixed seed makes every run repeat the same edits.
  std::mt19937 random(12345);
  auto pick = [&](int n) { return static_cast<int>(random() % n); };
  NvTimeSeriesMemTable t;
  std::map<double, std::vector<double>> rows;
  int columns = 0;
  for (int step = 0; step < 3000; ++step) {
    // Dates fall on half steps from 0 to 29.5, so repeats and hits on existing rows are frequent.
    const double date = pick(60) / 2.0;
    switch (pick(6)) {
      case 0:
      case 1: {
        EXPECT_EQ(t.CreateRecord(date), rows.count(date) ? 0 : 1);
        // emplace leaves an existing row alone, just as CreateRecord refuses a date that exists.
        rows.emplace(date, std::vector<double>(columns, 0.0));
        break;
      }
      case 2:
        EXPECT_EQ(t.DeleteRecordByDate(date), rows.erase(date) ? 1 : 0);
        break;
      case 3: {
        const double to = date + pick(8);
        t.DeleteDates(date, to);
        // The model removes the half-open [date, to), which is what DeleteDates is expected to
        // remove; with to equal to date nothing goes.
        rows.erase(rows.lower_bound(date), rows.lower_bound(to));
        break;
      }
      case 4: {
        const int position = pick(columns + 1);
        // The model adds the column at the same position only when the table accepts it.
        if (t.CreateColumn(position, ("c" + std::to_string(step)).c_str())) {
          for (auto& [d, values] : rows) values.insert(values.begin() + position, 0.0);
          ++columns;
        }
        break;
      }
      case 5:
        // One time in three a column is removed; otherwise a value is written, but only when the
        // date is a row.
        if (columns > 0 && pick(3) == 0) {
          const int column = pick(columns);
          EXPECT_EQ(t.DeleteColumn(column), 1);
          for (auto& [d, values] : rows) values.erase(values.begin() + column);
          --columns;
        } else if (columns > 0 && rows.count(date)) {
          const int column = pick(columns);
          // The step number serves as the value, so values written at different steps differ.
          EXPECT_EQ(t.SetValueByDate(date, column, step), 1);
          rows[date][column] = step;
        }
        break;
    }
    // The model is compared after every step, and ASSERT stops at the first divergence; the map's
    // ascending order matches the table's sorted rows.
    ASSERT_EQ(t.NumRows(), static_cast<int>(rows.size())) << "step " << step;
    ASSERT_EQ(t.NumColumns(), columns);
    int row = 0;
    for (const auto& [d, values] : rows) {
      ASSERT_EQ(t.DateAt(row), d);
      for (int c = 0; c < columns; ++c) ASSERT_EQ(t.ValueAt(row, c), values[c]) << "step " << step;
      ++row;
    }
  }
}

}  // namespace
