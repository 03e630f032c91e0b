// Editing a series in the running workbench as a user does: clicks into the model tree and the
// table grid, typed cells, the keys for paste, undo and redo.
#include "engine/core/KChannel.h"
#include "engine/core/KEngineState.h"
#include "engine/model/KStatModel.h"
#include "engine/models/KMInputModel.h"
#include "engine/shell/KShellModel.h"
#include "libs/kshell/VQtShellWindows.h"
#include "workbench/app/test/KestrixAppFixture.h"
#include "workbench/core/SeriesEdit.h"
#include "workbench/shell/KDocument.h"
#include "workbench/shell/KestrixCommands.h"
#include "workbench/ui/KHistoryView.h"
#include "workbench/ui/KTableView.h"
#include "workbench/ui/TableViewScreen.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QClipboard>
#include <QTest>

#include <cstring>
#include <filesystem>
#include <functional>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr double kJan1st2020 = 43831;
constexpr int kFirstRow = KTableView::kHeaderRow + 1;

struct RecordedWarnings : TableViewScreen {
  void Warn(QWidget*, const QString& text) override { texts.push_back(text); }
  QString SaveFileName(QWidget*, const QString&, const QString&) override { return {}; }
  QStringList texts;
};

class KestrixTableEditingTest : public KestrixAppFixture {
 protected:
  // A series of count daily points from 1 Jan 2020 (every other one at dayFraction past midnight),
  // values with more digits than the grid shows and limits around them, shown in its model frame's
  // "Table" tab.
  void OpenTable(int count, double dayFraction = 0) {
    Start();
    series = app->TopModel()->AddSeries()->GetReference();
    ASSERT_TRUE(series);
    std::vector<double> dates, values, lower, upper;
    for (int i = 0; i < count; ++i) {
      dates.push_back(kJan1st2020 + i + (i % 2) * dayFraction);
      values.push_back((i + 1) * 7 / 3.0);
      lower.push_back(values.back() - 0.1);
      upper.push_back(values.back() + 1 / 7.0);
    }
    series->ClearValues();
    ASSERT_TRUE(series->SetObservations(dates.data(), values.data(), lower.data(), upper.data(), count));
    original = ObservationsOf(*series);
    ShowTable(series->GetForecastsModel()->GetId());
  }

  // The "Table" tab of a model's frame: the table of an input model, the history of another.
  void ShowTable(std::uint64_t id) {
    ASSERT_TRUE(app->ShowModelView(id, 2));
    model = app->ActiveDocument();
    table = nullptr;
    for (VView* view : model->Views())
      if (auto* found = dynamic_cast<KTableView*>(view); found && found->isVisible()) table = found;
    ASSERT_TRUE(table);
    QApplication::setActiveWindow(table->window());
  }

  QWidget* Viewport(QWidget* area) { return static_cast<QAbstractScrollArea*>(area)->viewport(); }

  void ClickTree() {
    QWidget* frame = app->Windows().FrameOf(*app->FindDocument(0, app->TopId()));
    ASSERT_TRUE(frame);
    auto* tree = frame->findChild<QAbstractItemView*>();
    ASSERT_TRUE(tree);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
  }

  void ClickCell(int row, int col) {
    table->SetActiveCell(row, col);  // scrolls it into view
    QTest::mouseClick(Viewport(table->GetTableWindow()), Qt::LeftButton, {}, table->GetCellRect(row, col).center());
  }

  // Keys to whatever holds the focus, as the keyboard sends them.
  void Type(const QString& text) {
    for (QChar c : text) QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
  }

  double ShownDate(int row) { return table->GetNumber(row, KTableView::kDateCol); }

  std::vector<SeriesPoint> original;
  KChannel* series = nullptr;
  VIdDocument* model = nullptr;
  KTableView* table = nullptr;
};

TEST_F(KestrixTableEditingTest, EditsAfterVisitingTheTreeLandOnThePointsShown) {
  OpenTable(6);
  ClickTree();
  EXPECT_EQ(app->ActiveDocument()->GetType(), 0);
  ClickCell(kFirstRow + 1, KTableView::kDateCol);  // back into the model window, already active there
  EXPECT_EQ(app->ActiveDocument(), model);
  EXPECT_TRUE(Enabled(ID_EDIT_UNDO));
  EXPECT_TRUE(Enabled(ID_EDIT_PASTE));

  // 2 Jan moves after the last point; the grid shows the old order until the next idle refresh.
  Type("10 Jan 2020");
  ASSERT_EQ(series->NumObservations(), 6);
  EXPECT_EQ(series->GetDate(5), kJan1st2020 + 9);
  EXPECT_EQ(series->GetValue(5), original[1].value);

  // A value typed before the refresh goes to the point its row shows.
  ClickCell(kFirstRow + 1, KTableView::kValueCol);
  const double shownBefore = ShownDate(kFirstRow + 1);
  Type("500");
  EXPECT_EQ(series->GetValue(series->FindDate(shownBefore)), 500);

  // The idle refresh puts the rows in date order; the next value lands beside its date too.
  app->OnIdle(1);
  for (int i = 0; i < series->NumObservations(); ++i) EXPECT_EQ(ShownDate(kFirstRow + i), series->GetDate(i)) << i;
  EXPECT_EQ(table->GetDisplayText(kFirstRow + 5, KTableView::kValueCol), "500");  // as typed, in its new row
  ClickCell(kFirstRow + 2, KTableView::kValueCol);
  const double shownAfter = ShownDate(kFirstRow + 2);
  Type("888");
  EXPECT_EQ(series->GetValue(series->FindDate(shownAfter)), 888);
  const std::vector<double> expected = {original[0].value, original[2].value, 888,
                                        original[4].value, original[5].value, 500};  // 500 went with 10 Jan
  for (int i = 0; i < 6; ++i) EXPECT_EQ(series->GetValue(i), expected[static_cast<std::size_t>(i)]) << i;
}

TEST_F(KestrixTableEditingTest, TheGridsOwnPasteKeyReconcilesTheSeries) {
  OpenTable(4);
  ClickCell(kFirstRow + 2, KTableView::kValueCol);
  QGuiApplication::clipboard()->setText("42\n");
  // Without a window manager no window is active and the menus' shortcuts stay silent: the key
  // goes to the grid itself.
  QApplication::setActiveWindow(nullptr);
  QTest::keyClick(table->GetTableWindow(), Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(series->GetValue(2), 42);
  QTest::keyClick(table->GetTableWindow(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(series->GetValue(2), original[2].value);
}

TEST_F(KestrixTableEditingTest, PasteUndoAndSaveGiveEveryPointBackBitForBit) {
  OpenTable(300, 1 / 3.0);  // dates and values that 13 digits do not hold
  const std::size_t pasted = 100;
  ClickCell(kFirstRow + static_cast<int>(pasted), KTableView::kValueCol);
  QGuiApplication::clipboard()->setText("12.345\n");
  ASSERT_TRUE(Run(ID_EDIT_PASTE));
  std::vector<SeriesPoint> afterPaste = original;
  afterPaste[pasted] = {original[pasted].date, 12.345, 0, 0};
  EXPECT_TRUE(ObservationsOf(*series) == afterPaste);
  ASSERT_TRUE(Run(ID_EDIT_UNDO));
  EXPECT_TRUE(ObservationsOf(*series) == original);
  ASSERT_TRUE(Run(ID_EDIT_REDO));
  EXPECT_TRUE(ObservationsOf(*series) == afterPaste);
  ASSERT_TRUE(Run(ID_EDIT_UNDO));

  // What the file holds reads back as the series was before the paste.
  const fs::path path = nvtest::TestFolder() / "undone.kmf";
  shellPrompts.paths = {path.string()};
  ASSERT_TRUE(Run(ID_FILE_SAVE));
  KEngineState reader;
  KEngineScope scope(reader);
  auto* top = new KShellModel();
  ASSERT_TRUE(top->LoadFile(path.string().c_str()));
  KChannel* saved = top->GetInput(0)->GetReference();
  ASSERT_TRUE(saved);
  EXPECT_TRUE(ObservationsOf(*saved) == original);
}

// Every edit the grid can undo gives the series back exactly, and its redo does it again exactly,
// through the grid's own keys.
TEST_F(KestrixTableEditingTest, UndoAndRedoOfEachEditAreExact) {
  constexpr int row = kFirstRow + 4;  // a point on a whole day, between two at a third past midnight
  struct Case {
    const char* edit;
    std::function<void()> run;
  } cases[] = {
      {"typed value",
       [this] {
         ClickCell(row, KTableView::kValueCol);
         Type("12.345");
       }},
      {"typed date",
       [this] {
         ClickCell(row, KTableView::kDateCol);
         Type("2020-01-05 12:00");
       }},
      {"paste of two rows",
       [this] {
         ClickCell(row, KTableView::kValueCol);
         QGuiApplication::clipboard()->setText("1.5\n2.5\n");
         ASSERT_TRUE(Run(ID_EDIT_PASTE));
       }},
      {"delete observation",
       [this] {
         ClickCell(row, KTableView::kValueCol);
         ASSERT_TRUE(Run(ID_FORMAT_DELETE_OBSERVATION));
       }},
      {"new observation", [this] { ASSERT_TRUE(Run(ID_FORMAT_NEW_OBSERVATION)); }},
  };
  OpenTable(8, 1 / 3.0);
  for (const Case& c : cases) {  // each ends with the series as it began
    c.run();
    const std::vector<SeriesPoint> edited = ObservationsOf(*series);
    ASSERT_FALSE(edited == original) << c.edit;
    // Each key as the program gets it: the idle time before it enables the Edit menu, whose
    // shortcuts take the key, and the command runs from the event queue.
    auto press = [this](Qt::Key key) {
      app->OnIdle(0);
      QTest::keyClick(table->GetTableWindow(), key, Qt::ControlModifier);
      QApplication::processEvents();
    };
    press(Qt::Key_Z);
    EXPECT_TRUE(ObservationsOf(*series) == original) << c.edit;
    press(Qt::Key_Y);
    EXPECT_TRUE(ObservationsOf(*series) == edited) << c.edit;
    press(Qt::Key_Z);
    EXPECT_TRUE(ObservationsOf(*series) == original) << c.edit;
  }
}

// The first statistical model at or below model that forecasts and is no series' input model.
KStatModel* ForecastingModel(KBaseModel* model) {
  auto* stat = dynamic_cast<KStatModel*>(model);
  if (stat && !dynamic_cast<KMInputModel*>(model) && stat->GetOutput(0) && stat->GetOutput(0)->NumForecasts() > 0)
    return stat;
  for (int i = 0; model && i < model->NumModels(); ++i)
    if (KStatModel* found = ForecastingModel(model->GetModel(i))) return found;
  return nullptr;
}

TEST_F(KestrixTableEditingTest, TheHistoryGridRefusesUndoFromTheMenuAndTheKeys) {
  OpenTable(40);
  ASSERT_TRUE(Run(ID_MODEL_CALCULATE));
  KStatModel* fitted = ForecastingModel(app->TopModel());
  ASSERT_TRUE(fitted);
  series = fitted->GetInput(0);
  original = ObservationsOf(*series);
  const int forecasts = fitted->GetOutput(0)->NumForecasts();
  ShowTable(fitted->GetId());
  ASSERT_TRUE(dynamic_cast<KHistoryView*>(table));
  ClickCell(kFirstRow + 5, KTableView::kValueCol);
  EXPECT_EQ(app->ActiveDocument(), model);
  for (int id : {ID_EDIT_UNDO, ID_EDIT_REDO, ID_EDIT_PASTE}) EXPECT_FALSE(Enabled(id)) << id;
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
  QTest::keyClick(table->GetTableWindow(), Qt::Key_Z, Qt::ControlModifier);
  QApplication::processEvents();
  EXPECT_EQ(fitted->GetOutput(0)->NumForecasts(), forecasts);
  EXPECT_TRUE(ObservationsOf(*series) == original);
}

TEST_F(KestrixTableEditingTest, OnlyWholeNumbersAreStoredAndKeepTheirTypedText) {
  const QLocale userLocale;
  QLocale::setDefault(QLocale::c());
  OpenTable(3);
  RecordedWarnings warnings;
  table->SetScreen(&warnings);
  ClickCell(kFirstRow, KTableView::kValueCol);
  for (const char* typed : {"nan", "-inf", "abc", "12,5", "1e999", "12abc"}) {
    Type(typed);  // refused: the editor stays open on the text
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(warnings.texts.value(0), "Wrong number!") << typed;
    warnings.texts.clear();
  }
  EXPECT_TRUE(ObservationsOf(*series) == original);
  QGuiApplication::clipboard()->setText("5\nabc\n");  // a paste is taken back whole
  ASSERT_TRUE(Run(ID_EDIT_PASTE));
  EXPECT_EQ(warnings.texts.value(0), "Wrong number!");
  EXPECT_TRUE(ObservationsOf(*series) == original);
  // Also with the rows and points appended for it at the end of the series.
  ClickCell(kFirstRow + 2, KTableView::kValueCol);
  QGuiApplication::clipboard()->setText("55\n66\nabc\n");
  ASSERT_TRUE(Run(ID_EDIT_PASTE));
  EXPECT_TRUE(ObservationsOf(*series) == original);
  EXPECT_EQ(table->ObservationCount(), 3);
  ClickCell(kFirstRow, KTableView::kValueCol);
  EXPECT_EQ(table->GetDisplayText(kFirstRow, KTableView::kValueCol), "2.33");

  Type("12.5");
  EXPECT_EQ(series->GetValue(0), 12.5);
  app->OnIdle(1);  // the refresh after the edit
  EXPECT_EQ(table->GetDisplayText(kFirstRow, KTableView::kValueCol), "12.5");
  EXPECT_EQ(table->GetDisplayText(kFirstRow + 1, KTableView::kValueCol), "4.67");
  QLocale::setDefault(userLocale);
}

TEST_F(KestrixTableEditingTest, ShiftArrowsSelectTabStaysInTheGridAndAHugeValueShowsWhole) {
  OpenTable(6);
  ClickCell(kFirstRow, KTableView::kDateCol);
  QWidget* grid = table->GetTableWindow();
  ASSERT_EQ(QApplication::focusWidget(), grid);
  for (int i = 0; i < 2; ++i) QTest::keyClick(grid, Qt::Key_Down, Qt::ShiftModifier);
  QTest::keyClick(grid, Qt::Key_Right, Qt::ShiftModifier);
  int top, left, bottom, right;
  table->GetSelection(top, left, bottom, right);
  EXPECT_EQ(std::vector<int>({top, left, bottom, right}),
            std::vector<int>({kFirstRow, KTableView::kDateCol, kFirstRow + 2, KTableView::kValueCol}));
  ASSERT_TRUE(Run(ID_EDIT_COPY));
  EXPECT_EQ(QGuiApplication::clipboard()->text().count('\n'), 3);

  // Tab goes from the date to the value, and the grid keeps the keys.
  ClickCell(kFirstRow + 1, KTableView::kDateCol);
  QTest::keyClick(grid, Qt::Key_Tab);
  int row, col;
  table->GetActiveCell(row, col);
  EXPECT_EQ(std::vector<int>({row, col}), std::vector<int>({kFirstRow + 1, KTableView::kValueCol}));
  EXPECT_EQ(QApplication::focusWidget(), grid);

  // 1e308 is stored and shown whole, not as the last of its 309 digits.
  Type("1e308");
  EXPECT_EQ(series->GetValue(1), 1e308);
  QApplication::processEvents();
  const QString shown = table->GetShownText(kFirstRow + 1, KTableView::kValueCol);
  bool isNumber = false;
  EXPECT_EQ(QLocale().toDouble(shown, &isNumber), 1e308) << shown.toStdString();
  EXPECT_TRUE(isNumber) << shown.toStdString();
  EXPECT_TRUE(nvtest::SaveArtifact(*table, "kestrix_table_huge_value.png"));
}

}  // namespace
