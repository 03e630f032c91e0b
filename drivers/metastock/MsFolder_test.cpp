/*
 * Round-trips MetaStock folders through NvMetaStockDB and checks both its API and the bytes of the
 * files it writes. The fixture gives each test its own folder; Create writes EMASTER and MASTER,
 * AddTable adds a saved table whose Close is derived from each date, and Closes loads a table to
 * read that column back. Most tests write in an inner scope, let that database go, then open a
 * fresh one over the same folder, so only what reached disk is seen. The rest check period
 * detection, comment and column rules, file-number allocation and damaged files.
 */
#include <gtest/gtest.h>
#include "tests/support/NvTestSupport.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "drivers/metastock/MsFiles.h"
#include "drivers/metastock/MsIndexFormat.h"
#include "drivers/metastock/NvMetaStockDB.h"
#include "platform/oledate/OleDate.h"

namespace fs = std::filesystem;

namespace {

// The conversion result is dereferenced directly, so only valid calendar fields may be passed.
double Date(int y, int m, int d, int hh = 0, int mm = 0) { return *ole::FromDateTime({y, m, d, hh, mm, 0}); }

// Returns the file's whole content as bytes; a file that cannot be opened reads as an empty
// string.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class MsFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const fs::path path = nvtest::TestFolder();
    // The trailing slash matters because every path below is built as folder_ + name.
    folder_ = AppendSlash(path.string());
  }

  // A new database over the folder with EMASTER and MASTER created.
  std::unique_ptr<NvMetaStockDB> Create() {
    auto db = Open();
    // EXPECT rather than ASSERT, since gtest's ASSERT macros can only be used in functions
    // returning void.
    EXPECT_EQ(db->CreateEmaster(), 1);
    EXPECT_EQ(db->WriteMasterHeader(), 1);
    return db;
  }
  // Only points the database at the folder; each test chooses Load, ReadEmaster or ReadMaster
  // itself.
  std::unique_ptr<NvMetaStockDB> Open() {
    auto db = std::make_unique<NvMetaStockDB>();
    db->SetFolder(folder_);
    return db;
  }

  // Adds a table whose Close on each date is the date's day number.
  static void AddTable(NvMetaStockDB& db, const std::string& name, const std::vector<double>& dates) {
    // A failed ASSERT here returns from this helper only, so the calling test goes on.
    ASSERT_EQ(db.CreateTable(name), 1) << name;
    NvMetaStockTable& table = db.TableAt(db.IndexOf(name));
    ASSERT_EQ(table.Load(), 1);
    for (double date : dates) ASSERT_EQ(table.CreateRecord(date), 1);
    std::vector<double> close(dates.size());
    // Intraday bars all floor to their day, so every bar of 2004-01-05 gets 2; 2004-01-12 gives 9.
    for (std::size_t i = 0; i < dates.size(); ++i) close[i] = std::floor(dates[i]) - 37989;  // 2004-01-05 gives 2
    table.SetColumn("Close", dates.front(), dates.back(), close.data(), int(close.size()));
    // The qualified call picks the NvVCommentTable version, not any NvMetaStockTable override; the
    // symbol is the name's first three letters, ACME giving ACM.
    table.NvVCommentTable::SetComment("Symbol", name.substr(0, 3).c_str());
    ASSERT_EQ(db.SaveTable(db.IndexOf(name)), 2);
    // A save leaves the table unloaded, which is why Closes and the tests load it again before
    // reading rows.
    EXPECT_FALSE(table.IsLoaded());
  }

  static std::vector<double> Closes(NvMetaStockDB& db, const std::string& name) {
    NvMetaStockTable& table = db.TableAt(db.IndexOf(name));
    EXPECT_EQ(table.Load(), 1);
    // RecordCount is read after the Load, since it is 0 for a table not yet read; a table with no
    // rows gives an empty vector.
    std::vector<double> values(std::size_t(table.RecordCount()));
    table.GetColumn("Close", table.FirstDate(), table.LastDate(), values.data(), int(values.size()));
    return values;
  }

  static std::vector<double> Weekdays(int count) {
    std::vector<double> dates;
    for (double d = Date(2004, 1, 5); int(dates.size()) < count; ++d)
      if (ole::DayOfWeek(d) % 6 != 0) dates.push_back(d);
    return dates;
  }

  std::string folder_;
};

TEST_F(MsFolderTest, WriteAndReadBack) {
  {
    auto db = Create();
    AddTable(*db, "ACME", Weekdays(6));
    NvMetaStockTable& table = db->TableAt(0);
    ASSERT_EQ(table.Load(), 1);
    // Open is added after the first save, so the Save below must write a new layout for an
    // existing data file.
    EXPECT_EQ(table.CreateColumn("Open"), 1);
    const double open[] = {1.5, 2.5, 3.5, 4.5, 5.5, 6.25};
    table.SetColumn("Open", table.FirstDate(), table.LastDate(), open, 6);
    EXPECT_EQ(db->Save(), 1);
  }
  auto db = Open();
  ASSERT_EQ(db->Load(), 1);
  ASSERT_EQ(db->NumTables(), 1);
  NvMetaStockTable& table = db->TableAt(0);
  EXPECT_EQ(table.Name(), "ACME");
  EXPECT_STREQ(table.GetSymbol(), "ACM");
  EXPECT_STREQ(table.GetFrame(), "Day");
  // The added Open column is listed first, ahead of the four it was created after.
  EXPECT_EQ(table.ColumnNames(), (std::vector<std::string>{"Open", "High", "Low", "Close", "Volume"}));
  EXPECT_EQ(table.FirstDate(), Date(2004, 1, 5));
  EXPECT_EQ(table.LastDate(), Date(2004, 1, 12));
  EXPECT_EQ(table.RecordCount(), 0);  // not read yet
  // Six weekdays 5 to 9 and 12 give Closes 2, 3, 4, 5, 6 and 9 through the day-number rule of
  // AddTable.
  EXPECT_EQ(Closes(*db, "ACME"), (std::vector<double>{2, 3, 4, 5, 6, 9}));
  double open[6];
  // Works on rows only because Closes above loaded the table.
  table.GetColumn("Open", table.FirstDate(), table.LastDate(), open, 6);
  EXPECT_EQ(open[5], 6.25);
  // Seven records of 24 bytes for six rows: one record more than the rows.
  EXPECT_EQ(ReadAll(folder_ + "f1.dat").size(), 7u * 24u);
}

TEST_F(MsFolderTest, DeletingATableRemovesOnlyItsOwnFiles) {
  {
    auto db = Create();
    AddTable(*db, "ONE", Weekdays(3));
    AddTable(*db, "TWO", Weekdays(4));
    AddTable(*db, "THREE", Weekdays(5));
    // A stray column file under number 2, written by the test, so the check below shows it goes
    // with TWO.
    std::ofstream(folder_ + "f2.dop") << "old";
    const std::string three = ReadAll(folder_ + "f3.dat");
    // An unknown name deletes nothing and returns 0.
    EXPECT_EQ(db->DeleteTable("NOPE"), 0);
    EXPECT_EQ(db->DeleteTable("TWO"), 1);
    EXPECT_EQ(db->NumTables(), 2);
    // Tables after the deleted one move down one index.
    EXPECT_EQ(db->IndexOf("THREE"), 1);
    EXPECT_EQ(Closes(*db, "THREE").size(), 5u);
    EXPECT_EQ(ReadAll(folder_ + "f3.dat"), three);
    // The freed number is the lowest free one again.
    ASSERT_EQ(db->CreateTable("FOUR"), 1);
    EXPECT_EQ(std::string(db->TableAt(2).File()), folder_ + "f2.dat");
  }
  // Checked only after the database is gone, so this shows that the file was removed, not when.
  EXPECT_FALSE(fs::exists(folder_ + "f2.dop"));
  EXPECT_TRUE(fs::exists(folder_ + "f3.dat"));
  auto db = Open();
  ASSERT_EQ(db->Load(), 1);
  ASSERT_EQ(db->NumTables(), 3);
  EXPECT_EQ(db->TableAt(1).Name(), "THREE");
  EXPECT_EQ(Closes(*db, "THREE").size(), 5u);
  EXPECT_EQ(Closes(*db, "ONE").size(), 3u);
  EXPECT_EQ(Closes(*db, "FOUR").size(), 0u);
  const std::string master = ReadAll(folder_ + "master");
  EXPECT_EQ(DecodeHeaderCount(reinterpret_cast<const std::uint8_t*>(master.data())), 3);
  // Three tables remain, but the highest number is 3 (ONE, FOUR on 2, THREE), so the count and
  // this byte agree here only by chance of numbering.
  EXPECT_EQ(master[2], 3);  // the highest file number in use
}

TEST_F(MsFolderTest, FileNumbersBeyond255) {
  {
    auto db = Create();
    for (int i = 1; i <= 257; ++i) ASSERT_EQ(db->CreateTable("T" + std::to_string(i)), 1);
  }
  // MASTER names a file by one byte: numbers above 255 are in EMASTER alone.
  const std::string master = ReadAll(folder_ + "master");
  const std::string emaster = ReadAll(folder_ + "emaster");
  // 256 records: the header record plus tables 1 to 255; tables 256 and 257 have no MASTER record.
  ASSERT_EQ(master.size(), 256u * kMasterRecordSize);
  EXPECT_EQ(std::uint8_t(master[255 * kMasterRecordSize]), 255);
  // The highest-number byte stops at 255 although 257 is in use.
  EXPECT_EQ(std::uint8_t(master[2]), 255);
  EXPECT_EQ(emaster.substr(0, 4), std::string("\x01\x01\x01\x01"));  // 257 records, highest 257
  // Record 0 is the header, so record n holds the n-th table.
  auto number = [&](std::size_t record) {
    MsEmasterBytes bytes;
    std::copy_n(emaster.begin() + std::ptrdiff_t(record * kEmasterRecordSize), bytes.size(), bytes.begin());
    return DecodeEmasterRecord(bytes).fileNumber;
  };
  EXPECT_EQ(number(256), 256u);
  EXPECT_EQ(number(257), 257u);
  auto db = Open();
  ASSERT_EQ(db->Load(), 1);
  ASSERT_EQ(db->NumTables(), 257);
  // Index 256 is the 257th table, whose data file carries its number.
  EXPECT_EQ(std::string(db->TableAt(256).File()), folder_ + "f257.dat");
}

TEST_F(MsFolderTest, LongNamesKeepTheirWholeText) {
  {
    auto db = Create();
    ASSERT_EQ(db->CreateTable("ABCDEFGHIJKLMNOPQRST"), 1);
    // A 46-character name and an empty name are refused, while the 20-character one above is kept.
    EXPECT_EQ(db->CreateTable(std::string(46, 'x')), 0);
    EXPECT_EQ(db->CreateTable(""), 0);
  }
  const std::string master = ReadAll(folder_ + "master");
  const std::string emaster = ReadAll(folder_ + "emaster");
  // The second 53-byte MASTER record, at offset 7: the name cut to 16 characters and a NUL.
  EXPECT_EQ(master.substr(53 + 7, 17), std::string("ABCDEFGHIJKLMNOP") + '\0');
  EXPECT_EQ(emaster.substr(192 + 32, 17), std::string("ABCDEFGHIJKLMNOP") + '\0');
  // EMASTER keeps the short form at offset 32 and the full 20-character name at offset 139 of its
  // 192-byte record.
  EXPECT_EQ(emaster.substr(192 + 139, 21), std::string("ABCDEFGHIJKLMNOPQRST") + '\0');
  auto db = Open();
  ASSERT_EQ(db->Load(), 1);
  EXPECT_EQ(db->TableAt(0).Name(), "ABCDEFGHIJKLMNOPQRST");
}

TEST_F(MsFolderTest, DetectsThePeriod) {
  struct Case {
    std::vector<double> dates;
    char letter;
    int barMinutes;
  };
  std::vector<double> weekly, monthly, fiveMinutes, hourly;
  for (int i = 0; i < 5; ++i) weekly.push_back(Date(2004, 1, 5) + 7 * i);
  for (int i = 0; i < 5; ++i) monthly.push_back(Date(2004, 1, 5) + 30 * i);
  for (int i = 0; i < 8; ++i) fiveMinutes.push_back(Date(2004, 1, 5, 9, 30) + i * 5.0 / 1440);
  for (int i = 0; i < 8; ++i) hourly.push_back(Date(2004, 1, 5, 9) + i / 24.0);
  const Case cases[] = {
      {Weekdays(10), 'D', -1}, {weekly, 'W', -1},     {monthly, 'M', -1},
      {Weekdays(2), 'Y', -1},  {fiveMinutes, 'I', 5}, {hourly, 'I', 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.letter);
    NvMetaStockTable table;
    table.Load();
    for (double d : c.dates) table.CreateRecord(d);  // each refresh detects again
    EXPECT_EQ(table.GetPeriodLetter(), c.letter);
    if (c.barMinutes >= 0) {
      EXPECT_EQ(table.GetCommentChar("IDA TIme"), c.barMinutes);
      // Five-minute bars start at 9:30 and give 93000; the hourly bars start at 9:00 and give
      // 90000.
      EXPECT_EQ(table.GetCommentReal("StartTime"), c.letter == 'I' && c.barMinutes ? 93000 : 90000);
    }
  }
  NvMetaStockTable empty;
  // A table with no file can still be loaded empty; with no rows there is no frame to detect.
  empty.Load();
  EXPECT_EQ(empty.DetectFrame(), 0);
  EXPECT_STREQ(empty.GetFrame(), "Unknown");
}

TEST_F(MsFolderTest, IntradayRoundTrip) {
  {
    auto db = Create();
    std::vector<double> bars;
    for (int i = 0; i < 6; ++i) bars.push_back(Date(2004, 1, 5, 9, 30) + i * 5.0 / 1440);
    AddTable(*db, "BARS", bars);
  }
  auto db = Open();
  ASSERT_EQ(db->Load(), 1);
  NvMetaStockTable& table = db->TableAt(0);
  EXPECT_EQ(table.GetPeriodLetter(), 'I');
  // Known from the index before any Load, and one more than the five of a new table in
  // ColumnRules.
  EXPECT_EQ(table.FieldCount(), 6);
  ASSERT_EQ(table.Load(), 1);
  EXPECT_EQ(table.RecordCount(), 6);
  // The sixth five-minute bar: 9:30 plus 5 × 5 minutes.
  EXPECT_EQ(table.LastDate(), Date(2004, 1, 5, 9, 55));
}

TEST_F(MsFolderTest, CommentRules) {
  NvMetaStockTable table;
  EXPECT_EQ(table.NumComments(), 12);
  EXPECT_STREQ(table.GetCommentName(0), "AutorunFlag");
  EXPECT_STREQ(table.GetCommentName(11), "Symbol");
  table.SetFile("/x/f1.dat");
  // The File comment cannot be set, so the data path is not redirected through comments.
  EXPECT_EQ(table.SetComment("File", "/etc/passwd"), 0);
  EXPECT_STREQ(table.File(), "/x/f1.dat");
  // Comment names match without regard to case.
  EXPECT_EQ(table.SetComment("ctfrequency", "W"), 1);
  EXPECT_STREQ(table.GetFrame(), "Week");
  // An empty value is refused; an unknown letter such as Z is accepted but gives the Unknown frame
  // and reads back empty.
  EXPECT_EQ(table.SetComment("CTFrequency", ""), 0);
  EXPECT_EQ(table.SetComment("CTFrequency", "Z"), 1);
  EXPECT_STREQ(table.GetFrame(), "Unknown");
  EXPECT_STREQ(table.GetComment("CTFrequency"), "");
}

TEST_F(MsFolderTest, ColumnRules) {
  NvMetaStockTable table;
  // Columns can only be changed on a loaded table.
  EXPECT_EQ(table.CreateColumn("Open"), 0);  // not loaded
  ASSERT_EQ(table.Load(), 1);
  // Counts the date with the four default columns: 5; after Open and OI are added and Open is
  // deleted it is 6.
  EXPECT_EQ(table.FieldCount(), 5);
  EXPECT_EQ(table.CreateColumn("High"), 1);
  EXPECT_EQ(table.CreateColumn("Open"), 1);
  EXPECT_EQ(table.CreateColumn("Open"), 0);
  EXPECT_EQ(table.CreateColumn("OI"), 1);
  EXPECT_EQ(table.CreateColumn("Other"), 0);
  EXPECT_EQ(table.ColumnNames(), (std::vector<std::string>{"Open", "High", "Low", "Close", "Volume", "OI"}));
  // High cannot be deleted by name, nor a null name; deleting at index 0 removes Open, so Open by
  // name then finds nothing.
  EXPECT_EQ(table.DeleteColumn("High"), 0);
  EXPECT_EQ(table.DeleteColumn(nullptr), 0);
  EXPECT_EQ(table.DeleteColumnAt(0), 1);
  EXPECT_EQ(table.DeleteColumn("Open"), 0);
  EXPECT_EQ(table.FieldCount(), 6);
}

TEST_F(MsFolderTest, CommentEditIsSavedWithoutDataChanges) {
  {
    auto db = Create();
    AddTable(*db, "ACME", Weekdays(3));
  }
  {
    auto db = Open();
    ASSERT_EQ(db->Load(), 1);
    NvMetaStockTable& table = db->TableAt(0);
    // Only a comment changes; the table is never loaded, yet Save must still write it.
    ASSERT_EQ(table.EditComment("Symbol", "NEW"), 1);
    EXPECT_EQ(db->Save(), 1);
  }
  auto db = Open();
  ASSERT_EQ(db->Load(), 1);
  EXPECT_STREQ(db->TableAt(0).GetSymbol(), "NEW");
}

TEST_F(MsFolderTest, NeverOverwritesAForeignDataFile) {
  auto db = Create();
  // Existing files of either case or extension take their numbers, so the new table goes to number
  // 3.
  std::ofstream(folder_ + "F1.DAT") << "not ours";
  std::ofstream(folder_ + "f2.dop") << "not ours either";
  ASSERT_EQ(db->CreateTable("ACME"), 1);
  EXPECT_EQ(std::string(db->TableAt(0).File()), folder_ + "f3.dat");
  EXPECT_EQ(ReadAll(folder_ + "F1.DAT"), "not ours");
}

TEST_F(MsFolderTest, DamagedIndexAndDataFiles) {
  {
    auto db = Create();
    AddTable(*db, "ONE", Weekdays(4));
    AddTable(*db, "TWO", Weekdays(4));
  }
  // EMASTER claims more records than it holds: the complete ones are read; MASTER adds none.
  {
    std::fstream emaster(folder_ + "emaster", std::ios::in | std::ios::out | std::ios::binary);
    // Overwrites the record count at the file's start, so EMASTER claims far more records than it
    // holds.
    emaster.write("\xff\x7f", 2);
  }
  // 3 × 192 − 1 bytes: the header, one whole record and one cut short, so only ONE is read.
  fs::resize_file(folder_ + "emaster", 3 * 192 - 1);
  // 55 bytes, shorter than the data file its index describes.
  fs::resize_file(folder_ + "f2.dat", 20 * 3 - 5);
  auto db = Open();
  EXPECT_EQ(db->ReadEmaster(), 1);
  EXPECT_EQ(db->NumTables(), 1);
  // MASTER read after EMASTER adds no table of its own.
  EXPECT_EQ(db->ReadMaster(), 1);
  EXPECT_EQ(db->NumTables(), 1);
  auto fromMaster = Open();
  fs::remove(folder_ + "emaster");
  // With EMASTER gone, both tables come from MASTER alone.
  ASSERT_EQ(fromMaster->Load(), 1);
  EXPECT_EQ(fromMaster->NumTables(), 2);
  // A data file cut short is not the file its index describes: it is not read at all.
  EXPECT_EQ(fromMaster->OpenTable("TWO"), 0);
  EXPECT_EQ(fromMaster->OpenTable("ONE"), 1);

  fs::remove(folder_ + "f1.dat");
  // db still holds the index read at 975; with f1.dat gone the open fails and leaves the table
  // unloaded.
  EXPECT_EQ(db->OpenTable("ONE"), 0);
  EXPECT_FALSE(db->TableAt(0).IsLoaded());

  fs::resize_file(folder_ + "master", 10);
  fs::remove(folder_ + "emaster");
  auto broken = Open();
  // A 10-byte MASTER and no EMASTER make the folder unreadable, and no table is listed.
  EXPECT_EQ(broken->Load(), 0);
  EXPECT_EQ(broken->NumTables(), 0);
}

}  // namespace
