// The model tree view offscreen, on real calculated models.
#include "workbench/ui/tree/KShellView.h"

#include "engine/models/KMInputModel.h"
#include "engine/shell/KShellModel.h"
#include "engine/test/ShellTestSeries.h"
#include "tests/support/ModelFileTest.h"
#include "tests/support/OffscreenQt.h"
#include "workbench/core/tree/ModelTreeMenus.h"

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <utility>
#include <vector>

namespace {

// Starts offscreen Qt once per suite. Each test builds the calculated model "Two rates" with two
// generated series, so the root has two children, and requires the model to be fitted before the
// view is shown.
class KShellViewTest : public ModelFileTest {
 protected:
  static void SetUpTestSuite() { nvtest::StartOffscreenQt(); }
  static void TearDownTestSuite() { nvtest::StopOffscreenQt(); }

  void SetUp() override {
    ModelFileTest::SetUp();
    model_ = new KShellModel();
    model_->SetName("Two rates");
    ASSERT_TRUE(AddGeneratedSeries(*model_, 2, 60));
    model_->Calculate();
    ASSERT_TRUE(model_->IsFitted());
    view_.resize(320, 400);
    // The top id is set before any OnInitialUpdate, because the rebuild starts from it.
    view_.SetModelId(model_->GetId());
    // Records every request to open a model's tab, in order.
    view_.SetShowModelView([this](std::uint64_t id, int tab) {
      shown_.emplace_back(id, tab);
      return true;
    });
    view_.show();
  }
  void TearDown() override {
    // The items are removed before the base fixture's teardown.
    view_.clear();
    ModelFileTest::TearDown();
  }
  QTreeWidgetItem* Root() { return view_.topLevelItem(0); }

  KShellModel* model_ = nullptr;
  KShellView view_;
  std::vector<std::pair<std::uint64_t, int>> shown_;
};

// Checks that the root is named after the model, drawn bold and expanded, and that the view has
// its title. It also checks that items down to a step's children have icons, and that the second
// series item carries the second model's id.
TEST_F(KShellViewTest, ShowsTheModelsItemsWithTheirIcons) {
  view_.OnInitialUpdate(true);
  QTreeWidgetItem* root = Root();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->text(0), "Two rates");
  EXPECT_TRUE(root->font(0).bold());
  EXPECT_TRUE(root->isExpanded());
  EXPECT_EQ(view_.windowTitle(), "Structure of model");
  ASSERT_EQ(root->childCount(), 2);
  QTreeWidgetItem* step = root->child(0)->child(0);
  ASSERT_NE(step, nullptr);
  EXPECT_TRUE(step->text(0).startsWith("step - "));
  ASSERT_GT(step->childCount(), 0);
  for (QTreeWidgetItem* item : {root, root->child(0), step, step->child(0)}) EXPECT_FALSE(item->icon(0).isNull());
  EXPECT_EQ(view_.Items().ModelId(root->child(1)), model_->GetModel(0)->GetModel(1)->GetId());

  EXPECT_EQ(view_.currentItem(), root);
  // The root is already expanded, so ExpandSelected does nothing, and its first child stays
  // collapsed.
  view_.ExpandSelected();  // already expanded: Expand is disabled
  EXPECT_FALSE(root->child(0)->isExpanded());
  view_.expandAll();
  QApplication::processEvents();  // the view lays out its expanded items later
  nvtest::SaveArtifact(view_, "model_tree.png");
}

TEST_F(KShellViewTest, ExpandAndCollapseFollowTheirRules) {
  view_.OnInitialUpdate(false);
  QTreeWidgetItem* root = Root();
  EXPECT_FALSE(root->isExpanded());
  EXPECT_EQ(view_.ActiveId(), model_->GetId());  // the root starts selected
  // Clearing the current item leaves no selection, so both commands are disabled and ActiveId is
  // 0.
  view_.setCurrentItem(nullptr);
  EXPECT_FALSE(view_.CanExpand());  // nothing selected
  EXPECT_FALSE(view_.CanCollapse());
  EXPECT_EQ(view_.ActiveId(), 0u);

  view_.setCurrentItem(root);
  EXPECT_EQ(view_.ActiveId(), model_->GetId());
  EXPECT_TRUE(view_.IsCommandEnabled(tree_commands::kExpand));
  EXPECT_FALSE(view_.IsCommandEnabled(tree_commands::kCollapse));
  // Expand on the collapsed root opens its whole subtree, including the second series and its
  // step.
  EXPECT_TRUE(view_.RunCommand(tree_commands::kExpand));
  QTreeWidgetItem* step = root->child(1)->child(0);
  EXPECT_TRUE(root->child(1)->isExpanded());
  EXPECT_TRUE(step->isExpanded());
  EXPECT_FALSE(view_.CanExpand());
  EXPECT_TRUE(view_.CanCollapse());
  EXPECT_TRUE(view_.SelectedExpanded());

  EXPECT_TRUE(view_.RunCommand(tree_commands::kCollapse));
  EXPECT_FALSE(step->isExpanded());
  EXPECT_FALSE(view_.SelectedExpanded());
  // The root is now collapsed, so a second Collapse is refused.
  EXPECT_FALSE(view_.RunCommand(tree_commands::kCollapse));

  view_.setCurrentItem(step->child(0));  // a leaf: neither
  EXPECT_FALSE(view_.CanExpand());
  EXPECT_FALSE(view_.CanCollapse());
}

TEST_F(KShellViewTest, DoubleClickOpensTheChartTabOfTheItemsModel) {
  view_.OnInitialUpdate(true);
  QTreeWidgetItem* series = Root()->child(0);
  const QRect rect = view_.visualItemRect(series);
  // A double click at the centre of the first series item.
  QTest::mouseDClick(view_.viewport(), Qt::LeftButton, {}, rect.center());
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0].first, view_.Items().ModelId(series));
  EXPECT_EQ(shown_[0].second, 1);
  EXPECT_EQ(view_.currentItem(), series);
  EXPECT_FALSE(series->isExpanded());  // not toggled by the double click

  // A point near the bottom of the 320 by 400 view, below every item, where the base handler runs
  // and no tab is requested.
  QTest::mouseDClick(view_.viewport(), Qt::LeftButton, {}, QPoint(300, 390));  // no item there
  EXPECT_EQ(shown_.size(), 1u);
}

TEST_F(KShellViewTest, ContextMenusFollowTheKindOfItem) {
  view_.OnInitialUpdate(true);
  view_.setCurrentItem(Root());
  view_.ExpandSelected();
  std::vector<int> ran;
  // The application's hooks enable only the Chart command and record every command they run.
  view_.SetCommandHooks([&](int command) { ran.push_back(command); },
                        [](int command) { return command == tree_commands::kChart; });
  QTreeWidgetItem* step = Root()->child(0)->child(0);
  const std::pair<QTreeWidgetItem*, const char*> cases[] = {
      {Root(), "Root"}, {Root()->child(0), "Series"}, {step, "Part"}, {step->child(0), "Bottom"}};
  // Each kind of item gets the menu titled after its kind, parented to the view's window.
  for (const auto& [item, title] : cases) {
    std::unique_ptr<QMenu> menu(view_.CreateContextMenu(item));
    EXPECT_EQ(menu->title(), title);
    EXPECT_EQ(menu->parent(), view_.window());
  }
  std::unique_ptr<QMenu> menu(view_.CreateContextMenu(step->child(0)));
  for (QAction* action : menu->actions()) {
    // On the bottom item's menu, only the Chart entry is enabled, and after every action is
    // triggered only Chart has reached the run hook.
    EXPECT_EQ(action->isEnabled(), action->data().toInt() == tree_commands::kChart) << action->text().toStdString();
    action->trigger();
  }
  EXPECT_EQ(ran, std::vector<int>{tree_commands::kChart});
}

TEST_F(KShellViewTest, MenuKeyOpensTheMenuAtTheSelectedItem) {
  view_.OnInitialUpdate(true);
  view_.setCurrentItem(Root()->child(1));
  QString shown;
  QPoint at;
  // The timer fires inside the menu's exec loop. It records the open popup's title and position,
  // then closes the popup so that sendEvent returns.
  QTimer::singleShot(0, [&] {
    if (auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
      shown = popup->title();
      at = popup->pos();
      popup->close();
    }
  });
  // The keyboard branch ignores the event's position and uses the current item.
  QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(0, 0), view_.viewport()->mapToGlobal(QPoint(0, 0)));
  QApplication::sendEvent(view_.viewport(), &event);
  EXPECT_EQ(shown, "Series");
  // The expected position is the same one contextMenuEvent computes: the item's top-left corner
  // plus 5 pixels each way, mapped to global coordinates.
  EXPECT_EQ(at, view_.viewport()->mapToGlobal(view_.visualItemRect(Root()->child(1)).topLeft() + QPoint(5, 5)));
}

TEST_F(KShellViewTest, ADeletedSeriesLosesItsItemsAtTheNextUpdate) {
  view_.OnInitialUpdate(true);
  ASSERT_EQ(Root()->childCount(), 2);
  // After the second series is removed, a rebuild leaves one series item, "S1". SelectLowBits with
  // the low 32 bits of its id finds it again.
  ASSERT_TRUE(model_->RemoveInput(1));
  EXPECT_TRUE(view_.Rebuild());
  ASSERT_EQ(Root()->childCount(), 1);
  EXPECT_EQ(Root()->child(0)->text(0), "S1");
  EXPECT_TRUE(view_.SelectLowBits(static_cast<std::uint32_t>(view_.Items().ModelId(Root()->child(0)))));
  EXPECT_EQ(view_.currentItem(), Root()->child(0));
}

}  // namespace
