// VSpreadView through libKGrid.so under the offscreen platform: callbacks and vetoes, the cell
// editor, undo, setters, frozen rows, paste, window sizing, commands, styles and printing. Saves
// a screenshot of a styled grid and its printed page for a person to look at.

#include "tests/support/NvTestSupport.h"
#include "tests/support/OffscreenQt.h"
#include "viewlibs/kgrid/test/SpreadViewTestView.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPrinter>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

namespace {

// Fixture whose SetUp gives each test a shown 500×300 RecordingView with 60 rows and 4 columns.
// Its `calls` list starts empty, so `Called` sees only callbacks the test itself causes.
class SpreadViewTest : public ::testing::Test {
 protected:
  // The order matters. The offscreen platform must run before any widget exists, and the grid
  // library is initialised before the view is built. OnInitialUpdate comes after show and before
  // the row and column counts, because OnInitialUpdate starts the table afresh with zero rows and
  // columns, as the lifetime test checks.
  void SetUp() override {
    nvtest::StartOffscreenQt();
    InitKGridDLL();
    view_ = std::make_unique<RecordingView>();
    view_->resize(500, 300);
    view_->show();
    view_->OnInitialUpdate();
    view_->SetMaxRow(60);
    view_->SetMaxCol(4);
    // Showing, initialising and sizing the view may already have recorded callbacks, and those
    // must not satisfy a later `Called` check.
    view_->calls.clear();
  }
  void TearDown() override {
    view_.reset();
    // Delivers pending DeferredDelete events, so objects queued for deletion while the view lived
    // are destroyed before the next test builds a new view.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // True if the exact string was recorded at any position since the last clear. Order and repeats
  // are ignored.
  bool Called(const std::string& what) const {
    return std::find(view_->calls.begin(), view_->calls.end(), what) != view_->calls.end();
  }
  // Looks up Qt's scroll-area viewport by its object name; this is null if the grid has no such
  // child. Mouse events are sent here at the centres of GetCellRect rectangles, so those
  // rectangles are used as viewport coordinates.
  QWidget* Viewport() const { return view_->GetTableWindow()->findChild<QWidget*>("qt_scrollarea_viewport"); }
  // Types text into a newly opened editor on (row, col) and presses Return.
  void Type(int row, int col, const QString& text) {
    view_->SetActiveCell(row, col);
    // An ASSERT inside a void helper returns only from the helper. The calling test carries on, so
    // its later checks report what went wrong.
    ASSERT_TRUE(view_->StartEditCell());
    QLineEdit* editor = view_->Editor();
    ASSERT_NE(editor, nullptr);
    // An opened editor can already hold the cell's stored text, as RejectedEndKeepsTheEditorOpen
    // shows. Clearing it makes the typed text replace that text instead of being appended to it.
    editor->clear();
    QTest::keyClicks(editor, text);
    // Return commits through the view's end-edit callback and moves the active cell one row down.
    QTest::keyClick(editor, Qt::Key_Return);
  }

  // Held by pointer so TearDown can destroy the view before flushing deferred deletions.
  std::unique_ptr<RecordingView> view_;
};

// Setters used before OnInitialUpdate on a view that was never shown must work: a number set there
// reads back as text. OnInitialUpdate then discards all of it and leaves undo enabled.
TEST(SpreadViewLifetime, SettersBeforeInitialUpdateAreSafe) {
  nvtest::StartOffscreenQt();
  RecordingView view;
  view.SetMaxRow(3);
  view.SetMaxCol(2);
  view.SetNumber(3, 2, 1.5);
  view.SetBorder(1, 1, 3, 2, 9, 1, 2, 0);
  view.SetFixedRows(1);
  view.SetActiveCell(3, 2);
  EXPECT_EQ(view.GetText(3, 2), "1.5");
  EXPECT_FALSE(view.IsEditCell());
  EXPECT_NE(view.GetTableWindow(), nullptr);
  view.OnInitialUpdate();  // starts the table afresh
  EXPECT_EQ(view.GetMaxRow(), 0);
  EXPECT_EQ(view.GetMaxCol(), 0);
  EXPECT_TRUE(view.IsUndoEnabled());
}

// Trace from (1,1): Down gives (2,1) and Right gives (2,2). The first Left gives column 1; the
// second stays there instead of going to column 0. Ctrl+End goes to the last cell (60,4) and
// scrolls it so its rectangle is not empty.
TEST_F(SpreadViewTest, KeysMoveTheActiveCellAndTypingOpensTheEditor) {
  QWidget* grid = view_->GetTableWindow();
  view_->SetActiveCell(1, 1);
  QTest::keyClick(grid, Qt::Key_Down);
  QTest::keyClick(grid, Qt::Key_Right);
  int row, col;
  view_->GetActiveCell(row, col);
  EXPECT_EQ(row, 2);
  EXPECT_EQ(col, 2);
  QTest::keyClick(grid, Qt::Key_Left);
  QTest::keyClick(grid, Qt::Key_Left);  // stays in the table
  view_->GetActiveCell(row, col);
  EXPECT_EQ(col, 1);
  QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
  view_->GetActiveCell(row, col);
  EXPECT_EQ(row, 60);
  EXPECT_EQ(col, 4);
  EXPECT_FALSE(view_->GetCellRect(60, 4).isEmpty());  // scrolled into view

  // Clearing here leaves only the callback of the key press below, so "start 60,4" proves that
  // typing, not a call, opened the editor.
  view_->calls.clear();
  // A printable key opens the editor with that character as its whole text, replacing the cell's
  // content.
  QTest::keyClick(grid, Qt::Key_7);
  ASSERT_TRUE(view_->IsEditCell());
  EXPECT_TRUE(Called("start 60,4"));
  EXPECT_EQ(view_->Editor()->text(), "7");
  QTest::keyClicks(view_->Editor(), ".5");
  QTest::keyClick(view_->Editor(), Qt::Key_Return);
  EXPECT_EQ(view_->GetText(60, 4), "7.5");
  EXPECT_DOUBLE_EQ(view_->GetNumber(60, 4), 7.5);
  // The typed edit is one undo step that restores the empty cell. The fixture's setters made no
  // undo steps of their own.
  EXPECT_TRUE(view_->Undo());
  EXPECT_EQ(view_->GetText(60, 4), "");
}

// The view is placed in a window next to a second line edit so that Tab has another control to
// move to. The test checks that focus never leaves the grid.
TEST_F(SpreadViewTest, ShiftWithTheMoveKeysExtendsTheSelectionAndTabStaysInTheGrid) {
  // A second control beside the grid, where Tab would take the focus.
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  view_->setParent(&window);
  layout->addWidget(view_.get());
  layout->addWidget(new QLineEdit(&window));
  window.show();
  // The window must be active for QApplication::focusWidget to report the grid, and each step
  // sends its key to that widget.
  QApplication::setActiveWindow(&window);
  QWidget* grid = view_->GetTableWindow();
  grid->setFocus();
  view_->SetActiveCell(2, 2);
  // Each row holds a key, its modifiers and the selection (top, left, bottom, right) expected
  // after it. The steps apply in order from the active cell (2,2), which stays the anchor. The
  // second Shift+Up crosses above the anchor, giving rows 1 to 2. Ctrl+Shift+End then spans from
  // the anchor (2,2) to (60,4), not from row 1. Plain Left collapses the selection to (2,1), and
  // the two Tabs walk to (2,2) and then (2,3).
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int top, left, bottom, right;
    const char* name;
  } steps[] = {
      {Qt::Key_Down, Qt::ShiftModifier, 2, 2, 3, 2, "Shift+Down"},
      {Qt::Key_Right, Qt::ShiftModifier, 2, 2, 3, 3, "Shift+Right"},
      {Qt::Key_Up, Qt::ShiftModifier, 2, 2, 2, 3, "Shift+Up"},
      {Qt::Key_Up, Qt::ShiftModifier, 1, 2, 2, 3, "Shift+Up across the active cell"},
      {Qt::Key_End, Qt::ShiftModifier | Qt::ControlModifier, 2, 2, 60, 4, "Ctrl+Shift+End"},
      {Qt::Key_Left, Qt::NoModifier, 2, 1, 2, 1, "Left, which ends the selection"},
      {Qt::Key_Tab, Qt::NoModifier, 2, 2, 2, 2, "Tab"},
      {Qt::Key_Tab, Qt::NoModifier, 2, 3, 2, 3, "Tab"},
      {Qt::Key_Backtab, Qt::ShiftModifier, 2, 2, 2, 2, "Shift+Tab"},
  };
  for (const auto& step : steps) {
    // The key goes to whatever holds focus. If a step moved focus away, the next key would land
    // elsewhere, so focus is checked after every step.
    QTest::keyClick(QApplication::focusWidget(), step.key, step.modifiers);
    EXPECT_EQ(QApplication::focusWidget(), grid) << step.name;
    int t, l, b, r;
    view_->GetSelection(t, l, b, r);
    EXPECT_EQ(std::vector<int>({t, l, b, r}), std::vector<int>({step.top, step.left, step.bottom, step.right}))
        << step.name;
  }
  int row, col;
  view_->GetActiveCell(row, col);
  EXPECT_EQ(std::vector<int>({row, col}), std::vector<int>({2, 2}));
  EXPECT_FALSE(view_->GetCellRect(2, 2).isEmpty());

  // In the cell editor Tab and Shift+Tab commit the text and move along the row.
  QTest::keyClick(grid, Qt::Key_5);
  ASSERT_TRUE(view_->IsEditCell());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(view_->GetText(2, 2), "5");
  QTest::keyClick(grid, Qt::Key_6);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(view_->GetText(2, 3), "6");
  view_->GetActiveCell(row, col);
  EXPECT_EQ(col, 2);
  EXPECT_EQ(QApplication::focusWidget(), grid);
  // The window is a local that deletes its children when it goes out of scope. Detaching the view
  // first stops it from deleting a view that the fixture's unique_ptr still owns.
  view_->setParent(nullptr);
}

TEST_F(SpreadViewTest, ANumberTooWideForItsCellShowsWholeInExponentFormOrAsMarks) {
  // Each case formats under the C locale, so the decimal point and exponent form do not depend on
  // the machine. The system locale is restored after the loop.
  const QLocale c = QLocale::c();
  // The three-argument form sets a range of columns, here 1 to 4. Each case below then changes
  // only column 1.
  view_->SetColWidth(1, 4, 12);
  const struct {
    double value;
    const char* format;
    int width;  // characters
    const char* shown;
  } cases[] = {
      {12.5, "0.00", 12, "12.50"},           // fits: as formatted
      {1e308, "0.00", 12, "1.00e+308"},      // 309 digits: the exponent form keeps it whole
      {-1e300, "#,##0.0", 12, "-1.0e+300"},  // grouped too
      {1e308, "0.00", 7, "1e+308"},          // fewer decimals where those do not fit
      {1e308, "0.00", 2, "#"},               // marks where nothing fits
      {45000, "d mmm yy", 2, "#"},           // a date does not become a number
  };
  for (const auto& k : cases) {
    QLocale::setDefault(c);
    view_->SetColWidth(1, k.width);
    view_->SetNumberFormat(1, 1, k.format);
    view_->SetNumber(1, 1, k.value);
    EXPECT_EQ(view_->GetShownText(1, 1).toStdString(), k.shown) << k.value << " " << k.format << " " << k.width;
    // Checked exactly, not approximately, because display fitting must never change the stored
    // double.
    EXPECT_EQ(view_->GetNumber(1, 1), k.value);  // the cell keeps the number itself
  }
  QLocale::setDefault(QLocale::system());
}

// With allowStart false, the view's start callback is still asked ("start 2,2" is recorded) but
// refuses, so no editor opens.
TEST_F(SpreadViewTest, StartEditVetoAndGridRefusalsComeFirst) {
  view_->SetActiveCell(2, 2);
  view_->allowStart = false;
  EXPECT_FALSE(view_->StartEditCell());
  EXPECT_FALSE(view_->IsEditCell());
  EXPECT_TRUE(Called("start 2,2"));

  // A protected cell or a read-only grid refuses before the view is asked.
  view_->allowStart = true;
  view_->calls.clear();
  view_->SetProtection(2, 2, true);
  EXPECT_FALSE(view_->StartEditCell());
  view_->SetProtection(2, 2, false);
  view_->SetReadOnly(true);
  EXPECT_FALSE(view_->StartEditCell());
  // Calls were cleared before both the protection refusal and the read-only refusal, so this
  // single check proves that neither one reached the view's callback.
  EXPECT_FALSE(Called("start 2,2"));
  view_->SetReadOnly(false);
  EXPECT_TRUE(view_->StartEditCell());
  EXPECT_TRUE(view_->IsEditCell());
}

// While the editor is open, GetText returns the editor's live text, and SetText on that cell
// rewrites the editor rather than only the stored value.
TEST_F(SpreadViewTest, RejectedEndKeepsTheEditorOpen) {
  view_->SetText(1, 1, "stored");
  view_->SetActiveCell(1, 1);
  ASSERT_TRUE(view_->StartEditCell());
  QLineEdit* editor = view_->Editor();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->text(), "stored");
  editor->clear();
  QTest::keyClicks(editor, "typed");
  EXPECT_EQ(view_->GetText(1, 1), "typed");  // the live editor text
  view_->SetText(1, 1, "typed again");       // reaches the open editor
  EXPECT_EQ(editor->text(), "typed again");

  // With acceptEnd false, Return still asks the view ("end 1,1") but the refusal keeps the same
  // editor object open. EndEditCell reports the same refusal.
  view_->acceptEnd = false;
  QTest::keyClick(editor, Qt::Key_Return);
  EXPECT_TRUE(Called("end 1,1"));
  EXPECT_TRUE(view_->IsEditCell());
  EXPECT_EQ(view_->Editor(), editor);
  EXPECT_FALSE(view_->EndEditCell());
  int row, col;
  view_->GetActiveCell(row, col);
  EXPECT_EQ(row, 1);
  // A click elsewhere cannot leave the cell either.
  QTest::mouseClick(Viewport(), Qt::LeftButton, {}, view_->GetCellRect(3, 2).center());
  view_->GetActiveCell(row, col);
  EXPECT_EQ(row, 1);
  EXPECT_FALSE(Called("click 3,2"));

  // Once the view accepts, Return commits "typed again" and moves the active cell from row 1 to
  // row 2.
  view_->acceptEnd = true;
  QTest::keyClick(editor, Qt::Key_Return);
  EXPECT_FALSE(view_->IsEditCell());
  view_->GetActiveCell(row, col);
  EXPECT_EQ(row, 2);  // Return moves down
  EXPECT_EQ(view_->GetText(1, 1), "typed again");

  // Escape leaves the stored text as it was, without asking the view.
  view_->SetActiveCell(1, 1);
  ASSERT_TRUE(view_->StartEditCell());
  view_->calls.clear();
  QTest::keyClicks(view_->Editor(), "zzz");
  QTest::keyClick(view_->Editor(), Qt::Key_Escape);
  EXPECT_FALSE(view_->IsEditCell());
  EXPECT_EQ(view_->GetText(1, 1), "typed again");
  EXPECT_FALSE(Called("end 1,1"));
}

TEST_F(SpreadViewTest, MouseCallbacksFollowTheGridsOwnHandling) {
  // Only three rows leaves empty space below the last row inside the 300-pixel view, which the
  // no-cell click further down needs.
  view_->SetMaxRow(3);
  // A left click on a cell records both a click callback and a selection callback, and moves the
  // active cell to that cell.
  QTest::mouseClick(Viewport(), Qt::LeftButton, {}, view_->GetCellRect(2, 3).center());
  EXPECT_TRUE(Called("click 2,3"));
  EXPECT_TRUE(Called("selection"));
  int row, col;
  view_->GetActiveCell(row, col);
  EXPECT_EQ(row, 2);
  EXPECT_EQ(col, 3);
  QTest::mouseClick(Viewport(), Qt::RightButton, {}, view_->GetCellRect(1, 1).center());
  EXPECT_TRUE(Called("rclick 1,1"));
  QTest::mouseMove(Viewport(), view_->GetCellRect(3, 4).center());
  EXPECT_TRUE(Called("move 3,4"));

  // Below the last row there is no cell: no callback.
  view_->calls.clear();
  const QRect last = view_->GetCellRect(3, 1);
  // Thirty pixels below row 3's bottom edge lies outside every cell, so no callback of any kind is
  // recorded.
  QTest::mouseClick(Viewport(), Qt::LeftButton, {}, QPoint(last.center().x(), last.bottom() + 30));
  EXPECT_TRUE(view_->calls.empty());

  // A double click records its own callback and also opens the editor on that cell.
  QTest::mouseDClick(Viewport(), Qt::LeftButton, {}, view_->GetCellRect(1, 2).center());
  EXPECT_TRUE(Called("double 1,2"));
  EXPECT_TRUE(view_->IsEditCell());
}

// Trace: inserting 2 rows at row 3 pushes the setup's 3.0 down to row 5 and the row count from 60
// to 62. One Undo reverts the insertion and both typed texts together, so row 3 again shows "3". A
// second Undo fails because the setup SetNumber was never undoable, and Redo reapplies the whole
// block.
TEST_F(SpreadViewTest, CommandBlockUndoesInOneStep) {
  view_->SetNumber(3, 1, 3.0);
  view_->BeginCommandBlock();
  ASSERT_TRUE(view_->InsertRows(3, 2));
  Type(3, 1, "new");
  Type(4, 1, "newer");
  view_->EndCommandBlock();
  EXPECT_EQ(view_->GetMaxRow(), 62);
  EXPECT_EQ(view_->GetText(5, 1), "3");

  EXPECT_TRUE(view_->Undo());
  EXPECT_EQ(view_->GetMaxRow(), 60);
  EXPECT_EQ(view_->GetText(3, 1), "3");
  EXPECT_FALSE(view_->Undo());  // the set-up was never undoable
  EXPECT_TRUE(view_->Redo());
  EXPECT_EQ(view_->GetText(4, 1), "newer");

  // Clearing the buffer removes the block, so nothing is left to undo.
  view_->ClearUndoBuffer();
  EXPECT_FALSE(view_->Undo());
  // Both static forms accept null. LockUpdate is called here only with null, so it does not lock
  // this view.
  VSpreadView::EnableUndo(nullptr, false);  // static forms are null-safe
  VSpreadView::LockUpdate(nullptr, true);
  // With undo disabled, typed edits still change the cell but record no step.
  VSpreadView::EnableUndo(view_.get(), false);
  Type(1, 1, "unrecorded");
  EXPECT_FALSE(view_->Undo());
  EXPECT_EQ(view_->GetText(1, 1), "unrecorded");
}

// Protection and read-only only stop the user from editing. Programmatic setters for text,
// numbers, colours and formats still write those cells and leave no undo step.
TEST_F(SpreadViewTest, SettersReachProtectedCellsAndAreNotUndoable) {
  view_->SetProtection(1, 1, 2, 2, true);
  view_->SetReadOnly(true);
  EXPECT_TRUE(view_->GetProtection(2, 2));
  view_->SetText(1, 1, "text");
  view_->SetNumber(2, 2, 2.5);
  EXPECT_TRUE(view_->SetBkColor(1, 1, 2, 2, 0x00FF00));
  view_->SetNumberFormat(2, 2, "0.00");
  EXPECT_EQ(view_->GetText(1, 1), "text");
  EXPECT_EQ(view_->GetText(2, 2), "2.5");
  EXPECT_EQ(view_->GetBkColor(1, 1), 0x00FF00u);
  EXPECT_EQ(view_->GetDisplayText(2, 2), "2.50");
  EXPECT_FALSE(view_->Undo());
}

TEST_F(SpreadViewTest, ColumnsReadAndWrittenAtOnce) {
  view_->SetNumber(1, 2, 12.5);
  view_->SetText(2, 2, "Zürich");
  Type(3, 2, "typed");
  view_->SetActiveCell(4, 2);
  ASSERT_TRUE(view_->StartEditCell());
  view_->Editor()->setText("open");
  std::vector<std::pair<int, std::string>> seen;
  // Visits column 2 from row -1 to row 5. The expected list shows that -1 is clamped to row 0 and
  // that a number is seen in its text form. At row 4 the callback returns false: row 4 is still
  // visited, showing the open editor's text, and row 5 is not.
  view_->VisitTexts(2, -1, 5, [&](int row, std::string_view text) {
    seen.emplace_back(row, std::string(text));
    return row < 4;
  });
  const std::vector<std::pair<int, std::string>> expected = {
      {0, ""}, {1, "12.5"}, {2, "Zürich"}, {3, "typed"}, {4, "open"}};
  EXPECT_EQ(seen, expected);
  // The editor is emptied before EndEditCell, so committing it stores an empty text in (4,2).
  view_->Editor()->setText("");
  ASSERT_TRUE(view_->EndEditCell());

  view_->SetProtection(1, 3, 3, 3, true);
  view_->SetReadOnly(true);
  const double values[] = {1, 2.25, 40000};
  // Writes the three values down column 3 starting at row 1, into cells that are protected and in
  // a read-only grid. 40000 reads back as plain "40000" because no format is set.
  view_->SetNumbers(3, 1, values, 3);
  const char* texts[] = {"1", "2.25", "40000"};
  for (int row = 1; row <= 3; ++row) {
    EXPECT_EQ(view_->GetText(row, 3), texts[row - 1]);
    EXPECT_EQ(view_->GetNumber(row, 3), values[row - 1]);
  }
}

// Rows 1 and 2 stay frozen. After scrolling to row 50, row 1 keeps its exact rectangle and row 2
// stays visible. Row 3 has scrolled out, shown by an empty rectangle, and row 50 is drawn below
// the frozen rows.
TEST_F(SpreadViewTest, FrozenRowsStayAfterScrolling) {
  view_->SetFixedRows(2);
  view_->SetText(1, 1, "frozen title");
  const QRect title = view_->GetCellRect(1, 1);
  view_->SetActiveCell(50, 1);
  // The ternary only checks that the grid has some scroll bar child.
  EXPECT_GT(view_->GetTableWindow()->findChild<QScrollBar*>() ? 1 : 0, 0);
  EXPECT_EQ(view_->GetCellRect(1, 1), title);
  EXPECT_FALSE(view_->GetCellRect(2, 1).isEmpty());
  EXPECT_TRUE(view_->GetCellRect(3, 1).isEmpty());
  EXPECT_FALSE(view_->GetCellRect(50, 1).isEmpty());
  EXPECT_GT(view_->GetCellRect(50, 1).top(), view_->GetCellRect(2, 1).bottom());
  // A click on a frozen row still finds it.
  QTest::mouseClick(Viewport(), Qt::LeftButton, {}, title.center());
  EXPECT_TRUE(Called("click 1,1"));
  EXPECT_EQ(view_->GetFixedRows(), 2);
  // A request beyond the row count is clamped to the 60 rows there are.
  view_->SetFixedRows(99);  // no more than the rows there are
  EXPECT_EQ(view_->GetFixedRows(), 60);
}

TEST_F(SpreadViewTest, PasteWritesValuesAtTheActiveCellAsOneStep) {
  // The range forms set a font and a number format on (2,2) to (3,3). The paste below must leave
  // both unchanged.
  view_->SetFont(2, 2, 3, 3, "Times New Roman", 12, 0x000080, true, false, false, false);
  view_->SetNumberFormat(2, 2, 3, 3, "0.00");
  // Tab-separated columns and newline-separated rows give a 2×2 block, written at the active cell
  // (2,2) through (3,3).
  QGuiApplication::clipboard()->setText("1.5\t2\n3\t4\n");
  view_->SetActiveCell(2, 2);
  ASSERT_TRUE(view_->Paste());
  EXPECT_EQ(view_->GetText(2, 2), "1.5");
  EXPECT_EQ(view_->GetText(3, 3), "4");
  EXPECT_DOUBLE_EQ(view_->GetNumber(2, 2), 1.5);
  QString face;
  int size, r1, r2;
  unsigned colour;
  bool bold, italic, underline, strike;
  view_->GetFont(2, 2, face, size, colour, bold, italic, underline, strike, r1, r2);
  EXPECT_EQ(face, "Times New Roman");  // styles untouched
  EXPECT_TRUE(bold);
  EXPECT_EQ(view_->GetNumberFormatA(3, 3), "0.00");
  // The whole paste is one undo step that empties all four cells. A second Undo fails because the
  // font and format setters made no steps.
  EXPECT_TRUE(view_->Undo());
  EXPECT_EQ(view_->GetText(2, 2), "");
  EXPECT_EQ(view_->GetText(3, 3), "");
  EXPECT_FALSE(view_->Undo());

  // One line with the editor open goes into the editor.
  QGuiApplication::clipboard()->setText("abc");
  ASSERT_TRUE(view_->StartEditCell());
  view_->Editor()->clear();
  ASSERT_TRUE(view_->Paste());
  EXPECT_EQ(view_->Editor()->text(), "abc");
  EXPECT_EQ(view_->GetText(2, 2), "abc");

  QGuiApplication::clipboard()->clear();
  // An empty clipboard gives Paste nothing to write, and it reports failure.
  EXPECT_FALSE(view_->Paste());
}

TEST_F(SpreadViewTest, AutoSizeWindowFitsTheFrameToTheTable) {
  QWidget frame;
  auto* layout = new QVBoxLayout(&frame);
  layout->setContentsMargins(0, 0, 0, 0);
  // The frame's layout owns this view, separate from the fixture's view, and the view is deleted
  // with the frame.
  auto* view = new RecordingView;
  layout->addWidget(view);
  frame.resize(700, 500);
  frame.show();
  view->OnInitialUpdate();
  view->SetMaxRow(3);
  view->SetMaxCol(2);
  view->SetColWidth(1, 2, 10);
  view->AutoSizeWindow();
  const int bar = view->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  const QRect last = view->GetCellRect(3, 2);
  // The expected width is the last cell's right edge plus 1, plus one scroll-bar extent, plus 5
  // pixels. For example, a right edge of 199 with a 16-pixel bar gives 199 + 1 + 16 + 5 = 221. The
  // height follows the same rule from the bottom edge.
  EXPECT_EQ(frame.width(), last.right() + 1 + bar + 5);
  EXPECT_EQ(frame.height(), last.bottom() + 1 + bar + 5);

  frame.showMaximized();
  const QSize maximised = frame.size();
  view->SetMaxRow(30);
  view->AutoSizeWindow();
  // A maximised frame keeps its size even though the table now needs more room.
  EXPECT_EQ(frame.size(), maximised);
}

// OnUpdateCommand returns a state whose `checked`, `enabled` and `known` fields reflect the
// current toggles and limits. An unknown id is not handled by OnCommand and comes back with
// `known` false.
TEST_F(SpreadViewTest, CommandsZoomAndToggles) {
  using V = VSpreadView;
  EXPECT_FALSE(view_->IsColHeader());  // InitTable hides both headers
  EXPECT_FALSE(view_->OnUpdateCommand(V::kShowColHeader).checked);
  EXPECT_TRUE(view_->OnCommand(V::kShowColHeader));
  EXPECT_TRUE(view_->IsColHeader());
  EXPECT_TRUE(view_->OnUpdateCommand(V::kShowColHeader).checked);
  EXPECT_TRUE(view_->OnCommand(V::kShowRowHeader));
  EXPECT_TRUE(view_->IsRowHeader());
  EXPECT_TRUE(view_->OnUpdateCommand(V::kShowRowHeader).checked);
  view_->OnCommand(V::kShowRowHeader);
  EXPECT_FALSE(view_->OnUpdateCommand(V::kShowRowHeader).checked);
  EXPECT_FALSE(view_->OnCommand(12345));
  EXPECT_FALSE(view_->OnUpdateCommand(12345).known);

  const struct {
    int from, id, to;
  } zooms[] = {{100, V::kZoomIn, 150},  {100, V::kZoomOut, 75}, {120, V::kZoomIn, 150},
               {120, V::kZoomOut, 100}, {25, V::kZoomOut, 25},  {400, V::kZoomIn, 400}};
  for (const auto& z : zooms) {
    view_->SetScale(z.from);
    view_->OnCommand(z.id);
    EXPECT_EQ(view_->GetScale(), z.to) << z.from << " " << z.id;
  }
  view_->SetScale(400);
  EXPECT_FALSE(view_->OnUpdateCommand(V::kZoomIn).enabled);
  EXPECT_TRUE(view_->OnUpdateCommand(V::kZoomOut).enabled);
  view_->SetScale(25);
  EXPECT_FALSE(view_->OnUpdateCommand(V::kZoomOut).enabled);

  // With no selection, GetSelection reports -1; the top and right values are checked.
  int t, l, b, r;
  view_->GetSelection(t, l, b, r);
  EXPECT_EQ(t, -1);
  EXPECT_EQ(r, -1);
  // Select all spans from row 0 and column 0 to (60,4), so it includes row and column 0.
  view_->OnCommand(ID_EDIT_SELECT_ALL);
  view_->GetSelection(t, l, b, r);
  EXPECT_EQ(t, 0);
  EXPECT_EQ(l, 0);
  EXPECT_EQ(b, 60);
  EXPECT_EQ(r, 4);
}

TEST_F(SpreadViewTest, CellsSizesAndActiveCell) {
  int row, col;
  view_->GetActiveCell(row, col);
  EXPECT_EQ(row, -1);
  EXPECT_EQ(col, -1);
  // Out-of-range coordinates are clamped: row 99 becomes 60, and column -3 becomes 0 rather than
  // 1.
  view_->SetActiveCell(99, -3);
  view_->GetActiveCell(row, col);
  EXPECT_EQ(row, 60);
  EXPECT_EQ(col, 0);

  view_->SetColWidth(2, 14);
  EXPECT_EQ(view_->GetColWidth(2), 14);
  view_->SetColWidth(3, 4, 7);
  EXPECT_EQ(view_->GetColWidth(4), 7);
  view_->SetRowHeaderWidth(5);
  EXPECT_EQ(view_->GetRowHeaderWidth(), 5);
  view_->SetRowHeight(1, 3, 31);
  EXPECT_EQ(view_->GetRowHeight(2), 31);
  view_->SetColHeaderHeight(25);
  EXPECT_EQ(view_->GetColHeaderHeight(), 25);

  // A number's text keeps 13 significant digits, so 1/3 reads back as "0.3333333333333" and its
  // value is that 13-digit decimal.
  view_->SetNumber(1, 1, 1.0 / 3.0);
  EXPECT_EQ(view_->GetText(1, 1), "0.3333333333333");
  EXPECT_DOUBLE_EQ(view_->GetNumber(1, 1), 0.3333333333333);
  // GetNumber reads a leading number and ignores what follows it. "12abc" gives 12, and text with
  // no leading number gives 0.
  view_->SetText(1, 2, "12abc");
  EXPECT_EQ(view_->GetNumber(1, 2), 12);
  view_->SetText(1, 3, "abc");
  EXPECT_EQ(view_->GetNumber(1, 3), 0);
  view_->SetColHeaderText(2, "value");
  // The row header text is read back as column 0 of that row.
  view_->SetRowHeaderText(3, "3");
  EXPECT_EQ(view_->GetColHeaderText(2), "value");
  EXPECT_EQ(view_->GetText(3, 0), "3");

  // Every cell of the merged range (1,1) to (1,4) reports the rectangle of its top-left cell.
  view_->MergeCells(1, 1, 1, 4);
  EXPECT_TRUE(view_->IsMerged(1, 3));
  EXPECT_FALSE(view_->IsMerged(2, 3));
  EXPECT_EQ(view_->GetCellRect(1, 3), view_->GetCellRect(1, 1));

  view_->SetText(5, 1, "A rather long text for its column");
  const int before = view_->GetColWidth(1);
  view_->AutoSizeWidth(5, 1);
  EXPECT_GT(view_->GetColWidth(1), before);
  // The true argument turns wrapping on. In a 6-character column, AutoSizeHeight must then make
  // row 6 taller than the untouched row 7.
  view_->SetAlignment(6, 1, -4160, -4131, true, 0);
  view_->SetText(6, 1, "many words that wrap in a narrow column");
  view_->SetColWidth(1, 6);
  view_->AutoSizeHeight(6, 1);
  EXPECT_GT(view_->GetRowHeight(6), view_->GetRowHeight(7));
}

TEST_F(SpreadViewTest, StyleCodesThroughTheView) {
  int style, weight;
  unsigned colour;
  // The value passed as style reads back as 1 and weight 2 reads back as 4, so GetBorder returns
  // the codes it stores, not the ones passed in.
  ASSERT_TRUE(view_->SetBorder(1, 1, 8, -4119, 2, 0x000080));
  ASSERT_TRUE(view_->GetBorder(1, 1, 8, style, weight, colour));
  EXPECT_EQ(style, 1);
  EXPECT_EQ(weight, 4);
  EXPECT_EQ(colour, 0x000080u);
  // Unknown codes change nothing.
  EXPECT_FALSE(view_->SetBorder(1, 1, 8, 2, 2, 0));
  EXPECT_FALSE(view_->SetBorder(1, 1, 11, 1, 2, 0));
  EXPECT_FALSE(view_->SetBorder(1, 1, 8, 1, 3, 0));
  EXPECT_FALSE(view_->SetBorder(1, 1, 8, 1, 2, 0x03000000));
  EXPECT_FALSE(view_->GetBorder(1, 1, 6, style, weight, colour));
  ASSERT_TRUE(view_->GetBorder(1, 1, 8, style, weight, colour));
  EXPECT_EQ(weight, 4);
  // Edge 7 was never set on this cell and reports the style shown here.
  ASSERT_TRUE(view_->GetBorder(1, 1, 7, style, weight, colour));
  EXPECT_EQ(style, -4142);

  int vertical, horizontal, orientation;
  bool wrap;
  ASSERT_TRUE(view_->SetAlignment(2, 1, -4108, 7, true, 90));
  view_->GetAlignment(2, 1, vertical, horizontal, wrap, orientation);
  EXPECT_EQ(vertical, -4108);
  EXPECT_EQ(horizontal, -4108);
  EXPECT_TRUE(wrap);
  EXPECT_EQ(orientation, 90);
  // Both rejected calls leave the stored alignment unchanged, so the vertical value is still the
  // one set before them.
  EXPECT_FALSE(view_->SetAlignment(2, 1, -4131, -4131, false, 0));
  EXPECT_FALSE(view_->SetAlignment(2, 1, -4160, 2, false, 0));
  view_->GetAlignment(2, 1, vertical, horizontal, wrap, orientation);
  EXPECT_EQ(vertical, -4108);

  // Colour kinds: plain and palette colours keep their kind; system colours read back resolved.
  const QColor window = QApplication::palette().color(QPalette::Base);
  // Packs red into the low byte and blue into bits 16 to 23, the layout the colour getters return.
  // A white Base of (255,255,255) gives 0xFFFFFF.
  const unsigned windowRgb = window.red() | window.green() << 8 | window.blue() << 16;
  EXPECT_EQ(view_->GetBkColor(3, 3), windowRgb);  // the standard interior
  // The top byte 0x02 survives the round trip, so the colour keeps its kind.
  ASSERT_TRUE(view_->SetBkColor(3, 3, 0x02336699));
  EXPECT_EQ(view_->GetBkColor(3, 3), 0x02336699u);
  ASSERT_TRUE(view_->SetBkColor(3, 3, 0xF9000000));  // system colour 5, the window
  EXPECT_EQ(view_->GetBkColor(3, 3), windowRgb);
  // A colour word the grid does not accept is refused, and the earlier window colour stays.
  EXPECT_FALSE(view_->SetBkColor(3, 3, 0xFF000000));
  EXPECT_EQ(view_->GetBkColor(3, 3), windowRgb);

  QString face;
  // r1 and r2 start at 7 so the test proves that GetFont writes both, reading back 0.
  int size, r1 = 7, r2 = 7;
  bool bold, italic, underline, strike;
  view_->GetFont(4, 4, face, size, colour, bold, italic, underline, strike, r1, r2);
  EXPECT_EQ(face, "Arial");
  EXPECT_FALSE(bold);
  EXPECT_EQ(r1, 0);
  EXPECT_EQ(r2, 0);
  ASSERT_TRUE(view_->SetFont(4, 4, "Times New Roman", 14, 0x000080, true, true, true, true, 9, 9));
  view_->GetFont(4, 4, face, size, colour, bold, italic, underline, strike, r1, r2);
  EXPECT_EQ(face, "Times New Roman");
  EXPECT_EQ(size, 14);
  EXPECT_EQ(colour, 0x000080u);
  EXPECT_TRUE(bold && italic && underline && strike);

  // Every one of these formats reads back exactly as given. The single format "0" below is the
  // exception and reads back as "0.".
  for (const char* format : {"0.00", "#,##0.0", "d MMM yyyy", "Hexadecimal", "[h]:mm:ss", "@"}) {
    view_->SetNumberFormat(5, 1, format);
    EXPECT_EQ(view_->GetNumberFormatA(5, 1), format);
  }
  view_->SetNumberFormat(5, 1, "0");
  EXPECT_EQ(view_->GetNumberFormatA(5, 1), "0.");

  // Integer formats of numbers beyond 64 bits show the overflow marker.
  const struct {
    const char* format;
    double value;
    const char* shown;
  } integers[] = {
      {"Hexadecimal", 255, "FF"},      {"Hexadecimal", -1e30, "########"}, {"Hexadecimal", 1e30, "########"},
      {"[h]:mm:ss", 1.5, "36:00:00"},  {"[h]:mm:ss", -0.25, "-6:00:00"},   {"[h]:mm:ss", 1e30, "########"},
      {"[h]:mm:ss", 2e14, "########"},
  };
  for (const auto& c : integers) {
    view_->SetNumberFormat(5, 1, c.format);
    view_->SetNumber(5, 1, c.value);
    EXPECT_EQ(view_->GetDisplayText(5, 1), c.shown) << c.format << " " << c.value;
  }
}

// The grid of a series table as the workbench styles it: a screenshot and a printed PDF page,
// rendered back with pdftoppm.
TEST_F(SpreadViewTest, StyledGridScreenshotAndPrintedPage) {
  // Styles a two-column series table. The title is merged across both columns in a 30-pixel row,
  // row 2 is a header, and rows 3 to 40 hold dates and values with borders. Two frozen rows keep
  // the title and header on screen while the active cell (20,2) scrolls the body.
  RecordingView& v = *view_;
  v.resize(420, 360);
  v.SetMaxRow(40);
  v.SetMaxCol(2);
  v.ShowRowHeader(true);
  v.SetColWidth(1, 2, 16);
  v.MergeCells(1, 1, 1, 2);
  v.SetRowHeight(1, 30);
  v.SetText(1, 1, "MSFT close");
  v.SetFont(1, 1, "Times New Roman", 14, 0x000080, true, false, false, false);
  v.SetAlignment(1, 1, -4108, -4108, true, 0);
  v.SetText(2, 1, "date");
  v.SetText(2, 2, "value");
  v.SetBkColor(2, 1, 2, 2, 0x000080);
  v.SetFont(2, 1, 2, 2, "Arial", 10, 0x80FFFF, true, false, false, false);
  v.SetAlignment(2, 1, 2, 2, -4108, -4108, true, 0);
  v.SetBkColor(3, 1, 40, 2, 0xE2FFFF);
  v.SetFont(3, 1, 40, 2, "Arial", 10, 0x800000, true, false, false, false);
  v.SetAlignment(3, 1, 40, 2, -4108, -4152, false, 0);
  v.SetBorder(3, 1, 40, 1, 7, 1, 4, 0x000080);
  v.SetBorder(3, 2, 40, 2, 10, 1, 4, 0x000080);
  v.SetBorder(3, 1, 40, 1, 10, -4118, 1, 0x000080);
  v.SetNumberFormat(3, 1, 40, 1, "d MMM yyyy");
  v.SetNumberFormat(3, 2, 40, 2, "0.00");
  for (int r = 3; r <= 40; ++r) {
    // Row r holds 45000 + r in a date format and 100 + r/3 with two decimals. Row 3 therefore
    // shows "101.00", and its row header reads "1".
    v.SetNumber(r, 1, 45000 + r);
    v.SetNumber(r, 2, 100 + r / 3.0);
    v.SetRowHeaderText(r, QString::number(r - 2));
  }
  v.SetFixedRows(2);
  v.SetActiveCell(20, 2);
  const auto artifacts = nvtest::ArtifactFolder("kgrid");
  // Renders the widget as it stands and saves it to the artifact folder for a person to inspect.
  // The expectation fails if saving fails.
  EXPECT_TRUE(v.grab().save(QString::fromStdString((artifacts / "styled_grid.png").string())));
  EXPECT_EQ(v.GetDisplayText(3, 2), "101.00");

  const auto folder = nvtest::TestFolder();
  const auto pdf = folder / "grid.pdf";
  {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf.string()));
    v.Print(printer);
  }
  ASSERT_TRUE(std::filesystem::exists(pdf));
  const auto prefix = folder / "page";
  // Renders page 1 only at 60 dpi into PNG files named from the prefix; pdftoppm must be on the
  // PATH. A nonzero exit status fails the test and prints the command.
  const std::string command = "pdftoppm -png -r 60 -f 1 -l 1 '" + pdf.string() + "' '" + prefix.string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  std::filesystem::path page;
  // pdftoppm picks the page-number suffix of the file name itself, so the folder is scanned for a
  // PNG. If the folder held several, the last one found would win.
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().extension() == ".png") page = entry.path();
  ASSERT_FALSE(page.empty());
  const QImage image(QString::fromStdString(page.string()));
  ASSERT_FALSE(image.isNull());
  // The header row's dark red interior and the observation rows' light yellow are on the page.
  int dark = 0, light = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      dark += c.red() > 100 && c.green() < 30 && c.blue() < 30;
      light += c.red() > 240 && c.green() > 240 && c.blue() > 200 && c.blue() < 240;
    }
  EXPECT_GT(dark, 100);
  EXPECT_GT(light, 1000);
  // Keeps the rendered page next to the screenshot, overwriting any file left by an earlier run.
  std::filesystem::copy_file(page, artifacts / "printed_page.png", std::filesystem::copy_options::overwrite_existing);
}

}  // namespace
