/*
 * Exercises the series-table interface on a live database, once per back end. Each test builds its
 * own table through MakeTable, which creates the Date/Open/Close schema and fills it with one
 * block write, so Open is 10 times and Close 100 times each date. Expected vectors are traced
 * through the range rules, so a wrong RangeStart or RangeEnd, or a cache left stale after a write,
 * shows up as a wrong result. Table names come from the fixture, which drops them after each test.
 */
#include "drivers/framework/odbc/NvTimeSeriesColSet.h"
#include "drivers/framework/odbc/test/OdbcFrameFixture.h"

#include <cmath>
#include <limits>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

class RowSetTest : public OdbcFrameFixture {
 protected:
  // A series table with the given dates; Open = 10 * date, Close = 100 * date.
  void MakeTable(const std::string& prefix, const std::vector<double>& dates) {
    name_ = NewTableName(prefix);
    // Date is the primary key, so the server rejects a duplicate date; CreateRecord and
    // SetAllDates rely on that below.
    ASSERT_TRUE(connection_.ExecuteSQL("CREATE TABLE " + odbc::QuoteName(name_) +
                                       " (\"Date\" TIMESTAMP NOT NULL PRIMARY KEY, \"Open\" FLOAT(25), "
                                       "\"Close\" FLOAT(25))"));
    table_.SetName(name_.c_str());
    table_.SetConnection(&connection_);
    ASSERT_EQ(table_.Open(), 1);
    // The block is column-major, one column per listed name: dates {1, 2, 3} give {1, 2, 3, 10,
    // 20, 30, 100, 200, 300}, and nine elements over three names give three rows.
    std::vector<double> block;
    for (double d : dates) block.push_back(d);
    for (double d : dates) block.push_back(10 * d);
    for (double d : dates) block.push_back(100 * d);
    ASSERT_EQ(table_.SetData("Date,Open,Close", -1e5, 1e5, block.data(), int(block.size())), 1);
  }
  // Reads every date in row order; an empty table skips the call, since an empty vector's data
  // pointer may be null.
  std::vector<double> AllDates() {
    std::vector<double> dates(std::size_t(table_.NumRecords()));
    if (!dates.empty()) {
      EXPECT_EQ(table_.GetAllDates(dates.data(), int(dates.size())), 1);
    }
    return dates;
  }

  std::string name_;
  NvTimeSeriesColSet table_;
};

TEST_P(RowSetTest, RangesHoldTheRowsDatedWithinThem) {
  MakeTable("range", {1, 2, 3});
  // RangeStart takes the first row at or after 1.5 (date 2, row 1) and RangeEnd the last at or
  // before 2.5 (also row 1), so the range holds 1 - 1 + 1 = 1 row.
  EXPECT_EQ(table_.RangeStart(1.5), 1);
  EXPECT_EQ(table_.RangeEnd(2.5), 1);
  EXPECT_EQ(table_.NumRecordsInRange(1.5, 2.5), 1);
  EXPECT_EQ(table_.RangeStart(2), 1);
  EXPECT_EQ(table_.RangeEnd(2), 1);
  EXPECT_EQ(table_.NumRecordsInRange(-kInf, kInf), 3);
  EXPECT_EQ(table_.NumRecordsInRange(-1e308, 1e308), 3);
  // Here RangeStart is 0 and RangeEnd is -1, an empty range rather than a refusal; past the table
  // they are 3 and 2.
  EXPECT_EQ(table_.NumRecordsInRange(-5, 0.5), 0) << "a range before the table holds no row";
  EXPECT_EQ(table_.NumRecordsInRange(3.5, 9), 0);
  EXPECT_EQ(table_.NumRecordsInRange(3, 1), 0) << "refused";
  EXPECT_EQ(table_.NumRecordsInRange(std::nan(""), 3), 0) << "refused";
  // FindRecord matches exact dates only, so a date between rows gives -1.
  EXPECT_EQ(table_.FindRecord(2.5), -1);
  EXPECT_EQ(table_.FindRecord(3), 2);
  EXPECT_EQ(table_.FindRecord(0), -1);
  // Row 3 is past the last row, so its date reads as +infinity.
  EXPECT_EQ(table_.GetRecordDate(3), kInf);

  table_.DeleteRange(1.5, 2.5);
  EXPECT_EQ(AllDates(), (std::vector<double>{1, 3}));
}

TEST_P(RowSetTest, CachedValueColumnsFollowEveryKindOfWrite) {
  MakeTable("values", {1, 2, 3});
  // Filled with -1 first, so a value the read left untouched would show instead of a table value.
  auto close = [&] {
    std::vector<double> values(std::size_t(table_.NumRecords()), -1);
    if (!values.empty()) {
      EXPECT_EQ(table_.GetAllColumn("Close", values.data(), int(values.size())), 1);
    }
    return values;
  };
  EXPECT_EQ(close(), (std::vector<double>{100, 200, 300}));
  double part[2] = {0, 0};
  // Lower-case "open" still finds Open; the range from 1.5 to 3 holds rows 1 and 2, dated 2 and 3.
  ASSERT_EQ(table_.GetColumn("open", 1.5, 3, part, 2), 1) << "a sub-range from the same read";
  EXPECT_EQ(part[0], 20);
  EXPECT_EQ(part[1], 30);

  const double record[2] = {7, 8};
  // The record holds the value columns only, in order: Open becomes 7 and Close 8 for date 2.
  ASSERT_EQ(table_.SetRecordByDate(2, record, 2), 1);
  EXPECT_EQ(close(), (std::vector<double>{100, 8, 300}));
  ASSERT_EQ(table_.CreateRecord(4), 1);
  EXPECT_EQ(close(), (std::vector<double>{100, 8, 300, kInf}));
  ASSERT_EQ(table_.DeleteRecordByDate(1), 1);
  EXPECT_EQ(close(), (std::vector<double>{8, 300, kInf}));
  const double column[3] = {1, 2, 3};
  ASSERT_EQ(table_.SetAllColumn("Close", column, 3), 1);
  EXPECT_EQ(close(), (std::vector<double>{1, 2, 3}));
  const double dates[2] = {5, 6};
  ASSERT_EQ(table_.SetAllDates(dates, 2), 1);
  // Replacing the dates replaces the rows, so every value reads as +infinity afterwards.
  EXPECT_EQ(close(), (std::vector<double>{kInf, kInf}));
  // Position 3 is ignored; the column is appended after Open and Close.
  ASSERT_EQ(table_.CreateColumn(3, "Volume"), 1);
  EXPECT_EQ(table_.GetAllColumn("Volume", part, 2), 1);
  EXPECT_EQ(part[0], kInf);
  table_.DeleteAll();
  EXPECT_EQ(table_.NumRecords(), 0);
  // With no rows, a count of 0 asks for nothing and succeeds, while a count of 2 exceeds the empty
  // range and is refused.
  EXPECT_EQ(table_.GetColumn("Close", 0, 10, part, 0), 1) << "nothing to read";
  EXPECT_EQ(table_.GetColumn("Close", 0, 10, part, 2), 0) << "more than the range holds";
}

TEST_P(RowSetTest, CachedDatesFollowRecordChanges) {
  MakeTable("cache", {10, 20, 30});
  EXPECT_EQ(table_.FirstDate(), 10);
  // The new first date shows in FirstDate only if the write dropped the cached dates.
  ASSERT_EQ(table_.CreateRecord(5), 1);
  EXPECT_EQ(table_.FirstDate(), 5);
  EXPECT_EQ(table_.NumRecords(), 4);
  double values[2] = {1, 1};
  ASSERT_EQ(table_.GetRecordByDate(5, values, 2), 1);
  EXPECT_EQ(values[0], kInf) << "a new record's values are NULL, which reads as +infinity";
  EXPECT_EQ(table_.CreateRecord(5), 0) << "duplicate date";
  ASSERT_EQ(table_.DeleteRecordByDate(5), 1);
  ASSERT_EQ(table_.DeleteRecordByDate(10), 1);
  EXPECT_EQ(table_.FirstDate(), 20);
  EXPECT_EQ(table_.DeleteRecordByDate(10), 0);
  // The rows are now dated 20 and 30, so row 1 is the one dated 30.
  ASSERT_EQ(table_.DeleteRecord(1), 1);
  EXPECT_EQ(table_.LastDate(), 20);

  // With one unit a day, 0.3 / 86400 is 0.3 second, which the stored timestamp drops.
  ASSERT_EQ(table_.CreateRecord(25 + 0.3 / 86400), 1);
  EXPECT_EQ(table_.FindRecord(25), 1) << "dates are kept as the server stores them, to the second";
  // A second object reads the table with no cache, so a match shows the cached dates are what the
  // server stored rather than the value passed in.
  NvTimeSeriesColSet fresh;
  fresh.SetName(name_.c_str());
  fresh.SetConnection(&connection_);
  ASSERT_EQ(fresh.Open(), 1);
  const std::vector<double> cached = AllDates();
  std::vector<double> reread(cached.size());
  ASSERT_EQ(fresh.GetAllDates(reread.data(), int(reread.size())), 1);
  EXPECT_EQ(cached, reread);
}

TEST_P(RowSetTest, BlockReadsNameColumnsAnyCaseAndMissingOnesGiveNoValue) {
  MakeTable("block", {1, 2, 3});
  double block[9];
  // The absent Nope column still takes its three places in the block, each reading as +infinity.
  ASSERT_EQ(table_.GetData("Date,close,Nope", 1, 3, block, 9), 1);
  EXPECT_EQ(std::vector<double>(block, block + 9), (std::vector<double>{1, 2, 3, 100, 200, 300, kInf, kInf, kInf}));
  double all[9];
  ASSERT_EQ(table_.GetAllData("Date,close,Nope", all, 9), 1);
  EXPECT_EQ(std::vector<double>(all, all + 9), std::vector<double>(block, block + 9));

  double record[2] = {};
  // NumColumns counts Open and Close but not Date, so the record gets the row's two values.
  ASSERT_EQ(table_.GetRecord(1, record, table_.NumColumns()), 1);
  EXPECT_EQ(record[0], 20);
  EXPECT_EQ(record[1], 200);
}

TEST_P(RowSetTest, BlockWritesReplaceRangesOrUpdateRowsAndAddColumns) {
  MakeTable("write", {1, 2, 3, 4});
  // Date first: the rows of [2, 3] are replaced; the block row dated 9 lies outside and is not written.
  const double replace[] = {2.5, 9, 7, kInf, 77, 99};
  // Six elements over three names give two rows; Volume is not in the table yet and is added
  // before the write.
  ASSERT_EQ(table_.SetData("Date,Volume,Close", 2, 3, replace, 6), 1);
  EXPECT_EQ(AllDates(), (std::vector<double>{1, 2.5, 4}));
  ASSERT_EQ(table_.NumColumns(), 3) << "Volume was added";
  double volume[3];
  ASSERT_EQ(table_.GetAllColumn("Volume", volume, 3), 1);
  // The rows dated 1 and 4 lay outside the range and hold NULL in the new column; the row dated
  // 2.5 takes the block's 7.
  EXPECT_EQ(std::vector<double>(volume, volume + 3), (std::vector<double>{kInf, 7, kInf}));

  // Any other first column: the listed value columns of the range's rows are overwritten in date order;
  // the range from 2 starts at the row dated 2.5.
  const double update[] = {0, 0, 5, 6};
  // Four elements over two names give two rows; the values under Date2 are not written, and 5 and
  // 6 go to the rows dated 2.5 and 4.
  ASSERT_EQ(table_.SetData("Date2,Open", 2, 4, update, 4), 1);
  double open[3];
  ASSERT_EQ(table_.GetAllColumn("Open", open, 3), 1);
  EXPECT_EQ(std::vector<double>(open, open + 3), (std::vector<double>{10, 5, 6}));
}

TEST_P(RowSetTest, WholeColumnsPairValuesWithTheirDates) {
  // The rows are written in the order given, yet every read below returns them in date order.
  MakeTable("pair", {3, 1, 2});  // inserted out of date order
  const double values[] = {-1, kInf, -3};
  // Values pair with rows in date order: date 1 gets -1, date 2 NULL from +infinity, date 3 gets
  // -3.
  ASSERT_EQ(table_.SetAllColumn("Close", values, 3), 1);
  // Updating rows moves them in the heap of some back ends; reads still come in date order.
  double read[3];
  ASSERT_EQ(table_.GetColumn("Close", table_.FirstDate(), table_.LastDate(), read, 3), 1);
  EXPECT_EQ(std::vector<double>(read, read + 3), std::vector<double>(values, values + 3));
  ASSERT_EQ(table_.GetColumn("Close", 2, 3, read, 2), 1);
  EXPECT_EQ(read[0], kInf);
  EXPECT_EQ(read[1], -3);
  EXPECT_EQ(table_.GetColumn("Date", 1, 3, read, 3), 0) << "the date column is no value column";
  EXPECT_EQ(table_.GetAllColumn("Nope", read, 3), 0);
}

TEST_P(RowSetTest, DateRunsReplaceRowsAllOrNothing) {
  MakeTable("dates", {1, 2, 3, 4});
  const double inner[] = {2.2, 2.8, 5};
  // 5 lies outside [2, 3], so the whole call is refused and the rows stay as they were.
  EXPECT_EQ(table_.SetDates(2, 3, inner, 3), 0) << "a date outside the range";
  EXPECT_EQ(AllDates(), (std::vector<double>{1, 2, 3, 4}));
  // With count 2 only 2.2 and 2.8 are used; they replace the rows dated 2 and 3.
  ASSERT_EQ(table_.SetDates(2, 3, inner, 2), 1);
  EXPECT_EQ(AllDates(), (std::vector<double>{1, 2.2, 2.8, 4}));
  const double duplicates[] = {7, 8, 7};
  // The repeated 7 cannot be stored twice under the Date key, so the replacement fails and the old
  // rows stay.
  EXPECT_EQ(table_.SetAllDates(duplicates, 3), 0);
  EXPECT_EQ(AllDates(), (std::vector<double>{1, 2.2, 2.8, 4})) << "a failed replacement loses nothing";
  const double fresh[] = {7, 8};
  ASSERT_EQ(table_.SetAllDates(fresh, 2), 1);
  EXPECT_EQ(AllDates(), (std::vector<double>{7, 8}));
  double dates[3] = {0, 0, 0};
  // The range [7, 8] holds two rows, so a count of 3 is refused before anything is written.
  EXPECT_EQ(table_.GetDates(7, 8, dates, 3), 0) << "more dates asked than the range holds";
  EXPECT_EQ(dates[0], 0) << "and none given";
}

TEST_P(RowSetTest, ColumnsAndIndexesUseQuotedNames) {
  // The table name carries a quote and statement text; the table can be created, filled and used
  // only if every statement quotes it.
  MakeTable("x\"; DROP TABLE y; --", {1});
  // Position 0 is ignored; the new column comes after Open and Close, at value index 2.
  ASSERT_EQ(table_.CreateColumn(0, "we\"ird;name"), 1);
  EXPECT_EQ(table_.NumColumns(), 3);
  EXPECT_STREQ(table_.GetColumnName(2), "we\"ird;name");
  EXPECT_EQ(table_.GetColumnName(3), nullptr);
  ASSERT_EQ(table_.DeleteColumnByName("we\"ird;name"), 1);
  // Removing Open shifts Close to value index 0.
  ASSERT_EQ(table_.DeleteColumn(0), 1);
  EXPECT_STREQ(table_.GetColumnName(0), "Close");
  EXPECT_EQ(table_.IsTimeSeriesTable(), 1);

  const std::string index = table_.GetDateIndexName();
  EXPECT_EQ(index.rfind("Date_", 0), 0u);
  EXPECT_EQ(table_.CreateDateIndex(), 1);

  NvTimeSeriesColSet other;
  const std::string otherName = NewTableName("other");
  // A second table, created here with only a Date column, shows that the index name differs
  // between tables.
  ASSERT_TRUE(connection_.ExecuteSQL("CREATE TABLE " + odbc::QuoteName(otherName) + " (\"Date\" TIMESTAMP)"));
  other.SetName(otherName.c_str());
  other.SetConnection(&connection_);
  ASSERT_EQ(other.Open(), 1);
  EXPECT_NE(std::string(other.GetDateIndexName()), index);
  EXPECT_EQ(table_.GetDateIndexName(), index) << "built from the table's own name only";
}

TEST_P(RowSetTest, TextKeyedTablesAreNoSeries) {
  const std::string name = NewTableName("text");
  ASSERT_TRUE(connection_.ExecuteSQL("CREATE TABLE " + odbc::QuoteName(name) + " (\"RowName\" VARCHAR(255))"));
  table_.SetName(name.c_str());
  table_.SetConnection(&connection_);
  // The first column is text rather than a timestamp, so the table is no series and Open refuses
  // it.
  EXPECT_EQ(table_.IsTimeSeriesTable(), 0);
  EXPECT_EQ(table_.Open(), 0);
  // A name no table has also fails to open, and the closed table reports no rows and +infinity as
  // its first date.
  table_.SetName("no such table");
  EXPECT_EQ(table_.Open(), 0);
  EXPECT_EQ(table_.NumRecords(), 0);
  EXPECT_EQ(table_.FirstDate(), kInf);
}

// Every test runs on both back ends: the fixture opens PostgreSQL for "postgres" and a new SQLite
// file for any other value.
INSTANTIATE_TEST_SUITE_P(Backends, RowSetTest, testing::Values("postgres", "sqlite"));

}  // namespace
