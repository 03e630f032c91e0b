// Store files that another program changed through SQLite itself: rows without a date number,
// a field dropped from a table its definition still lists, and a zeroed page. The store reads
// what it can and refuses what it cannot read, never answering with an empty table.
#include "drivers/framework/dao/NvTimeSeriesDaoDB.h"
#include "drivers/framework/dao/test/CloseSeriesFile.h"

#include "tests/support/NvTestSupport.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr double kNo = std::numeric_limits<double>::infinity();
constexpr int kRecords = 3000;

class AlteredFileTest : public ::testing::Test {
 protected:
  // A series "IBM" of kRecords dates 40000, 40001, ... with Close = the record's number.
  void SetUp() override {
    path_ = (nvtest::TestFolder() / "altered.mdb").string();
    std::vector<double> block(2 * kRecords);
    for (int i = 0; i < kRecords; ++i) block[size_t(i)] = 40000 + i, block[size_t(kRecords + i)] = i;
    NvTimeSeriesDaoDB file;
    daotest::CreateCloseSeries(file, path_, block.data(), 2 * kRecords);
  }

  // Runs SQL on the file as another program would, straight through SQLite.
  void Alter(const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
  }

  // Where the table's first page lies in the file, in bytes, and the page size.
  std::pair<long, int> RootPage(const std::string& table) {
    sqlite3* db = nullptr;
    sqlite3_open(path_.c_str(), &db);
    sqlite3_stmt* query = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT rootpage, (SELECT page_size FROM pragma_page_size) FROM sqlite_master WHERE name = ?",
                       -1, &query, nullptr);
    sqlite3_bind_text(query, 1, table.c_str(), -1, SQLITE_TRANSIENT);
    std::pair<long, int> page{0, 0};
    if (sqlite3_step(query) == SQLITE_ROW) {
      page.second = sqlite3_column_int(query, 1);
      page.first = long(sqlite3_column_int(query, 0) - 1) * page.second;
    }
    sqlite3_finalize(query);
    sqlite3_close(db);
    return page;
  }

  // Zeroes the first page of a table or index of the file, as a failing disk leaves it.
  void ZeroFirstPageOf(const std::string& name) {
    const auto [offset, size] = RootPage(name);
    ASSERT_GT(size, 0);
    std::fstream file(path_, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(offset);
    const std::string zeros(size_t(size), '\0');
    file.write(zeros.data(), std::streamsize(zeros.size()));
  }

  void ExpectRefused() {
    NvTimeSeriesDaoTable* series = OpenSeries();
    EXPECT_EQ(series->Open(), 0);
    double dates[1];
    EXPECT_EQ(series->GetDates(kNo, kNo, dates, 1), 0);
    EXPECT_EQ(series->AddRecord(1), 0);
  }

  NvTimeSeriesDaoTable* OpenSeries() {
    file_.SetName(path_);
    EXPECT_EQ(file_.Open(), 1);
    return file_.Find("IBM");
  }

  std::string path_;
  NvTimeSeriesDaoDB file_;
};

TEST_F(AlteredFileTest, RecordsWithoutADateNumberAreSkipped) {
  Alter(R"(INSERT INTO "IBM"("Date", "Close") VALUES (NULL, -1), ('soon', -2))");
  NvTimeSeriesDaoTable* series = OpenSeries();
  ASSERT_EQ(series->Open(), 1);
  EXPECT_EQ(series->FirstDate(), 40000);
  EXPECT_EQ(series->LastDate(), 40000 + kRecords - 1);
  EXPECT_EQ(series->NumRecords(), kRecords);
  EXPECT_EQ(series->NumRecords(kNo, kNo), kRecords);
  EXPECT_EQ(series->GetRecordDate(0), 40000);
  EXPECT_EQ(series->GetRecordDate(kRecords), kNo);

  std::vector<double> dates(kRecords), closes(kRecords);
  ASSERT_EQ(series->GetDates(kNo, kNo, dates.data(), kRecords), 1);
  ASSERT_EQ(series->GetColumn("Close", kNo, kNo, closes.data(), kRecords), 1);
  EXPECT_EQ(dates.back(), 40000 + kRecords - 1);
  EXPECT_EQ(closes.front(), 0);
  EXPECT_EQ(closes.back(), kRecords - 1);
  // A read asking for more than the dated records does not run into the others.
  std::vector<double> more(kRecords + 2);
  EXPECT_EQ(series->GetColumn("Close", kNo, kNo, more.data(), kRecords + 2), 0);

  // Writes over the whole table touch the dated records only.
  ASSERT_EQ(series->DeleteAll(), 1);
  EXPECT_EQ(series->NumRecords(), 0);
  ASSERT_EQ(series->AddRecord(5), 1);
  EXPECT_EQ(series->NumRecords(), 1);
  EXPECT_EQ(series->FirstDate(), 5);
}

TEST_F(AlteredFileTest, ATableMissingAListedFieldIsRefused) {
  Alter(R"(ALTER TABLE "IBM" DROP COLUMN "Close")");
  NvTimeSeriesDaoTable* series = OpenSeries();
  EXPECT_EQ(series->Open(), 0);
  double close[1];
  EXPECT_EQ(series->GetColumn("Close", kNo, kNo, close, 1), 0);
  EXPECT_EQ(series->AddRecord(1), 0);
}

TEST_F(AlteredFileTest, ATableWithAZeroedPageIsRefused) {
  ZeroFirstPageOf("IBM");
  ExpectRefused();
}

TEST_F(AlteredFileTest, ATableWithAZeroedIndexPageIsRefused) {
  ZeroFirstPageOf("IBM.PrimaryKey");  // the date index, as SQLite names it in the file
  ExpectRefused();
}

}  // namespace
