// The table view inside the running workbench: the model frame's "Table" tab of a series, with the
// menus' commands routed to it through the shell.
#include "KChannel.h"
#include "KDocument.h"
#include "KShellModel.h"
#include "KTableView.h"
#include "KestrixAppFixture.h"
#include "KestrixCommands.h"

#include <QApplication>

namespace {

using KestrixTableViewsTest = KestrixAppFixture;

TEST_F(KestrixTableViewsTest, TheTableTabTakesTheMenusCommands) {
  Start();
  KChannel* series = app->TopModel()->AddSeries()->GetReference();  // "Series 1", two points
  ASSERT_TRUE(series);
  const std::uint64_t inputModel = series->GetForecastsModel()->GetId();
  ASSERT_TRUE(app->ShowModelView(inputModel, 2));
  KTableView* table = nullptr;
  for (VView* view : app->ActiveDocument()->Views())
    if (auto* found = dynamic_cast<KTableView*>(view)) table = found;
  ASSERT_TRUE(table);
  EXPECT_EQ(table->GetText(1, 1), "Series 1");
  EXPECT_EQ(table->ObservationCount(), 2);

  QApplication::setActiveWindow(table->window());
  table->GetTableWindow()->setFocus();
  table->SetActiveCell(KTableView::kHeaderRow + 1, KTableView::kValueCol);
  EXPECT_FALSE(Enabled(32807));  // Delete Observation: only two
  ASSERT_TRUE(Run(32806));       // New Observation
  QApplication::processEvents();
  EXPECT_EQ(series->NumObservations(), 3);
  EXPECT_TRUE(Enabled(32807));
  ASSERT_TRUE(Run(ID_EDIT_UNDO));
  QApplication::processEvents();
  EXPECT_EQ(series->NumObservations(), 2);
  EXPECT_TRUE(app->UpdateCommand(32803).checked);  // Scroll Head
  EXPECT_TRUE(nvtest::SaveArtifact(*table->window(), "kestrix_table_tab.png"));
}

}  // namespace
