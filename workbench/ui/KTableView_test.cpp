// The table view over a real shell model, offscreen: layout, edits, commands, paste, undo and export.

#include "workbench/core/WorkbenchStrings.h"
#include "workbench/ui/test/TableViewTest.h"

#include <QClipboard>
#include <QGuiApplication>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using PointList = std::vector<std::pair<double, double>>;
// Aliases for the layout: H is the row of column headings, so point i (from 0) sits at grid row H
// + 1 + i, and before[row - H - 1] maps a grid row back to its point.
constexpr int H = KTableView::kHeaderRow;
constexpr int kDate = KTableView::kDateCol;
constexpr int kValue = KTableView::kValueCol;

// Turns a workbench string id into the QString that screen.warnings holds, for comparing refusal
// messages.
QString Message(int id) { return QString::fromUtf8(WorkbenchString(id)); }

// Reads the whole file in binary so that line endings are compared byte for byte with the golden
// files.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class KTableViewTest : public TableViewTest {
 protected:
  // The English (United States) locale is fixed for the whole suite, so that "1 Jan 2024", "10.00"
  // and typed short dates such as "12/31/2023" read and display the same on every machine.
  static void SetUpTestSuite() {
    TableViewTest::SetUpTestSuite();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  }
};

// The fixture's series has five observations and three forecasts below a title row and the header
// row, so the last row is H + 8 and the row headers count 1 to 8. Row H + 6 (6 Jan, 60) is the
// first forecast: it has its own background, is protected, and carries a border style over it that
// the observation row below the header does not.
TEST_F(KTableViewTest, LaysOutTitleHeaderObservationsAndForecasts) {
  KTableView& v = Open();
  EXPECT_EQ(v.GetMaxRow(), H + 5 + 3);
  EXPECT_EQ(v.GetMaxCol(), 2);
  EXPECT_EQ(v.GetText(1, 1), "Prices");
  EXPECT_TRUE(v.IsMerged(1, 2));
  EXPECT_EQ(v.GetText(H, 1), "date");
  EXPECT_EQ(v.GetText(H, 2), "value");
  EXPECT_EQ(v.GetRowHeaderText(H), QStringLiteral("\u2116"));
  EXPECT_EQ(v.GetRowHeaderText(H + 1), "1");
  EXPECT_EQ(v.GetRowHeaderText(H + 8), "8");
  EXPECT_EQ(v.GetDisplayText(H + 1, kDate), "1 Jan 2024");
  EXPECT_EQ(v.GetDisplayText(H + 1, kValue), "10.00");
  EXPECT_EQ(v.GetDisplayText(H + 6, kDate), "6 Jan 2024");
  EXPECT_EQ(v.GetDisplayText(H + 6, kValue), "60.00");
  EXPECT_EQ(v.GetColWidth(1), 18);
  EXPECT_EQ(v.GetRowHeight(1), 30);
  EXPECT_TRUE(v.IsTitleFixed());
  EXPECT_FALSE(v.IsColHeader());
  EXPECT_TRUE(v.IsRowHeader());
  EXPECT_EQ(v.GetBkColor(H, 1), 0x000080u);
  EXPECT_EQ(v.GetBkColor(H + 1, 1), 0xE2FFFFu);
  EXPECT_EQ(v.GetBkColor(H + 6, 1), 0x80FFFFu);
  EXPECT_FALSE(v.GetProtection(H + 1, kValue));
  EXPECT_TRUE(v.GetProtection(H + 6, kValue));
  int style, weight;
  unsigned colour;
  ASSERT_TRUE(v.GetBorder(H + 6, kDate, 8, style, weight, colour));
  EXPECT_EQ(style, -4118);  // the dotted line over the forecasts
  ASSERT_TRUE(v.GetBorder(H + 7, kDate, 8, style, weight, colour));
  EXPECT_EQ(style, -4142);
  QString face;
  int size, r1, r2;
  bool bold, italic, underline, strike;
  v.GetFont(1, 1, face, size, colour, bold, italic, underline, strike, r1, r2);
  EXPECT_EQ(face, "Times New Roman");
  EXPECT_EQ(size, 14);
  EXPECT_TRUE(bold);
  // The command toggles the fixed title, starting checked since IsTitleFixed() is true; two
  // toggles bring it back.
  v.OnCommand(ID_FORMAT_SCROLL_HEAD);
  EXPECT_FALSE(v.OnUpdateCommand(ID_FORMAT_SCROLL_HEAD).checked);
  v.OnCommand(ID_FORMAT_SCROLL_HEAD);
  EXPECT_TRUE(v.OnUpdateCommand(ID_FORMAT_SCROLL_HEAD).checked);
  EXPECT_TRUE(nvtest::SaveArtifact(v, "table_view.png"));
}

// Each typed text goes to observation 1 at row H + 2; empty text stores 0 and shows "0.00".
TEST_F(KTableViewTest, EditCasesOnARealSeries) {
  KTableView& v = Open();
  const struct {
    const char* typed;
    double stored;
    const char* shown;
  } values[] = {{"12.5", 12.5, "12.5"}, {"-3", -3, "-3.00"}, {"", 0, "0.00"}};
  for (const auto& c : values) {
    Type(H + 2, kValue, c.typed);
    EXPECT_DOUBLE_EQ(data->GetValue(1), c.stored) << c.typed;
    EXPECT_EQ(v.GetDisplayText(H + 2, kValue), c.shown) << c.typed;
  }
  EXPECT_TRUE(screen.warnings.empty());
  EXPECT_EQ(data->NumForecasts(), 0);  // an accepted change clears the forecasts
  EXPECT_GT(modified, 0);

  // Three refusals: a date another point already holds, text that reads as no date, and a series
  // name another input already uses.
  const struct {
    int row, col;
    const char* typed;
    int message;
  } refused[] = {{H + 1, kDate, "3 Jan 2024", kStringDateTaken},
                 {H + 1, kDate, "tomorrow", kStringWrongDate},
                 {1, 1, "Volume", kStringSeriesNameTaken}};
  for (const auto& c : refused) {
    screen.warnings.clear();
    const PointList before = Points();
    Type(c.row, c.col, c.typed);
    ASSERT_EQ(screen.warnings.size(), 1u) << c.typed;
    EXPECT_EQ(screen.warnings[0], Message(c.message)) << c.typed;
    EXPECT_TRUE(v.IsEditCell()) << c.typed;  // the editor stays open
    // Escape abandons the refused edit; the comparison with before proves nothing was written.
    QTest::keyClick(Editor(), Qt::Key_Escape);
    EXPECT_EQ(Points(), before) << c.typed;
  }
  EXPECT_STREQ(shell->GetInput(0)->GetName(), "Prices");

  // Row 1, column 1 is the title cell, and typing there renames input 0.
  Type(1, 1, "Closing prices");
  EXPECT_STREQ(shell->GetInput(0)->GetName(), "Closing prices");
}

// A point at day0 + 30.3 has a fraction of a day. Committing the date editor unchanged on the
// first and last observation rows must keep each stored number exactly, raise no warning and keep
// the forecasts.
TEST_F(KTableViewTest, ADateCellLeftAsTheEditorOpenedItIsUnchanged) {
  data->InsertPoint(day0 + 30.3, 7, 0, 0);  // a point with a time of day
  KTableView& v = Open();
  const PointList before = Points();
  const int forecasts = data->NumForecasts();
  for (int row : {H + 1, H + v.ObservationCount()}) {
    v.SetActiveCell(row, kDate);
    ASSERT_TRUE(v.StartEditCell());
    QTest::keyClick(Editor(), Qt::Key_Return);
    // Lets the editor's close run before the cell is checked.
    QApplication::processEvents();
    EXPECT_FALSE(v.IsEditCell()) << row;
    EXPECT_EQ(v.GetNumber(row, kDate), before[row - H - 1].first) << row;
  }
  EXPECT_TRUE(screen.warnings.empty());
  EXPECT_EQ(Points(), before);
  EXPECT_EQ(data->NumForecasts(), forecasts);
}

// Two typed edits, two undos back to the start, two redos forward again. GridRows() == Points()
// checks each time that the grid still shows the series in the same order.
TEST_F(KTableViewTest, UndoAndRedoOfTypedEditsKeepTheSeriesInStep) {
  KTableView& v = Open();
  const PointList before = Points();
  Type(H + 2, kValue, "12.5");
  // "12/31/2023" lies before every other date, so the point keeps its row.
  Type(H + 1, kDate, "12/31/2023");  // a new date in the same place
  v.OnUpdate();
  const PointList edited = Points();
  v.OnCommand(ID_EDIT_UNDO);
  v.OnCommand(ID_EDIT_UNDO);
  EXPECT_EQ(Points(), before);
  EXPECT_EQ(GridRows(), Points());
  v.OnCommand(ID_EDIT_REDO);
  v.OnCommand(ID_EDIT_REDO);
  EXPECT_EQ(Points(), edited);
  EXPECT_EQ(GridRows(), Points());

  // Once a date edit has put rows in another order, undo has nothing left that could misplace values.
  Type(H + 1, kDate, "1/10/2024");
  v.OnUpdate();
  const PointList moved = Points();
  // After the reordering edit, undo has nothing to take back, so the points stay as moved.
  v.OnCommand(ID_EDIT_UNDO);
  EXPECT_EQ(Points(), moved);
  EXPECT_EQ(GridRows(), Points());
  EXPECT_TRUE(screen.warnings.empty());
}

// Moving 1 Jan to 10 Jan makes it the last of the five observations (index 4, value 10). Until the
// refresh, row H + 1 still holds the cell as a date number, and Enter has left the active cell at
// H + 2. OnUpdate re-sorts the rows, and the active cell follows the point to H + 5.
TEST_F(KTableViewTest, ADateEditThatMovesThePointShiftsTheActiveCellAtTheNextRefresh) {
  KTableView& v = Open();
  modified = 0;
  Type(H + 1, kDate, "1/10/2024");  // the first point moves to the end
  EXPECT_DOUBLE_EQ(data->LastDate(), TestDay(2024, 1, 10));
  EXPECT_DOUBLE_EQ(data->GetValue(4), 10);
  EXPECT_EQ(v.GetText(H + 1, kDate), QString::number(TestDay(2024, 1, 10)));  // stored as a date number
  EXPECT_EQ(v.GetDisplayText(H + 1, kDate), "10 Jan 2024");
  EXPECT_GT(modified, 0);
  int row, col;
  v.GetActiveCell(row, col);
  EXPECT_EQ(row, H + 2);  // Enter moved one row down
  v.OnUpdate();           // the idle refresh of the dirty document
  v.GetActiveCell(row, col);
  EXPECT_EQ(row, H + 5);
  EXPECT_EQ(v.GetDisplayText(H + 5, kDate), "10 Jan 2024");
  EXPECT_EQ(GridRows(), Points());
}

// The new observation takes the date one day after the last one (day0 + 4) with value 0, and the
// active cell goes to its value cell at H + 6. The forecasts still follow, so the row headers
// reach 9.
TEST_F(KTableViewTest, NewObservationAppendsTheNextDateAndUndoTakesItBack) {
  KTableView& v = Open();
  const PointList before = Points();
  v.OnCommand(ID_FORMAT_NEW_OBSERVATION);
  ASSERT_EQ(data->NumObservations(), 6);
  EXPECT_DOUBLE_EQ(data->LastDate(), NextDate(day0 + 4, kUnitDay, 1));
  EXPECT_DOUBLE_EQ(data->GetValue(5), 0);
  int row, col;
  v.GetActiveCell(row, col);
  EXPECT_EQ(row, H + 6);
  EXPECT_EQ(col, kValue);
  EXPECT_EQ(GridRows(), Points());
  EXPECT_EQ(v.GetRowHeaderText(H + 9), "9");

  v.OnCommand(ID_EDIT_UNDO);
  EXPECT_EQ(Points(), before);
  EXPECT_EQ(v.ObservationCount(), 5);
  EXPECT_EQ(GridRows(), Points());
  v.OnCommand(ID_EDIT_REDO);
  EXPECT_EQ(data->NumObservations(), 6);
  EXPECT_EQ(GridRows(), Points());
}

// Deleting is disabled on a forecast row and once two observations are left; the loop deletes the
// first observation three times, going from 5 to 2.
TEST_F(KTableViewTest, DeleteObservationNeedsMoreThanTwoAndAnObservationRow) {
  KTableView& v = Open();
  v.SetActiveCell(H + 6, kValue);  // a forecast row
  EXPECT_FALSE(v.OnUpdateCommand(ID_FORMAT_DELETE_OBSERVATION).enabled);
  for (int left = 5; left > 2; --left) {
    v.SetActiveCell(H + 1, kValue);
    ASSERT_TRUE(v.OnUpdateCommand(ID_FORMAT_DELETE_OBSERVATION).enabled) << left;
    v.OnCommand(ID_FORMAT_DELETE_OBSERVATION);
  }
  EXPECT_EQ(data->NumObservations(), 2);
  EXPECT_EQ(GridRows(), Points());
  v.SetActiveCell(H + 1, kValue);
  EXPECT_FALSE(v.OnUpdateCommand(ID_FORMAT_DELETE_OBSERVATION).enabled);
}

// The paste starts at row H + 4 (4 Jan). The first two lines overwrite the values of 4 and 5 Jan.
// The third falls past the five observations and appends 8 Jan (day0 + 7), written in ISO form.
// One undo takes the whole paste back.
TEST_F(KTableViewTest, APastePastTheBlockAppendsRowsAndUndoRedoStayInStep) {
  KTableView& v = Open();
  const PointList before = Points();
  v.SetActiveCell(H + 4, kDate);
  QGuiApplication::clipboard()->setText("4 Jan 2024\t40.5\n5 Jan 2024\t50.5\n2024-01-08\t80\n");
  v.OnCommand(ID_EDIT_PASTE);
  const PointList pasted = {{day0, 10},       {day0 + 1, 20},   {day0 + 2, 30},
                            {day0 + 3, 40.5}, {day0 + 4, 50.5}, {day0 + 7, 80}};
  EXPECT_EQ(Points(), pasted);
  EXPECT_EQ(v.ObservationCount(), 6);
  EXPECT_EQ(v.ForecastCount(), 3);
  EXPECT_EQ(GridRows(), Points());
  EXPECT_EQ(v.GetDisplayText(H + 6, kDate), "8 Jan 2024");  // stored as a date, not as text

  v.OnCommand(ID_EDIT_UNDO);
  EXPECT_EQ(Points(), before);
  EXPECT_EQ(GridRows(), Points());
  v.OnCommand(ID_EDIT_REDO);
  EXPECT_EQ(Points(), pasted);
  EXPECT_EQ(GridRows(), Points());
}

// Pasting 2 and 3 Jan onto the rows of 4 and 5 Jan would repeat dates that rows H + 2 and H + 3
// hold, so the whole paste is refused with one warning and the grid keeps its size.
TEST_F(KTableViewTest, APasteThatRepeatsADateIsRefusedAndLeavesEverything) {
  KTableView& v = Open();
  const PointList before = Points();
  v.SetActiveCell(H + 4, kDate);
  QGuiApplication::clipboard()->setText("2 Jan 2024\t1\n3 Jan 2024\t2\n");
  v.OnCommand(ID_EDIT_PASTE);
  ASSERT_EQ(screen.warnings.size(), 1u);
  EXPECT_EQ(screen.warnings[0], Message(kStringDateTaken));
  EXPECT_EQ(Points(), before);
  EXPECT_EQ(GridRows(), Points());
  EXPECT_EQ(v.GetMaxRow(), H + 5 + 3);
}

// A view whose document pointer is null. It replaces the fixture's view, and every command reports
// itself handled yet changes nothing: the grid ends at the header row and the fixture's series
// keeps its five observations.
TEST_F(KTableViewTest, AViewOfAMissingModelStaysEmptyAndItsCommandsDoNothing) {
  auto* lost = new KTableView(nullptr, 12345);
  view.reset(lost);
  view->SetScreen(&screen);
  view->OnInitialUpdate();
  QGuiApplication::clipboard()->setText("1 Jan 2024\t1\n2 Jan 2024\t2\n3 Jan 2024\t3\n");
  for (int id : {int(ID_FORMAT_NEW_OBSERVATION), int(ID_FORMAT_DELETE_OBSERVATION), int(ID_EDIT_PASTE),
                 int(ID_EDIT_UNDO), int(ID_EDIT_REDO)})
    EXPECT_TRUE(view->OnCommand(id));
  EXPECT_EQ(view->GetMaxRow(), H);
  EXPECT_EQ(view->ObservationCount(), 0);
  EXPECT_EQ(data->NumObservations(), 5);
}

// Point 2 becomes a gap to show how both exports write a missing value. The offered name comes
// from the series name "Prices".
TEST_F(KTableViewTest, ExportsMatchTheirGoldenFiles) {
  data->SetPoint(2, NoValue(), NoValue(), NoValue());  // a gap in the data
  KTableView& v = Open();
  const auto folder = nvtest::TestFolder();
  screen.fileName = QString::fromStdString((folder / "prices.csv").string());
  v.OnCommand(ID_FILE_EXPORT_CSV);
  EXPECT_EQ(screen.offeredName, "Prices.csv");
  EXPECT_EQ(ReadFile(folder / "prices.csv"), ReadFile(std::filesystem::path(GOLDEN_FOLDER) / "view_table.csv"));
  screen.fileName = QString::fromStdString((folder / "prices.txt").string());
  v.OnCommand(ID_FILE_EXPORT_TEXT);
  EXPECT_EQ(ReadFile(folder / "prices.txt"), ReadFile(std::filesystem::path(GOLDEN_FOLDER) / "view_table.txt"));

  // A file that cannot be written: a message, and nothing left behind.
  EXPECT_FALSE(v.ExportCsv(QString::fromStdString((folder / "missing" / "x.csv").string())));
  // The failed export raises one warning and does not create the missing folder.
  EXPECT_EQ(screen.warnings.size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(folder / "missing"));
}

}  // namespace
