// Reads and writes of one series on a real file: snapping of read ranges, the column-major block,
// the write forms, and the mended writes that touch only records within their range and undo a
// failed multi-row write.
#include "drivers/framework/dao/NvTimeSeriesDaoDB.h"
#include "platform/dao/DaoTableDef.h"

#include "tests/support/NvTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace {

// Plus infinity is the store's missing date and value; passed as a range bound it means no limit
// on that side, and a null value reads back as it.
constexpr double kNo = std::numeric_limits<double>::infinity();

// One row of the fixture's three fields, compared field by field so that EXPECT_EQ on vectors of
// them checks the whole table at once.
struct Record {
  double date, open, close;
  friend bool operator==(const Record&, const Record&) = default;
};

// gtest prints Records in failure messages through this.
std::ostream& operator<<(std::ostream& out, const Record& r) {
  return out << "{" << r.date << "," << r.open << "," << r.close << "}";
}

// Each test starts with a new file holding one open series "MSFT" with value columns Open and
// Close and no records; series_ points to an object that file_ gives out, so it is used only while
// file_ lives.
class SeriesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    file_.SetName((nvtest::TestFolder() / "series.mdb").string());
    // The file must be open before the series can be created, found and opened, and AddColumn
    // needs the table to exist; an ASSERT failing here stops the test before its body runs.
    ASSERT_EQ(file_.Open(), 1);
    ASSERT_EQ(file_.CreateSeries("MSFT"), 1);
    series_ = file_.Find("MSFT");
    ASSERT_TRUE(series_);
    ASSERT_EQ(series_->Open(), 1);
    ASSERT_EQ(series_->AddColumn("Open"), 1);
    ASSERT_EQ(series_->AddColumn("Close"), 1);
  }

  // Dates 10, 20, 30, 40: a gap between each; Open = date + 0.5, Close = date + 0.25.
  void Fill(std::vector<double> dates = {10, 20, 30, 40}) {
    for (double d : dates) {
      ASSERT_EQ(series_->AddRecord(d), 1);
      ASSERT_EQ(series_->SetValue(d, "Open", d + 0.5), 1);
      // The lower-case "close" still reaches the Close column because column names compare without
      // case.
      ASSERT_EQ(series_->SetValue(d, "close", d + 0.25), 1);
    }
  }

  // Reads every record through one GetData call. The block is column-major, so with n = 4 the
  // dates sit at 0..3, Open at 4..7 and Close at 8..11, and record i is {block[i], block[i + n],
  // block[i + 2n]}.
  std::vector<Record> Records() {
    const int n = series_->NumRecords();
    std::vector<double> block(std::size_t(n) * 3);
    // GetData is skipped on an empty table, where a read answers 0 (see EmptySeries) and would
    // fail the test.
    if (n > 0) {
      EXPECT_EQ(series_->GetData("Date,Open,Close", kNo, kNo, block.data(), n * 3), 1);
    }
    std::vector<Record> records;
    for (int i = 0; i < n; ++i) records.push_back({block[i], block[i + n], block[i + 2 * n]});
    return records;
  }

  // The records that Fill writes for these dates, built without touching the file.
  static std::vector<Record> Filled(std::vector<double> dates) {
    std::vector<Record> records;
    for (double d : dates) records.push_back({d, d + 0.5, d + 0.25});
    return records;
  }

  NvTimeSeriesDaoDB file_;
  NvTimeSeriesDaoTable* series_ = nullptr;
};

// The column count leaves out "Date", so two value columns give 2, and GetColumnName counts from
// 0: index 1 is Close and index 2 is past the end.
TEST_F(SeriesTest, EmptySeries) {
  EXPECT_EQ(series_->FirstDate(), kNo);
  EXPECT_EQ(series_->LastDate(), kNo);
  double dates[2] = {-1, -1};
  EXPECT_EQ(series_->GetDates(kNo, kNo, dates, 2), 0);
  EXPECT_EQ(series_->NumRecords(), 0);
  EXPECT_EQ(series_->NumRecords(kNo, kNo), 0);
  EXPECT_EQ(series_->GetRecordDate(0), kNo);
  EXPECT_EQ(series_->NumColumns(), 2);
  EXPECT_EQ(series_->GetColumnName(1), "Close");
  EXPECT_EQ(series_->GetColumnName(2), std::nullopt);
}

// Worked cases against records 10, 20, 30, 40: 50..60 snaps both bounds onto 40 and reads one
// record, 1..5 snaps onto 10, and 22..28 lies inside a gap, so it reads nothing but still answers
// 1.
TEST_F(SeriesTest, ReadRangesSnapToRecords) {
  Fill();
  struct Case {
    double from, to;
    std::vector<double> dates;
  } cases[] = {{kNo, kNo, {10, 20, 30, 40}},
               {50, 60, {40}},
               {1, 5, {10}},
               {22, 28, {}},
               {15, 35, {20, 30}},
               {20, 20, {20}},
               {kNo, 25, {10, 20}},
               {25, kNo, {30, 40}},
               {10, 40, {10, 20, 30, 40}},
               {-1e6, 1e6, {10, 20, 30, 40}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + ".." + std::to_string(c.to));
    // The buffers start at -1 so that any position the read did not write still shows -1.
    std::vector<double> dates(6, -1), closes(6, -1);
    ASSERT_EQ(series_->GetDates(c.from, c.to, dates.data(), 6), 1);
    // The count passed is exactly the expected count, because over the whole table a count above
    // the number of records fails (checked below).
    ASSERT_EQ(series_->GetColumn("Close", c.from, c.to, closes.data(), int(c.dates.size())), 1);
    EXPECT_EQ(series_->NumRecords(c.from, c.to), int(c.dates.size()));
    for (std::size_t i = 0; i < 6; ++i) {
      EXPECT_EQ(dates[i], i < c.dates.size() ? c.dates[i] : -1) << i;
      if (i < c.dates.size()) {
        EXPECT_EQ(closes[i], c.dates[i] + 0.25);
      }
    }
  }
  EXPECT_EQ(series_->GetRecordDate(2), 30);
  EXPECT_EQ(series_->GetRecordDate(4), kNo);
  // The whole table's count must not exceed the records.
  std::vector<double> values(5);
  // Five values are asked for while the table holds four records.
  EXPECT_EQ(series_->GetColumn("Close", kNo, kNo, values.data(), 5), 0);
  EXPECT_EQ(series_->GetColumn("Nope", kNo, kNo, values.data(), 1), 0);
}

TEST_F(SeriesTest, GetDataIsColumnMajorAndStopsAtCount) {
  Fill();
  std::vector<double> block(6, -1);
  // Range 15..35 holds 20 and 30; the columns come in listed order, so the block is Open's two
  // values, then Close's, then the dates.
  ASSERT_EQ(series_->GetData("Open,Close,Date", 15, 35, block.data(), 6), 1);
  EXPECT_EQ(block, (std::vector<double>{20.5, 30.5, 20.25, 30.25, 20, 30}));
  std::vector<double> shortBlock(6, -1);
  // With count 3 only the first three positions are written: Open's two values and Close's first.
  ASSERT_EQ(series_->GetData("Open,Close,Date", 15, 35, shortBlock.data(), 3), 1);
  EXPECT_EQ(shortBlock, (std::vector<double>{20.5, 30.5, 20.25, -1, -1, -1}));
  EXPECT_EQ(series_->GetData("", kNo, kNo, block.data(), 6), 0);
}

TEST_F(SeriesTest, RecordsByExactDate) {
  Fill();
  double values[3] = {-1, -1, -1};
  EXPECT_EQ(series_->GetRecord(25, values, 2), 0);
  ASSERT_EQ(series_->GetRecord(20, values, 2), 1);
  EXPECT_EQ(values[0], 20.5);
  EXPECT_EQ(values[1], 20.25);
  values[0] = values[1] = -1;
  // Only two value columns exist; the check after it shows that the existing columns were still
  // written before the call answered 0.
  EXPECT_EQ(series_->GetRecord(30, values, 3), 0);  // one column too many
  EXPECT_EQ(values[1], 30.25);
  EXPECT_EQ(series_->AddRecord(20), 0);
  EXPECT_EQ(series_->AddRecord(std::nan("")), 0);
  EXPECT_EQ(series_->AddRecord(kNo), 0);
  // The +infinity value is stored as missing.
  const double record[2] = {7, kNo};
  ASSERT_EQ(series_->SetRecord(30, record, 2), 1);
  EXPECT_EQ(series_->SetRecord(31, record, 2), 0);
  ASSERT_EQ(series_->DeleteRecord(10), 1);
  EXPECT_EQ(series_->DeleteRecord(10), 0);
  std::vector<Record> expected = Filled({20, 30, 40});
  expected[1].open = 7;
  expected[1].close = kNo;  // the missing value reads back as missing
  EXPECT_EQ(Records(), expected);
}

TEST_F(SeriesTest, SetDataReplacesWithDateFirstAndOverwritesWithout) {
  Fill();
  const double rows[] = {5, 6, 7, /*Open*/ 1, 2, 3, /*Volume*/ 100, 200, 300};
  // Over the whole table with "Date" first, the three rows replace all four records; Close is not
  // listed and so is missing in each new record, and Volume is created.
  ASSERT_EQ(series_->SetData("Date,Open,Volume", kNo, kNo, rows, 9), 1);
  EXPECT_EQ(series_->NumColumns(), 3);  // Volume was created
  EXPECT_EQ(Records(), (std::vector<Record>{{5, 1, kNo}, {6, 2, kNo}, {7, 3, kNo}}));
  const double over[] = {9, 8, /*Volume*/ 1, 2};
  // Without "Date", row i overwrites record i in date order: dates 5 and 6 get Open 9 and 8, and 7
  // keeps 3.
  ASSERT_EQ(series_->SetData("Open,Volume", kNo, kNo, over, 4), 1);
  EXPECT_EQ(Records(), (std::vector<Record>{{5, 9, kNo}, {6, 8, kNo}, {7, 3, kNo}}));
  double volumes[3];
  ASSERT_EQ(series_->GetColumn("Volume", kNo, kNo, volumes, 3), 1);
  EXPECT_EQ(volumes[1], 2);
  EXPECT_EQ(volumes[2], 300);
  // More rows than records in update mode fails and writes nothing.
  const double tooMany[] = {1, 1, 1, 1};
  // Four rows against three records.
  EXPECT_EQ(series_->SetData("Open", kNo, kNo, tooMany, 4), 0);
  EXPECT_EQ(Records(), (std::vector<Record>{{5, 9, kNo}, {6, 8, kNo}, {7, 3, kNo}}));
}

// Mended: a sub-range with "Date" first replaces the range's records with the block's rows dated
// within it (it used to delete them and write nothing), and its neighbours stay.
TEST_F(SeriesTest, SetDataOverASubRangeReplacesOnlyThatRange) {
  Fill();
  const double rows[] = {18, 22, 35, 41, /*Open*/ 1, 2, 3, 4};
  // Rows 18, 22 and 35 lie within 15..35 and replace records 20 and 30; row 41 lies outside and is
  // dropped, and 10 and 40 stay as they were.
  ASSERT_EQ(series_->SetData("Date,Open", 15, 35, rows, 8), 1);
  std::vector<Record> expected = {{10, 10.5, 10.25}, {18, 1, kNo}, {22, 2, kNo}, {35, 3, kNo}, {40, 40.5, 40.25}};
  EXPECT_EQ(Records(), expected);
  // Update mode over a sub-range walks the range's records only.
  const double opens[] = {7, 8, 9, 10};
  // The range 20..36 holds only 22 and 35 (18 is before it), so only 7 and 8 are written; leftover
  // values are no failure over a sub-range.
  ASSERT_EQ(series_->SetData("Open", 20, 36, opens, 4), 1);
  expected[2].open = 7;
  expected[3].open = 8;
  EXPECT_EQ(Records(), expected);
}

// Mended: bounds after the last record or before the first used to snap onto it, so writes there
// deleted or overwrote that record.
TEST_F(SeriesTest, WritesBeyondTheTableLeaveItsEndsAlone) {
  Fill();
  const double dates[] = {50, 60};
  const double value[] = {99};
  const double rows[] = {55, 1};
  struct Case {
    const char* what;
    std::function<int()> write;
    std::vector<Record> added;
  } cases[] = {
      {"SetDates after the end", [&] { return series_->SetDates(45, 70, dates, 2); }, {{50, kNo, kNo}, {60, kNo, kNo}}},
      {"DeleteRange after the end", [&] { return series_->DeleteRange(45, 70); }, {}},
      {"DeleteRange before the start", [&] { return series_->DeleteRange(1, 5); }, {}},
      {"SetColumn after the end", [&] { return series_->SetColumn("Close", 45, 70, value, 1); }, {}},
      {"SetColumn before the start", [&] { return series_->SetColumn("Close", 1, 5, value, 1); }, {}},
      {"SetData after the end", [&] { return series_->SetData("Date,Open", 45, 70, rows, 2); }, {{55, 1, kNo}}},
      {"a range inside a gap", [&] { return series_->SetColumn("Close", 22, 28, value, 1); }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts again from the same four records.
    ASSERT_EQ(series_->DeleteAll(), 1);
    Fill();
    EXPECT_EQ(c.write(), 1);  // an empty range still answers 1
    std::vector<Record> expected = Filled({10, 20, 30, 40});
    expected.insert(expected.end(), c.added.begin(), c.added.end());
    EXPECT_EQ(Records(), expected);
  }
}

// Mended: a missing bound is no limit on its side, for deleting and inserting alike.
TEST_F(SeriesTest, SetDatesWithAMissingBound) {
  Fill();
  const double dates[] = {5, 15, 25, 45};
  // With no lower bound the range covers 10 and 20, which are deleted, and the dates up to 25 (5,
  // 15, 25) are inserted; 45 lies outside it.
  ASSERT_EQ(series_->SetDates(kNo, 25, dates, 4), 1);
  std::vector<Record> expected = {{5, kNo, kNo}, {15, kNo, kNo}, {25, kNo, kNo}, {30, 30.5, 30.25}, {40, 40.5, 40.25}};
  EXPECT_EQ(Records(), expected);
  // Now the range 35.. covers only 40, which gives way to 45.
  ASSERT_EQ(series_->SetDates(35, kNo, dates, 4), 1);
  expected.back() = {45, kNo, kNo};
  EXPECT_EQ(Records(), expected);
}

// Mended: each multi-row write is one transaction; a failure undoes it whole and answers 0.
TEST_F(SeriesTest, FailedMultiRowWritesChangeNothing) {
  Fill();
  const double twice[] = {12, 12};
  const double rows[] = {12, 12, /*Open*/ 1, 2};
  const double values[] = {1, 2, 3, 4, 5};
  const double nan[] = {std::nan("")};
  struct Case {
    const char* what;
    std::function<int()> write;
  } cases[] = {
      {"SetDates with a date twice", [&] { return series_->SetDates(kNo, kNo, twice, 2); }},
      {"SetData with a date twice", [&] { return series_->SetData("Date,Open", 11, 35, rows, 4); }},
      {"SetData with a date twice and a new column", [&] { return series_->SetData("Date,Fresh", kNo, kNo, rows, 4); }},
      {"SetColumn with more values than records", [&] { return series_->SetColumn("Open", kNo, kNo, values, 5); }},
      {"SetDates with a NaN date", [&] { return series_->SetDates(kNo, kNo, nan, 1); }},
      {"SetData with a NaN date", [&] { return series_->SetData("Date", kNo, kNo, nan, 1); }},
      {"DeleteRange with a NaN bound", [&] { return series_->DeleteRange(std::nan(""), 20); }},
      {"SetValue of a missing column", [&] { return series_->SetValue(10, "Nope", 1); }},
      {"SetColumn of a missing column", [&] { return series_->SetColumn("Nope", 15, 35, values, 1); }},
      {"SetData update of a missing column", [&] { return series_->SetData("Nope", kNo, kNo, values, 1); }},
      {"ReplaceData with a date twice", [&] { return series_->ReplaceData("Date,Volume", rows, 4); }},
      {"ReplaceData without the dates first", [&] { return series_->ReplaceData("Open,Date", rows, 4); }},
      {"ReplaceData with a column twice", [&] { return series_->ReplaceData("Date,Open,OPEN", values, 3); }},
  };
  // Each failing write must leave the records and the column count as they were: the repeated date
  // 12 breaks the unique date index, and the second SetData case checks that the new column Fresh
  // was undone too.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.write(), 0);
    EXPECT_EQ(Records(), Filled({10, 20, 30, 40}));
    EXPECT_EQ(series_->NumColumns(), 2);
  }
  // A closed series refuses writes rather than opening itself.
  series_->Close();
  EXPECT_EQ(series_->SetValue(10, "Open", 1), 0);
  EXPECT_EQ(series_->SetColumn("Open", 15, 35, values, 1), 0);
  EXPECT_EQ(series_->AddRecord(50), 0);
}

// Value-column names by index from 0; "?" marks a name that could not be read.
std::vector<std::string> Columns(NvTimeSeriesDaoTable& series) {
  std::vector<std::string> names;
  for (int i = 0; i < series.NumColumns(); ++i) names.push_back(series.GetColumnName(i).value_or("?"));
  return names;
}

// The table ends with the listed columns in their order and spelling, and the block's rows, also
// as another program opening the file reads it; a column the table cannot drop (another program
// indexed it) fails the whole replacement, records and columns alike.
TEST_F(SeriesTest, ReplaceDataLeavesExactlyTheBlockOrNothing) {
  const double first[] = {5, /*Open*/ 1, /*Close*/ 2, /*High*/ 3};
  // On the empty table, High is added and Open and Close are kept in that order.
  ASSERT_EQ(series_->ReplaceData("Date,Open,Close,High", first, 4), 1) << "an empty table";
  EXPECT_EQ(Columns(*series_), (std::vector<std::string>{"Open", "Close", "High"}));
  EXPECT_EQ(Records(), (std::vector<Record>{{5, 1, 2}}));
  const double block[] = {15, 25, /*close*/ 1, 2, /*Volume*/ 100, kNo};
  // "close" takes over the spelling of Close, Open and High are dropped, and Volume is created;
  // its second value is missing.
  ASSERT_EQ(series_->ReplaceData("Date,close,Volume", block, 6), 1);
  EXPECT_TRUE(series_->IsOpen());
  // A second file object opens the same file, so the check is on what was stored rather than on
  // series_'s own cursor.
  NvTimeSeriesDaoDB other;
  other.SetName(file_.Name());
  ASSERT_EQ(other.Open(), 1);
  NvTimeSeriesDaoTable& seen = *other.Find("MSFT");
  ASSERT_EQ(seen.Open(), 1);
  EXPECT_EQ(Columns(seen), (std::vector<std::string>{"close", "Volume"}));
  std::vector<double> read(6, -1);
  ASSERT_EQ(seen.GetData("Date,close,Volume", kNo, kNo, read.data(), 6), 1);
  EXPECT_EQ(read, std::vector<double>(std::begin(block), std::end(block)));
  seen.Close();

  // An index on Volume, added through the table definition while the series is closed, keeps
  // Volume from being dropped, so ReplaceData("Date,Open") fails and the columns and records
  // before it remain.
  series_->Close();
  dao::TableDef def(file_.Database());
  def.Open("MSFT");
  def.CreateIndex({"ByVolume", {{"Volume"}}, false, false, false, false, false});
  def.Close();
  ASSERT_EQ(series_->Open(), 1);
  const double other_block[] = {30, 7};
  EXPECT_EQ(series_->ReplaceData("Date,Open", other_block, 2), 0);
  EXPECT_TRUE(series_->IsOpen());
  EXPECT_EQ(Columns(*series_), (std::vector<std::string>{"close", "Volume"}));
  ASSERT_EQ(series_->GetData("Date,close,Volume", kNo, kNo, read.data(), 6), 1);
  EXPECT_EQ(read, std::vector<double>(std::begin(block), std::end(block)));
}

TEST_F(SeriesTest, ColumnsAddAndDeleteAroundAnOpenSeries) {
  Fill({10});
  EXPECT_EQ(series_->AddColumn("Open"), 0);
  EXPECT_EQ(series_->AddColumn("OPEN"), 0);  // names compare without case
  EXPECT_TRUE(series_->IsOpen());
  // Deleting a column closes and reopens the open series, as the IsOpen check after it shows.
  ASSERT_EQ(series_->DeleteColumn("Open"), 1);
  EXPECT_TRUE(series_->IsOpen());
  EXPECT_EQ(series_->NumColumns(), 1);
  EXPECT_EQ(series_->DeleteColumn("Open"), 0);
  double close = 0;
  // Close's value survives the deletion of Open.
  ASSERT_EQ(series_->GetColumn("Close", kNo, kNo, &close, 1), 1);
  EXPECT_EQ(close, 10.25);
  series_->Close();
  EXPECT_EQ(series_->AddColumn("High"), 1);  // a closed series stays closed
  EXPECT_FALSE(series_->IsOpen());
  EXPECT_EQ(series_->NumColumns(), 2);        // read from the definition
  EXPECT_EQ(series_->NumRecords(15, 16), 1);  // a closed series counts the whole table
}

}  // namespace
