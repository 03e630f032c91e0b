/*
 * Exercises DataSheet against the views test fixture's tables. Each test builds a table with
 * MakeTable and SetComment, shows it with Refresh, runs one edit or command, then checks both what
 * the sheet reports and what the driver holds through Dates and Record. prompts_ collects the
 * notices and confirmations the sheet raises, and dialogs_ supplies the names InsertColumn asks
 * for, so tests can assert exact messages. A "TestRefuse" comment naming a driver operation is how
 * the refusal paths are reached. The last test checks FormatSheetDate and ParseSheetDate on their
 * own.
 */
#include "explorer/views/core/DataSheet.h"
#include "common/NvUtil.h"
#include "explorer/views/core/SheetDate.h"
#include "explorer/views/core/test/ViewsTestFixture.h"
#include "libs/kutil/KUtil.h"
#include "platform/oledate/OleDate.h"

#include <gmock/gmock.h>

#include <clocale>
#include <cmath>
#include <functional>
#include <utility>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

constexpr double kJan1 = 36526;  // 1 January 2000
// NoDate() doubles as the missing value: the sheet reports it for missing cells, and it is what an
// empty edit or a cut stores.
const double kInf = NoDate();

// One sheet bound to the fixture's prompts_, so every notice it raises lands in prompts_.notices.
class DataSheetTest : public ViewsTest {
 protected:
  DataSheet sheet_{prompts_};

  // Keeps only the first member of each recorded notice, so expectations compare message texts
  // alone.
  std::vector<std::string> Notices() const {
    std::vector<std::string> texts;
    for (const auto& n : prompts_.notices) texts.push_back(n.first);
    return texts;
  }
};

TEST_F(DataSheetTest, FillsOneRowPerRecordWithFormattedCellsAndNeverWritesToProbe) {
  const ViewTable quotes{kServer, "Seeded", "Quotes"};
  sheet_.Refresh(quotes, false);
  // Five records and five value columns give 5 rows and 6 columns, with column 0 holding the date.
  ASSERT_EQ(sheet_.RowCount(), 5);
  ASSERT_EQ(sheet_.ColumnCount(), 6);
  EXPECT_EQ(sheet_.Heading(0), "Date");
  EXPECT_EQ(sheet_.Heading(5), "Volume");
  EXPECT_EQ(sheet_.CellText(0, 0), "1 Jan 2000");
  EXPECT_EQ(sheet_.CellText(1, 1), "101.2500");
  EXPECT_EQ(sheet_.CellText(2, 5), "");  // the missing volume
  EXPECT_FALSE(sheet_.Locked());
  // After a fill the active row is the last record: 5 records give row 4.
  EXPECT_EQ(sheet_.ActiveRow(), 4);
  // Filling asks the driver's capability; no record is ever created by it.
  EXPECT_EQ(Dates(quotes).size(), 5u);

  // The same seeded table through kReadOnly does not accept records, so the sheet is locked and
  // both the edit and the paste return false.
  const ViewTable readOnly{kReadOnly, "Seeded", "Quotes"};
  sheet_.Refresh(readOnly, false);
  EXPECT_TRUE(sheet_.Locked());
  EXPECT_FALSE(sheet_.EndEdit(0, 1, "1"));
  EXPECT_FALSE(sheet_.Paste(0, 1, "1\n"));
}

TEST_F(DataSheetTest, EmptySheetForNoTableMissingTableOrNoRecords) {
  MakeTable(Table("Empty"), {"Close"}, {});
  // A default ViewTable, a table that does not exist and a table without records must all give the
  // one-cell unprotected sheet; force refills on each pass.
  for (const ViewTable& t : {ViewTable{}, Table("Gone"), Table("Empty")}) {
    SCOPED_TRACE(t.table);
    sheet_.Refresh(t, true);
    EXPECT_TRUE(sheet_.IsEmpty());
    EXPECT_EQ(sheet_.RowCount(), 1);
    EXPECT_EQ(sheet_.ColumnCount(), 1);
    EXPECT_EQ(sheet_.CellText(0, 0), "");
    EXPECT_FALSE(sheet_.Locked());
  }
}

TEST_F(DataSheetTest, IntradayTablesShowTimes) {
  // kJan1 + 0.5 and + 0.75 are 12:00 and 18:00; the "Frame" comment INTRADAY makes the date column
  // show them.
  MakeTable(Table("Ticks"), {"Close"}, {kJan1 + 0.5, kJan1 + 0.75});
  SetComment(Table("Ticks"), "Frame", "INTRADAY");
  sheet_.Refresh(Table("Ticks"), false);
  EXPECT_EQ(sheet_.CellText(0, 0), "1 Jan 2000 12:00");
  EXPECT_EQ(sheet_.CellText(1, 0), "1 Jan 2000 18:00");
}

TEST_F(DataSheetTest, ValueEditsAreStored) {
  const ViewTable t = Table("T");
  MakeTable(t, {"Open", "Close"}, {kJan1}, {{1, 2}});
  sheet_.Refresh(t, false);
  // Each case types into column 2 (Close) of the only record; surrounding blanks and a leading
  // sign are accepted, and the empty text stores kInf.
  struct Case {
    const char* text;
    double stored;
  } cases[] = {{"12.5", 12.5}, {"", kInf}, {" -3e2 ", -300.0}, {"+.5", 0.5}};
  // The decimal point holds also where the locale writes a comma (as Qt sets it from the environment).
  const std::string locale = std::setlocale(LC_NUMERIC, nullptr);
  // A comma-decimal locale must not change parsing; the previous setting is restored after the
  // loop.
  std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ASSERT_TRUE(sheet_.EndEdit(0, 2, c.text));
    // Record gives the stored values of the kJan1 record, so Open stays 1.0 while Close takes the
    // case's value.
    EXPECT_THAT(Record(t, kJan1, 2), ElementsAre(1.0, c.stored));
    EXPECT_EQ(sheet_.Value(0, 2), c.stored);
  }
  std::setlocale(LC_NUMERIC, locale.c_str());
}

// Text that is not wholly a finite number is refused and the cell keeps its stored value.
TEST_F(DataSheetTest, ValueEditsThatAreNoNumberAreRefused) {
  const ViewTable t = Table("T");
  MakeTable(t, {"Open", "Close"}, {kJan1}, {{1, 2}});
  sheet_.Refresh(t, false);
  // A decimal comma, trailing text, nan, inf, an overflowing exponent, a doubled sign and hex
  // notation all count as no number.
  for (const char* text : {"abc", "12,5", "12.5x", "nan", "inf", "1e999", "+-1", "0x10"}) {
    SCOPED_TRACE(text);
    prompts_.notices.clear();
    EXPECT_FALSE(sheet_.EndEdit(0, 2, text));
    EXPECT_THAT(Notices(), ElementsAre("Wrong number!"));
    EXPECT_THAT(Record(t, kJan1, 2), ElementsAre(1.0, 2.0));
    EXPECT_EQ(sheet_.Value(0, 2), 2.0);
  }
}

// An editor opens on EditText; closed on it unchanged, no cell is rounded and no record moves,
// whatever the shown text leaves out (decimals beyond four, seconds, parts of a second).
TEST_F(DataSheetTest, EditsLeftAsTheEditorOpenedChangeNothing) {
  const ViewTable t = Table("T");
  // seconds is 06:00:30 and fraction is 1.4 seconds after midnight; CellText of this non-intraday
  // table shows neither time.
  const double seconds = kJan1 + (6 * 3600 + 30) / 86400.0, fraction = kJan1 + 1.4 / 86400;
  MakeTable(t, {"Close"}, {fraction, seconds, kJan1 + 2}, {{0.00001}, {123.456789}, {kInf}});
  sheet_.Refresh(t, false);
  // 123.456789 shows as 123.4568 and 0.00001 as 0.0000, so storing the shown text would change
  // both; EditText keeps them whole.
  ASSERT_EQ(sheet_.CellText(1, 1), "123.4568");
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 2; ++column)
      EXPECT_TRUE(sheet_.EndEdit(row, column, sheet_.EditText(row, column))) << row << "," << column;
  EXPECT_THAT(Dates(t), ElementsAre(fraction, seconds, kJan1 + 2));
  EXPECT_THAT(Record(t, fraction, 1), ElementsAre(0.00001));
  EXPECT_THAT(Record(t, seconds, 1), ElementsAre(123.456789));
  EXPECT_THAT(Record(t, kJan1 + 2, 1), ElementsAre(kInf));
  EXPECT_THAT(Notices(), IsEmpty());
}

TEST_F(DataSheetTest, DateEditsMoveTheRecordOrAreRefused) {
  const ViewTable t = Table("T");
  MakeTable(t, {"Close"}, {kJan1, kJan1 + 1, kJan1 + 2}, {{1}, {2}, {3}});
  sheet_.Refresh(t, false);

  // 2 January is row 1's date, so the move is refused; 31 February does not exist and "soon" does
  // not parse.
  EXPECT_FALSE(sheet_.EndEdit(0, 0, "2 Jan 2000"));
  EXPECT_FALSE(sheet_.EndEdit(0, 0, "31 Feb 2000"));
  EXPECT_FALSE(sheet_.EndEdit(0, 0, "soon"));
  EXPECT_THAT(Notices(), ElementsAre("The point with such date already exists. Please specify another date.",
                                     "Wrong date!", "Wrong date!"));
  EXPECT_TRUE(sheet_.EndEdit(0, 0, "1 Jan 2000"));  // unchanged
  EXPECT_THAT(Dates(t), ElementsAre(kJan1, kJan1 + 1, kJan1 + 2));

  // Moving the first record to 10 January makes it the last row, and the active row follows it to
  // row 2.
  ASSERT_TRUE(sheet_.EndEdit(0, 0, "10 jan 2000"));
  EXPECT_THAT(Dates(t), ElementsAre(kJan1 + 1, kJan1 + 2, kJan1 + 9));
  EXPECT_THAT(Record(t, kJan1 + 9, 1), ElementsAre(1.0));
  EXPECT_EQ(sheet_.ActiveRow(), 2);
  // The ISO form with a time is accepted though the table is not intraday; the earlier date brings
  // the record back to row 0.
  ASSERT_TRUE(sheet_.EndEdit(2, 0, "2000-01-01 06:30"));
  EXPECT_THAT(Dates(t), ElementsAre(*ole::FromIsoText("2000-01-01 06:30"), kJan1 + 1, kJan1 + 2));
  EXPECT_EQ(sheet_.ActiveRow(), 0);
}

// A value the table refuses to store is told, and the cell keeps the stored value.
TEST_F(DataSheetTest, ValueEditsThatCannotBeStoredAreTold) {
  const ViewTable t = Table("T");
  MakeTable(t, {"Close"}, {kJan1}, {{1}});
  // With SetRecord refused the typed 7 never reaches the driver, and the sheet keeps showing 1.
  SetComment(t, "TestRefuse", "SetRecord");
  sheet_.Refresh(t, true);
  EXPECT_FALSE(sheet_.EndEdit(0, 1, "7"));
  EXPECT_THAT(Notices(), ElementsAre("Cannot store the value."));
  EXPECT_THAT(Record(t, kJan1, 1), ElementsAre(1.0));
  EXPECT_EQ(sheet_.Value(0, 1), 1.0);
}

TEST_F(DataSheetTest, DateMoveThatFailsKeepsTheRecord) {
  const ViewTable t = Table("T");
  MakeTable(t, {"Close"}, {kJan1, kJan1 + 1}, {{1}, {2}});
  // The last refusal also defeats the undo: the record then stays under both dates, never under none.
  for (const char* refused : {"CreateRecord", "SetRecord", "DeleteRecord"}) {
    SCOPED_TRACE(refused);
    SetComment(t, "TestRefuse", refused);
    prompts_.notices.clear();
    sheet_.Refresh(t, true);
    EXPECT_FALSE(sheet_.EndEdit(0, 0, "5 Jan 2000"));
    EXPECT_THAT(Notices(), ElementsAre("Cannot move the record to the new date."));
    EXPECT_THAT(Record(t, kJan1, 1), ElementsAre(1.0));
    EXPECT_THAT(Record(t, kJan1 + 1, 1), ElementsAre(2.0));
    // With CreateRecord or SetRecord refused the table ends with exactly the two original dates.
    if (std::string(refused) != "DeleteRecord") {
      EXPECT_THAT(Dates(t), ElementsAre(kJan1, kJan1 + 1));
    }
  }
}

TEST_F(DataSheetTest, RecordStepFromFrameOrSpacing) {
  // Frame names are matched as written: "Quorter" gives (2, 3), while an unknown name such as
  // "Fortnight" with one record gives (3, 1), the same as one record with no frame.
  const std::string year = "Year", quarter = "Quorter", week = "Week", other = "Fortnight";
  struct Case {
    const std::string* frame;
    double span;
    int records;
    RecordStep step;
  } cases[] = {
      {&year, 0, 0, {1, 1}},      {&quarter, 0, 0, {2, 3}},   {&week, 0, 0, {3, 7}},      {&other, 0, 1, {3, 1}},
      {nullptr, 100, 1, {3, 1}},  {nullptr, 1e-5, 2, {7, 1}}, {nullptr, 1e-3, 2, {6, 1}}, {nullptr, 0.05, 2, {5, 1}},
      {nullptr, 5, 5, {3, 1}},    {nullptr, 50, 5, {3, 7}},   {nullptr, 150, 5, {2, 1}},  {nullptr, 400, 5, {2, 3}},
      {nullptr, 1000, 5, {1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.span) + " / " + std::to_string(c.records));
    // first is kJan1 throughout and last lies span days after it; for spans over five records the
    // expected steps run from (3, 1) at 5 days to (1, 1) at 1000 days.
    EXPECT_EQ(StepForFrame(c.frame, kJan1, kJan1 + c.span, c.records), c.step);
  }
}

TEST_F(DataSheetTest, InsertRecordAppendsOneStepAfterTheLastOrAfterNow) {
  const ViewTable t = Table("T");
  MakeTable(t, {"Close"}, {kJan1 + 30});  // 31 January 2000
  SetComment(t, "Frame", "Quorter");
  sheet_.Refresh(t, false);
  // The "Quorter" frame gives the step (2, 3), so the new record lands at NextDate(last, 2, 3) and
  // becomes the active row 1.
  sheet_.InsertRecord();
  EXPECT_THAT(Dates(t), ElementsAre(kJan1 + 30, NextDate(kJan1 + 30, 2, 3)));
  EXPECT_EQ(sheet_.RowCount(), 2);
  EXPECT_EQ(sheet_.ActiveRow(), 1);

  const ViewTable empty = Table("Empty");
  MakeTable(empty, {"Close"}, {});
  sheet_.Refresh(empty, false);
  // before comes from the system clock in days; with no records the one new date must land between
  // before + 1 and before + 3.
  const double before = static_cast<double>(std::time(nullptr)) / 86400 + 25569 - 1;
  sheet_.InsertRecord();
  const std::vector<double> dates = Dates(empty);
  ASSERT_EQ(dates.size(), 1u);
  EXPECT_GT(dates[0], before + 1);  // a day after the local now, which lies within a day of UTC
  EXPECT_LT(dates[0], before + 3);
}

TEST_F(DataSheetTest, DeleteRecordKeepsTheActiveRowNearby) {
  const ViewTable t = Table("T");
  MakeTable(t, {"Close"}, {kJan1, kJan1 + 1, kJan1 + 2, kJan1 + 3});
  sheet_.Refresh(t, false);
  // Deleting row 2 of four leaves the active row at 1, the row above it; deleting row 0 leaves it
  // at 0.
  sheet_.DeleteRecord(2);
  EXPECT_THAT(Dates(t), ElementsAre(kJan1, kJan1 + 1, kJan1 + 3));
  EXPECT_EQ(sheet_.ActiveRow(), 1);
  sheet_.DeleteRecord(0);
  EXPECT_THAT(Dates(t), ElementsAre(kJan1 + 1, kJan1 + 3));
  EXPECT_EQ(sheet_.ActiveRow(), 0);
  EXPECT_EQ(sheet_.RowCount(), 2);
}

TEST_F(DataSheetTest, InsertAndDeleteColumns) {
  const ViewTable t = Table("T");
  MakeTable(t, {"Close"}, {kJan1});
  sheet_.Refresh(t, false);
  // Each InsertColumn takes the next answer: "close" matches the existing Close apart from case
  // and is refused with a notice, then "Volume" is added.
  dialogs_.answers = {"close", "Volume"};
  sheet_.InsertColumn();
  sheet_.InsertColumn();
  EXPECT_THAT(Notices(), ElementsAre("Column \"close\" already exists!"));
  ASSERT_EQ(sheet_.ColumnCount(), 3);
  EXPECT_EQ(sheet_.Heading(2), "Volume");

  // With the confirmation declined nothing is deleted; the prompt names the column by its stored
  // heading.
  prompts_.confirmAnswer = false;
  sheet_.DeleteColumn(1);
  EXPECT_EQ(sheet_.ColumnCount(), 3);
  ASSERT_EQ(prompts_.confirmed.size(), 1u);
  EXPECT_THAT(prompts_.confirmed[0], ::testing::HasSubstr("delete the column \"Close\""));
  prompts_.confirmAnswer = true;
  sheet_.DeleteColumn(1);
  EXPECT_EQ(sheet_.ColumnCount(), 2);
  EXPECT_EQ(sheet_.Heading(1), "Volume");
  // NumColumns asks the driver, so the deletion reached the stored table and not only the sheet.
  EXPECT_EQ(NumColumns(kServer, kDb, "T"), 1);
}

TEST_F(DataSheetTest, PasteWritesTheSheetBack) {
  const ViewTable t = Table("T");
  MakeTable(t, {"Open", "Close"}, {kJan1, kJan1 + 1, kJan1 + 2}, {{1, 10}, {2, 20}, {3, 30}});
  sheet_.Refresh(t, false);

  // Values over rows 1..2 and one row below the sheet that brings its own date.
  ASSERT_TRUE(sheet_.Paste(1, 1, "5\t50\r\n6\n\n\n"));
  EXPECT_THAT(Record(t, kJan1 + 1, 2), ElementsAre(5.0, 50.0));
  EXPECT_THAT(Record(t, kJan1 + 2, 2), ElementsAre(6.0, 30.0));
  // Row 3 lies one below the sheet, so it needs its own date; the empty last field stores kInf in
  // Close.
  ASSERT_TRUE(sheet_.Paste(3, 0, "2000-01-09\t7\t\n"));
  EXPECT_THAT(Dates(t), ElementsAre(kJan1, kJan1 + 1, kJan1 + 2, kJan1 + 8));
  EXPECT_THAT(Record(t, kJan1 + 8, 2), ElementsAre(7.0, kInf));

  // A new date in a row replaces its record; a repeated pasted date is dropped; a pasted date
  // wins over the stored row of that date.
  ASSERT_TRUE(sheet_.Paste(0, 0, "4 Jan 2000\t8\n4 Jan 2000\t9\n3 Jan 2000\t1\t1\n"));
  EXPECT_THAT(Dates(t), ElementsAre(kJan1 + 2, kJan1 + 3, kJan1 + 8));
  EXPECT_THAT(Record(t, kJan1 + 3, 2), ElementsAre(8.0, 10.0));
  EXPECT_THAT(Record(t, kJan1 + 2, 2), ElementsAre(1.0, 1.0));
  EXPECT_EQ(sheet_.RowCount(), 3);
  EXPECT_THAT(Notices(), IsEmpty());
}

TEST_F(DataSheetTest, PasteOfBadTextStoresNothing) {
  const ViewTable t = Table("T");
  MakeTable(t, {"Close"}, {kJan1, kJan1 + 1}, {{1}, {2}});
  sheet_.Refresh(t, false);
  // The table has one value column but two are pasted from column 1.
  EXPECT_FALSE(sheet_.Paste(0, 1, "1\t2\n"));  // wider than the table
  // The second line falls below the two-row sheet, and a new row needs a date in column 0.
  EXPECT_FALSE(sheet_.Paste(1, 1, "1\n2\n"));  // a new row without a date
  EXPECT_FALSE(sheet_.Paste(0, 0, "later\t1\n"));
  // The valid first line is not stored either, since the record at kJan1 keeps 1.
  EXPECT_FALSE(sheet_.Paste(0, 1, "5\nn/a\n"));  // no number
  EXPECT_THAT(Notices(), ElementsAre("The pasted text has more columns than the table.", "Wrong date!", "Wrong date!",
                                     "Wrong number!"));
  EXPECT_THAT(Dates(t), ElementsAre(kJan1, kJan1 + 1));
  EXPECT_THAT(Record(t, kJan1, 1), ElementsAre(1.0));
}

TEST_F(DataSheetTest, CopyIsExactAndPastesBack) {
  const ViewTable t = Table("T");
  MakeTable(t, {"Open", "Close"}, {kJan1 + 0.25, kJan1 + 1}, {{1.0 / 3, kInf}, {2, 2.5}});
  sheet_.Refresh(t, false);
  // Copied dates are ISO, with seconds when there is a time of day, values are in shortest exact
  // form, and the missing Close is an empty field.
  const std::string text = sheet_.CopyText(0, 0, 1, 2);
  EXPECT_EQ(text, "2000-01-01 06:00:00\t0.3333333333333333\t\n2000-01-02\t2\t2.5\n");
  // Cut stores the missing value, as emptied cells do; the dates stay: they are the records' keys.
  sheet_.Cut(0, 0, 1, 2);
  EXPECT_EQ(sheet_.CellText(0, 1), "");
  EXPECT_EQ(sheet_.CellText(0, 0), "1 Jan 2000");
  EXPECT_THAT(Dates(t), ElementsAre(kJan1 + 0.25, kJan1 + 1));
  EXPECT_THAT(Record(t, kJan1 + 1, 2), ElementsAre(kInf, kInf));
  // Pasting the copied text restores every value, 1/3 included, because the copy kept full
  // precision.
  ASSERT_TRUE(sheet_.Paste(0, 0, text));
  EXPECT_THAT(Record(t, kJan1 + 0.25, 2), ElementsAre(1.0 / 3, kInf));
  EXPECT_THAT(Record(t, kJan1 + 1, 2), ElementsAre(2.0, 2.5));
}

// Every command that changes the table saves it once before it returns (drivers save a table when
// it is closed), a paste of many rows too; a save the driver refuses is told with the table's name.
TEST_F(DataSheetTest, EveryChangeSavesTheTableOnceAndARefusedSaveIsTold) {
  const ViewTable t = Table("T");
  MakeTable(t, {"Open", "Close"}, {kJan1, kJan1 + 1, kJan1 + 2}, {{1, 10}, {2, 20}, {3, 30}});
  nvtest::DriverCallLog log(nvtest::TestFolder() / "calls.log");
  // A save is counted as one CloseTable call on T in the driver log.
  const auto saves = [&] { return log.Count("\tCloseTable T"); };
  std::string rows;
  // Two hundred ISO-dated rows from 11 January on; pasted over the four rows then shown, they
  // replace every record, and the final record deletion leaves 199.
  for (int i = 0; i < 200; ++i) rows += ole::ToIsoText(kJan1 + 10 + i) + "\t" + std::to_string(i) + "\t1\n";
  const std::pair<const char*, std::function<void()>> changes[] = {
      {"value", [&] { sheet_.EndEdit(0, 1, "5"); }},
      {"date", [&] { sheet_.EndEdit(0, 0, "2000-02-01"); }},
      {"insert record", [&] { sheet_.InsertRecord(); }},
      {"insert column", [&] { dialogs_.answers = {"Volume"}, sheet_.InsertColumn(); }},
      {"delete column", [&] { sheet_.DeleteColumn(3); }},
      {"paste", [&] { sheet_.Paste(0, 0, rows); }},
      {"cut", [&] { sheet_.Cut(0, 1, 2, 2); }},
      {"delete record", [&] { sheet_.DeleteRecord(0); }},
  };
  for (const auto& [name, change] : changes) {
    sheet_.Refresh(t, true);
    // Taken before each change, so the checked count covers only that change and not Refresh.
    saves();
    change();
    EXPECT_EQ(saves(), 1) << name;
  }
  EXPECT_THAT(Notices(), IsEmpty());
  EXPECT_EQ(sheet_.RowCount(), 199);

  // With CloseTable refused, the edit and the insert each report the failed save by table name;
  // the edit still returns true, and the inserted record is held by the driver, which the sheet
  // shows.
  SetComment(t, "TestRefuse", "CloseTable");
  sheet_.Refresh(t, true);
  EXPECT_TRUE(sheet_.EndEdit(0, 1, "6"));
  sheet_.InsertRecord();
  EXPECT_THAT(Notices(), ElementsAre("The changes to the table \"T\" could not be saved.",
                                     "The changes to the table \"T\" could not be saved."));
  EXPECT_EQ(sheet_.RowCount(), 200) << "the sheet shows what the driver holds";
}

TEST(SheetDate, FormatsAndParses) {
  // 35.75 days after 1 January 2000 is 5 February at 18:00; the time appears only when intraday is
  // asked for.
  EXPECT_EQ(FormatSheetDate(kJan1 + 35.75, false), "5 Feb 2000");
  EXPECT_EQ(FormatSheetDate(kJan1 + 35.75, true), "5 Feb 2000 18:00");
  EXPECT_EQ(FormatSheetDate(kInf, false), "");
  EXPECT_EQ(ParseSheetDate("5 Feb 2000 18:00"), kJan1 + 35.75);
  EXPECT_EQ(ParseSheetDate("2000-02-05"), kJan1 + 35);
  // The empty text, an unknown month, a missing year, hour 25, trailing text and a nonexistent day
  // all parse to no value.
  for (const char* bad : {"", "5 Foo 2000", "5 Feb", "5 Feb 2000 25:00", "5 Feb 2000 x", "30 Feb 2000"})
    EXPECT_FALSE(ParseSheetDate(bad).has_value()) << bad;
}

}  // namespace
