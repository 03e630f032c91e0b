/*
 * Tests the file-driver table classes, the change-tracking memory table and the three-way merge.
 * Filled builds a loaded quote table with dates 1..3 and two columns, and Column reads one column
 * back over the cached date range. Make and RowsOf turn memory tables into (date, values) rows and
 * back, so merge results can be compared as plain vectors.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "drivers/framework/filetable/NvTableMerge.h"
#include "drivers/framework/filetable/NvVSeriesTable.h"
#include "drivers/metastock/NvTrackedMemTable.h"

namespace {

// Counts loads, so a test can tell that an answer came from the cache.
struct CountingTable : NvVQuoteTable {
  // Load is counted before it delegates, so a loads value of 0 shows that an answer came only from
  // the cached count and dates.
  int Load() override {
    ++loads;
    return NvVQuoteTable::Load();
  }
  int loads = 0;
};

// The column names exist before any data. The first CreateRecord loads the table, attaching an
// empty memory table with those columns, and every CreateRecord refreshes the cached count and
// range. SetColumn looks names up ignoring case, so "close" and "VOLUME" reach the columns.
NvVQuoteTable Filled() {
  NvVQuoteTable table;
  table.SetName("T");
  table.InsertColumnName(0, "Close");
  table.InsertColumnName(1, "Volume");
  for (double day : {1.0, 2.0, 3.0}) table.CreateRecord(day);
  const double close[] = {10, 11, 12}, volume[] = {100, 200, 300};
  table.SetColumn("close", 1, 3, close, 3);
  table.SetColumn("VOLUME", 1, 3, volume, 3);
  return table;
}

// The buffer is sized from the cached record count, and the range is the cached first to last
// date.
std::vector<double> Column(NvVSeriesTable& table, const char* name) {
  std::vector<double> values(std::size_t(table.RecordCount()));
  table.GetColumn(name, table.FirstDate(), table.LastDate(), values.data(), int(values.size()));
  return values;
}

TEST(NvVSeriesTable, ColumnNames) {
  NvVSeriesTable table;
  EXPECT_EQ(table.InsertColumnName(0, "High"), 1);
  EXPECT_EQ(table.InsertColumnName(1, "Close"), 1);
  // A position equal to the current count (here 2) appends. With three names, position 4 is one
  // past that and is rejected.
  EXPECT_EQ(table.InsertColumnName(2, "Volume"), 1);  // at the count: appends
  EXPECT_EQ(table.InsertColumnName(4, "OI"), 0);      // one past it
  EXPECT_EQ(table.InsertColumnName(-1, "OI"), 0);
  EXPECT_EQ(table.InsertColumnName(0, "HIGH"), 0);  // present, ignoring case
  EXPECT_EQ(table.FindColumn("close"), 1);
  EXPECT_EQ(table.FindColumn("Open"), -1);
  EXPECT_EQ(table.GetColumnName(3), nullptr);
  EXPECT_EQ(table.RemoveColumnName("open"), 0);
  // Loading first makes the removal delete the column from the attached data as well, leaving
  // "Close" at data column 0.
  ASSERT_EQ(table.Load(), 1);
  EXPECT_EQ(table.RemoveColumnName("HIGH"), 1);
  EXPECT_EQ(table.Data()->NumColumns(), 2);
  EXPECT_STREQ(table.Data()->GetColumnName(0), "Close");
}

TEST(NvVSeriesTable, RecordsRefreshTheCache) {
  NvVQuoteTable table = Filled();
  EXPECT_EQ(table.RecordCount(), 3);
  EXPECT_EQ(table.FirstDate(), 1.0);
  EXPECT_EQ(table.LastDate(), 3.0);
  // The range 1.5..3 covers dates 2 and 3, and because it is not exactly the cached range 1..3,
  // the rows are counted in the data.
  EXPECT_EQ(table.NumRecordsInRange(1.5, 3), 2);
  EXPECT_EQ(table.GetRecordIndex(2.0), 1);
  EXPECT_EQ(table.GetRecordDate(2), 3.0);
  EXPECT_TRUE(std::isinf(table.GetRecordDate(3)));
  double record[3] = {0, 0, -1};
  EXPECT_EQ(table.GetRecord(2.0, record, 3), 1);
  EXPECT_EQ(record[0], 11);
  EXPECT_EQ(record[1], 200);
  EXPECT_EQ(record[2], -1);  // at most the number of columns
  // DeleteRecord refreshes the cache, so the first date moves to 2. A second delete of date 1
  // finds index -1 and fails.
  EXPECT_EQ(table.DeleteRecord(1.0), 1);
  EXPECT_EQ(table.FirstDate(), 2.0);
  EXPECT_EQ(table.DeleteRecord(1.0), 0);
  EXPECT_EQ(table.DeleteRecord(2.0) + table.DeleteRecord(3.0), 2);
  EXPECT_EQ(table.RecordCount(), 0);
  // Refresh gives an empty table infinity as both its first and last date.
  EXPECT_TRUE(std::isinf(table.FirstDate()) && std::isinf(table.LastDate()));
}

TEST(NvVSeriesTable, CachedRangeAnswersWithoutLoading) {
  CountingTable table;
  // Assign copies the cached count and range along with the data, and Unload frees only the data.
  // (1, 3) matches the cached range exactly, so it is answered without loading. (1, 2) forces
  // Load, which attaches an empty table, so zero rows are found even though the cache still says
  // three.
  table.NvVSeriesTable::Assign(Filled());
  table.Unload();
  EXPECT_EQ(table.NumRecordsInRange(1, 3), 3);
  EXPECT_EQ(table.loads, 0);
  EXPECT_EQ(table.NumRecordsInRange(1, 2), 0);  // unloaded here, so loading finds no rows
  EXPECT_EQ(table.loads, 1);
}

// The stale column of copy is replaced, and the symbol comes across because both tables are
// comment tables. Unloading source afterwards shows that copy owns separate data.
TEST(NvVSeriesTable, AssignCopiesDeeply) {
  NvVQuoteTable source = Filled();
  source.SetSymbol("SYM");
  NvVQuoteTable copy;
  copy.InsertColumnName(0, "Stale");
  copy.Assign(source);
  source.Unload();
  EXPECT_EQ(copy.Name(), "T");
  EXPECT_STREQ(copy.GetSymbol(), "SYM");
  EXPECT_EQ(copy.ColumnNames(), (std::vector<std::string>{"Close", "Volume"}));
  EXPECT_EQ(Column(copy, "Close"), (std::vector<double>{10, 11, 12}));
  EXPECT_EQ(Column(copy, "Volume"), (std::vector<double>{100, 200, 300}));

  // The copy constructor also goes through Assign, so constructed keeps its values after copy is
  // unloaded.
  NvVQuoteTable constructed(copy);  // vectors of tables copy this way
  copy.Unload();
  EXPECT_EQ(Column(constructed, "Close"), (std::vector<double>{10, 11, 12}));
}

// Comment names are kept in a std::map, so they are listed as "File", "Frame", "Symbol" whatever
// order they were added in. Lookups are case-sensitive, a SetComment on an unknown name adds
// nothing, and a freshly added comment has empty text.
TEST(NvVCommentTable, Comments) {
  NvVCommentTable table;
  for (const char* name : {"Symbol", "Frame", "File"}) table.AddComment(name);
  EXPECT_STREQ(table.GetCommentName(0), "File");
  EXPECT_STREQ(table.GetCommentName(1), "Frame");
  EXPECT_STREQ(table.GetCommentName(2), "Symbol");
  EXPECT_EQ(table.GetCommentName(3), nullptr);
  EXPECT_FALSE(table.HasComment("symbol"));
  EXPECT_EQ(table.SetComment("Missing", "x"), 0);
  EXPECT_EQ(table.GetComment("Missing"), nullptr);
  EXPECT_EQ(table.NumComments(), 3);
  EXPECT_STREQ(table.GetComment("File"), "");

  EXPECT_EQ(table.SetCommentAt(2, "ABC"), 1);
  EXPECT_STREQ(table.GetComment("Symbol"), "ABC");
  EXPECT_EQ(table.GetCommentChar("Symbol"), 'A');
  // Code 0 writes the terminator as the first byte, so the text becomes empty.
  table.SetCommentChar("Frame", 5);
  EXPECT_EQ(table.GetCommentChar("Frame"), 5);
  table.SetCommentChar("Frame", 0);
  EXPECT_STREQ(table.GetComment("Frame"), "");
  // The real is written in fixed notation with six decimals. The empty "Frame" text read below
  // does not parse, so it yields 0.0.
  table.SetCommentReal("File", 93000.0f);
  EXPECT_STREQ(table.GetComment("File"), "93000.000000");
  EXPECT_EQ(table.GetCommentReal("File"), 93000.0);
  table.SetCommentInt("File", -3);
  EXPECT_STREQ(table.GetComment("File"), "-3");
  EXPECT_EQ(table.GetCommentReal("Frame"), 0.0);
}

// Each write runs on a fresh two-row table whose flag has just been cleared. The whole-column read
// before it checks that reading alone leaves the table unmarked.
TEST(NvTrackedMemTable, WritingOperationsMarkTheTable) {
  using Write = void (*)(NvTrackedMemTable&);
  const Write writes[] = {
      [](NvTrackedMemTable& t) { t.SetValueByDate(2, 0, 9); },
      [](NvTrackedMemTable& t) { t.DeleteRecordByDate(2); },
      [](NvTrackedMemTable& t) { t.DeleteColumnByName("v"); },
      [](NvTrackedMemTable& t) { t.SetWholeColumnByName("v", nullptr, 0); },
      [](NvTrackedMemTable& t) { t.SetRecordByDate(7, nullptr, 0); },  // fails, still marks
      [](NvTrackedMemTable& t) { t.CreateColumn(0, "w"); },
      [](NvTrackedMemTable& t) { t.DeleteAllDates(); },
  };
  for (const auto& write : writes) {
    NvTrackedMemTable table;
    table.CreateColumn(0, "v");
    table.CreateRecord(1);
    table.CreateRecord(2);
    table.SetChanged(false);
    double out[2];
    table.GetWholeColumn(0, out, 2);
    EXPECT_FALSE(table.IsChanged());
    write(table);
    EXPECT_TRUE(table.IsChanged());
  }
}

// KeepOriginal makes the table snapshot its content at the first change after the flag is cleared,
// and not earlier. The snapshot holds one row whose cell is 0 (the new column's initial value), so
// SetValue and the later CreateRecord(2) do not alter it. Clearing the flag again drops it.
TEST(NvTrackedMemTable, KeepsTheContentBeforeItsFirstChange) {
  NvTrackedMemTable table;
  table.KeepOriginal();
  table.CreateColumn(0, "v");
  table.CreateRecord(1);
  table.SetChanged(false);
  EXPECT_EQ(table.Original(), nullptr);
  table.SetValue(0, 0, 5);
  table.CreateRecord(2);
  ASSERT_NE(table.Original(), nullptr);
  EXPECT_EQ(table.Original()->NumRows(), 1);
  EXPECT_EQ(table.Original()->ValueAt(0, 0), 0.0);
  table.SetChanged(false);
  EXPECT_EQ(table.Original(), nullptr);
}

// A table as text: columns, then date:values per row.
using Rows = std::vector<std::pair<double, std::vector<double>>>;
// Columns are appended in order. Each row is then created by date and filled at the index FindDate
// gives for it.
NvTimeSeriesMemTable Make(const std::vector<std::string>& columns, const Rows& rows) {
  NvTimeSeriesMemTable table;
  for (const auto& column : columns) table.CreateColumn(table.NumColumns(), column.c_str());
  for (const auto& [date, values] : rows) {
    table.CreateRecord(date);
    table.SetRecord(table.FindDate(date), values.data(), int(values.size()));
  }
  return table;
}
Rows RowsOf(const NvTimeSeriesMemTable& table) {
  Rows rows;
  for (int r = 0; r < table.NumRows(); ++r) {
    std::vector<double> values(std::size_t(table.NumColumns()));
    table.GetRecord(r, values.data(), table.NumColumns());
    rows.emplace_back(table.DateAt(r), values);
  }
  return rows;
}

// Base holds dates 1, 2, 3 with Close values 10, 20, 30. Each case merges mine into theirs. The
// accepted cases keep changes from both sides, such as 11 from mine and 22 from theirs in the
// first. The refused ones are a cell changed to 21 against 22, row 3 deleted in mine but changed
// to 33 in theirs, and date 4 added on both sides with 41 against 42.
TEST(MergeTableChanges, TakesBothSidesChangesAndRefusesConflicts) {
  const std::vector<std::string> close = {"Close"}, openClose = {"Open", "Close"};
  const Rows base = {{1, {10}}, {2, {20}}, {3, {30}}};
  const struct {
    const char* what;
    std::vector<std::string> mineColumns;
    Rows mine, theirs;
    bool merges;
    Rows result;
  } cases[] = {
      {"rows added and other cells changed on both sides",
       close,
       {{1, {11}}, {2, {20}}, {3, {30}}, {4, {40}}, {6, {60}}},
       {{1, {10}}, {2, {22}}, {3, {30}}, {5, {50}}, {6, {60}}},
       true,
       {{1, {11}}, {2, {22}}, {3, {30}}, {4, {40}}, {5, {50}}, {6, {60}}}},
      {"a row deleted here, left alone there",
       close,
       {{1, {10}}, {2, {20}}},
       {{1, {10}}, {2, {20}}, {3, {30}}, {7, {70}}},
       true,
       {{1, {10}}, {2, {20}}, {7, {70}}}},
      {"a column added here, a row there",
       openClose,
       {{1, {1, 10}}, {2, {2, 20}}, {3, {3, 30}}},
       {{1, {10}}, {2, {20}}, {3, {30}}, {4, {40}}},
       true,
       {{1, {1, 10}}, {2, {2, 20}}, {3, {3, 30}}, {4, {0, 40}}}},  // as a new column's cells start
      {"one cell changed differently",
       close,
       {{1, {10}}, {2, {21}}, {3, {30}}},
       {{1, {10}}, {2, {22}}, {3, {30}}},
       false,
       {}},
      {"a row deleted here, changed there",
       close,
       {{1, {10}}, {2, {20}}},
       {{1, {10}}, {2, {20}}, {3, {33}}},
       false,
       {}},
      {"one new date with other values",
       close,
       {{1, {10}}, {2, {20}}, {3, {30}}, {4, {41}}},
       {{1, {10}}, {2, {20}}, {3, {30}}, {4, {42}}},
       false,
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const NvTimeSeriesMemTable before = Make(close, base), mine = Make(c.mineColumns, c.mine);
    NvTimeSeriesMemTable theirs = Make(close, c.theirs);
    ASSERT_EQ(MergeTableChanges(before, mine, theirs), c.merges);
    // After a refused merge, theirs may be partly changed, so its content is not checked.
    if (!c.merges) continue;
    EXPECT_EQ(RowsOf(theirs), c.result);
    EXPECT_STREQ(theirs.GetColumnName(0), c.mineColumns[0].c_str());
  }
}

}  // namespace
