// The table view as a document's view: commands through the shell's chain, dirty and modified
// flags from edits, refresh through the document.

#include "workbench/ui/KDocumentTableView.h"
#include "engine/store/KFolder.h"
#include "workbench/ui/TableViewClients.h"
#include "workbench/ui/documents/KTableDoc.h"
#include "workbench/ui/test/TableViewTest.h"

namespace {

// A fixed en_US default locale makes texts such as "99.00" and "1 Jan 2024" the same on every
// machine. It is set once, before any test of the suite runs.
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
  // The fixture's view pointer owns the table view. The document only lists it and must drop it
  // before the document goes out of scope.
  auto* tableView = new KDocumentTableView<KTableView>(document, nullptr);
  view.reset(tableView);
  tableView->SetScreen(&screen);
  document.AddView(tableView);
  tableView->OnInitialUpdate();
  VCmdTarget& target = *tableView;

  VCmdUI ui;
  // Scroll-head reports checked because OnInitialUpdate fixes the title row.
  ASSERT_TRUE(target.OnUpdateCmdUI(ID_FORMAT_SCROLL_HEAD, ui));
  EXPECT_TRUE(ui.checked);
  // 32809 is ID_MODEL_CALCULATE. The view does not know it, so both calls return false and the
  // shell's chain moves on.
  EXPECT_FALSE(target.OnUpdateCmdUI(32809, ui));  // Calculate belongs to others in the chain
  EXPECT_FALSE(target.OnCmdMsg(32809));

  ASSERT_TRUE(target.OnCmdMsg(ID_FORMAT_NEW_OBSERVATION));
  EXPECT_EQ(data->NumObservations(), 6);
  // The edit's modified handler marks the owning document both dirty and modified.
  EXPECT_TRUE(document.IsDirty());
  EXPECT_TRUE(document.IsModified());

  document.SetTitle("Prices renamed");  // the export offers the title of now
  ASSERT_TRUE(target.OnCmdMsg(ID_FILE_EXPORT_CSV));
  // The file name is offered from the title read at command time, not the one given at
  // construction.
  EXPECT_EQ(screen.offeredName, "Prices renamed.csv");

  data->SetPoint(0, 99, 0, 0);  // another view changed the series
  document.UpdateAllViews();
  // Changing the point behind the view shows nothing until UpdateAllViews reaches OnUpdate.
  EXPECT_EQ(tableView->GetDisplayText(KTableView::kHeaderRow + 1, KTableView::kValueCol), "99.00");
  document.RemoveView(tableView);
}

TEST_F(KDocumentTableViewTest, ALayoutSavedWithTheTableDocumentReopensOnTheView) {
  KFolder record;
  {
    KTableDoc document;
    document.SetID(model->GetId());
    auto* first = dynamic_cast<KTableView*>(CreateTableViewClient(document));
    ASSERT_NE(first, nullptr);
    first->SetActiveCell(KTableView::kHeaderRow + 3, KTableView::kValueCol);
    first->SetColWidth(1, 25);
    first->SetRowHeight(1, 44);
    first->ShowColHeader(true);
    KFolder layout;
    ASSERT_TRUE(document.WriteLayout(&layout));
    // The layout goes through its stored record form before being read back, not straight from
    // memory.
    ASSERT_TRUE(StoreAndReload(77, layout, record));  // through the model file's record form
    document.RemoveView(dynamic_cast<VView*>(first));
    delete first;
  }
  KTableDoc reopened;
  reopened.SetID(model->GetId());
  auto* second = dynamic_cast<KTableView*>(CreateTableViewClient(reopened));
  ASSERT_NE(second, nullptr);
  view.reset(second);
  // This adds one observation and one undo step. The undo further down shows that reading the
  // layout cleared that step.
  second->OnCommand(ID_FORMAT_NEW_OBSERVATION);  // an undo step that the layout clears
  ASSERT_TRUE(reopened.ReadLayout(&record));
  int row, col;
  second->GetActiveCell(row, col);
  EXPECT_EQ(row, KTableView::kHeaderRow + 3);
  EXPECT_EQ(col, KTableView::kValueCol);
  EXPECT_EQ(second->GetColWidth(1), 25);
  EXPECT_EQ(second->GetRowHeight(1), 44);
  EXPECT_TRUE(second->IsColHeader());
  EXPECT_TRUE(second->IsTitleFixed());
  second->OnCommand(ID_EDIT_UNDO);  // nothing left to undo
  // The observation that the cleared step added is still there.
  EXPECT_EQ(data->NumObservations(), 6);
  EXPECT_EQ(second->GetDisplayText(KTableView::kHeaderRow + 1, KTableView::kDateCol), "1 Jan 2024");
  reopened.RemoveView(dynamic_cast<VView*>(second));
}

}  // namespace
