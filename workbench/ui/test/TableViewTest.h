/*
 * This fixture builds a shell model with the series "Prices" and "Volume" and takes the stat model
 * under its first entry. It fills that model's output channel with observations and forecasts, and
 * opens a table view, or another view type, over the model's id. The view reports through a
 * scripted screen that records warnings and answers the save dialog. Type drives the cell editor,
 * and Points and GridRows read back the channel and the grid so a test can compare them.
 */
#pragma once

// A table view over a real shell model: the input model of the series "Prices" (five daily
// observations from 1 January 2024, three forecasts after them) beside a second series "Volume".

#include "engine/model/KStatModel.h"
#include "engine/shell/KShellModel.h"
#include "engine/test/ModelTestSeries.h"
#include "engine/util/EngineValues.h"
#include "libs/kutil/KUtil.h"
#include "tests/support/ModelFileTest.h"
#include "tests/support/OffscreenQt.h"
#include "workbench/ui/KHistoryView.h"
#include "workbench/ui/KTableView.h"
#include "workbench/ui/TableViewScreen.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

class ScriptedTableScreen : public TableViewScreen {
 public:
  // Every text passed to Warn, in order, so a test can check that a warning was raised and what it
  // said.
  std::vector<QString> warnings;
  QString fileName;  // the save dialog's answer
  // The default name the view offered to the save dialog, captured so a test can check it.
  QString offeredName;

  void Warn(QWidget*, const QString& text) override { warnings.push_back(text); }
  QString SaveFileName(QWidget*, const QString& defaultName, const QString&) override {
    offeredName = defaultName;
    return fileName;
  }
};

class TableViewTest : public ModelFileTest {
 protected:
  static void SetUpTestSuite() {
    nvtest::StartOffscreenQt();
    InitKGridDLL();
  }

  void SetUp() override {
    ModelFileTest::SetUp();
    shell = new KShellModel();  // deleted with the engine's live objects
    ASSERT_NE(shell->AddNamedSeries("Prices"), nullptr);
    ASSERT_NE(shell->AddNamedSeries("Volume"), nullptr);
    // The dynamic_cast yields null if that model is not a KStatModel, and the ASSERT stops the
    // test there.
    model = dynamic_cast<KStatModel*>(shell->GetModel(0)->GetModel(0));
    ASSERT_NE(model, nullptr);
    model->SetTimeUnit(kUnitDay);
    model->SetTimeStep(1);
    model->SetForeLen(3);
    data = model->GetOutput(0);
    // Five daily observations: day0 holds 10, day0 + 1 holds 20, and so on up to day0 + 4 with 50.
    // The other two numbers are NoValue.
    for (int i = 0; i < 5; ++i) data->InsertPoint(day0 + i, 10.0 * (i + 1), NoValue(), NoValue());
    // Three forecasts on the days after the observations: day0 + 5 to day0 + 7 with values 60, 61
    // and 62, and 55 + i and 65 + i as the other two numbers.
    for (int i = 0; i < 3; ++i) data->AddForecast(day0 + 5 + i, 60.0 + i, 55.0 + i, 65.0 + i);
  }

  void TearDown() override {
    // The view is destroyed before the base fixture's teardown runs.
    view.reset();
    ModelFileTest::TearDown();
  }

  // The view is stored as a KTableView, so View must derive from it. The caller gets the concrete
  // type back for calls that only that type has.
  template <class View = KTableView>
  View& Open() {
    auto* made = new View(nullptr, model->GetId());
    view.reset(made);
    view->SetScreen(&screen);
    view->SetDocumentTitle("Prices");
    view->SetModifiedHandler([this] { ++modified; });
    view->resize(500, 400);
    view->show();
    // The initial update runs after the resize and show, so the view starts from its on-screen
    // size.
    view->OnInitialUpdate();
    return *made;
  }

  // Returns the first visible line edit under the view, which is the cell editor while a cell is
  // being edited, or null when no editor is shown.
  QLineEdit* Editor() const {
    for (QLineEdit* e : view->findChildren<QLineEdit*>())
      if (e->isVisible()) return e;
    return nullptr;
  }

  // Types text into (row, col) and presses Enter; the queued rewrite of the cell runs after.
  void Type(int row, int col, const QString& text) {
    view->SetActiveCell(row, col);
    ASSERT_TRUE(view->StartEditCell());
    Editor()->setText(text);
    QTest::keyClick(Editor(), Qt::Key_Return);
    QApplication::processEvents();
  }

  std::vector<std::pair<double, double>> Points() const {
    std::vector<std::pair<double, double>> points;
    for (int i = 0; i < data->NumObservations(); ++i) points.emplace_back(data->GetDate(i), data->GetValue(i));
    return points;
  }
  std::vector<std::pair<double, double>> GridRows() const {
    std::vector<std::pair<double, double>> rows;
    // Data rows start just below the header row. With a header at row 0 and five observations,
    // this reads rows 1 to 5.
    for (int r = KTableView::kHeaderRow + 1; r <= KTableView::kHeaderRow + view->ObservationCount(); ++r)
      rows.emplace_back(view->GetNumber(r, KTableView::kDateCol), view->GetNumber(r, KTableView::kValueCol));
    return rows;
  }

  const double day0 = TestDay(2024, 1, 1);
  KShellModel* shell = nullptr;
  KStatModel* model = nullptr;
  KChannel* data = nullptr;
  std::unique_ptr<KTableView> view;
  ScriptedTableScreen screen;
  // Counts the calls to the view's modified handler.
  int modified = 0;
};
