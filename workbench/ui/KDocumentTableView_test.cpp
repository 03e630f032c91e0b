// The table view as a document's view: commands through the shell's chain, dirty and modified
// flags from edits, refresh through the document.

#include "KDocumentTableView.h"
#include "TableViewTest.h"

namespace {

class KDocumentTableViewTest : public TableViewTest {
 protected:
  static void SetUpTestSuite() {
    TableViewTest::SetUpTestSuite();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  }
};

TEST_F(KDocumentTableViewTest, TheDocumentRoutesCommandsAndRefreshesItsView) {
  KDocument document;
  document.SetID(model->GetId());
  document.SetTitle("Prices");
  auto* tableView = new KDocumentTableView<KTableView>(document, nullptr);
  view.reset(tableView);
  tableView->SetScreen(&screen);
  document.AddView(tableView);
  tableView->OnInitialUpdate();
  VCmdTarget& target = *tableView;

  VCmdUI ui;
  ASSERT_TRUE(target.OnUpdateCmdUI(KTableView::kScrollHead, ui));
  EXPECT_TRUE(ui.checked);
  EXPECT_FALSE(target.OnUpdateCmdUI(32809, ui));  // Calculate belongs to others in the chain
  EXPECT_FALSE(target.OnCmdMsg(32809));

  ASSERT_TRUE(target.OnCmdMsg(KTableView::kNewObservation));
  EXPECT_EQ(data->NumObservations(), 6);
  EXPECT_TRUE(document.IsDirty());
  EXPECT_TRUE(document.IsModified());

  data->SetPoint(0, 99, 0, 0);  // another view changed the series
  document.UpdateAllViews();
  EXPECT_EQ(tableView->GetDisplayText(KTableView::kHeaderRow + 1, KTableView::kValueCol), "99.00");
  document.RemoveView(tableView);
}

}  // namespace
