// The model tree's rebuild on real calculated models, through a plain tree control.
#include "workbench/core/tree/ModelTreeItems.h"

#include "engine/models/KMInputModel.h"
#include "engine/models/KMOutputModel.h"
#include "engine/shell/KShellModel.h"
#include "engine/test/ModelTestLog.h"
#include "engine/test/ShellTestSeries.h"
#include "tests/support/ModelFileTest.h"
#include "workbench/core/tree/test/PlainTreeTestControl.h"

#include <gtest/gtest.h>

namespace {

using Node = PlainTreeTestControl::Node;

// control_ is declared before items_, so it is constructed first; items_ holds a reference to it.
class ModelTreeItemsTest : public ModelFileTest {
 protected:
  // A calculated top model of count series of 60 days.
  KShellModel* Calculated(int count) {
    auto* model = new KShellModel();
    model->SetName("Rates");
    // The tests expect series named S1, S2 and so on from this generator.
    EXPECT_TRUE(AddGeneratedSeries(*model, count, 60));
    model->Calculate();
    EXPECT_TRUE(model->IsFitted());
    return model;
  }
  Node& Root() { return PlainTreeTestControl::At(control_.FirstRoot()); }

  PlainTreeTestControl control_;
  ModelTreeItems items_{control_};
};

// Checks the whole shape. The root is bold with image 0; each series item (image 2) is keyed by
// its input model; one step item (image 4) carries the chain's time step; one part item (image 6)
// follows for each chain model, in chain order. The id maps must work in both directions.
TEST_F(ModelTreeItemsTest, TwoSeriesGiveRootSeriesStepAndPartItems) {
  KShellModel* model = Calculated(2);
  ASSERT_TRUE(items_.Rebuild(model->GetId()));

  Node& root = Root();
  EXPECT_EQ(root.text, "Rates");
  EXPECT_EQ(root.image, 0);
  EXPECT_TRUE(root.bold);
  EXPECT_EQ(items_.ModelId(&root), model->GetId());
  ASSERT_EQ(root.children.size(), 2u);
  for (int s = 0; s < 2; ++s) {
    Node& series = *root.children[s];
    EXPECT_EQ(series.text, "S" + std::to_string(s + 1));
    EXPECT_EQ(series.image, 2);
    auto* inputModel = dynamic_cast<KMInputModel*>(FindModel(items_.ModelId(&series)));
    ASSERT_NE(inputModel, nullptr);
    EXPECT_STREQ(inputModel->GetInput(0)->GetName(), series.text.c_str());

    ASSERT_EQ(series.children.size(), 1u);
    Node& step = *series.children[0];
    EXPECT_EQ(step.image, 4);
    auto* chain = dynamic_cast<KMOutputModel*>(FindModel(items_.ModelId(&step)));
    ASSERT_NE(chain, nullptr);
    EXPECT_EQ(step.text, std::string("step - ") + chain->TimeStepText());
    EXPECT_EQ(step.text, "step - 1 day");

    ASSERT_EQ(static_cast<int>(step.children.size()), chain->NumModels());
    for (int k = 0; k < chain->NumModels(); ++k) {
      EXPECT_EQ(step.children[k]->text, chain->GetModel(k)->Title());
      EXPECT_EQ(step.children[k]->image, 6);
      EXPECT_EQ(items_.ModelId(step.children[k].get()), chain->GetModel(k)->GetId());
      EXPECT_EQ(items_.ItemOf(chain->GetModel(k)->GetId()), step.children[k].get());
    }
  }
}

// Rebuilding an unchanged model must reuse every item: the control sees no insert and the map size
// stays the same.
TEST_F(ModelTreeItemsTest, ASecondRebuildFindsEveryItemAndAddsNone) {
  KShellModel* model = Calculated(3);
  ASSERT_TRUE(items_.Rebuild(model->GetId()));
  const int inserts = control_.Inserts();
  const std::size_t count = items_.ItemCount();
  ASSERT_TRUE(items_.Rebuild(model->GetId()));
  EXPECT_EQ(control_.Inserts(), inserts);
  EXPECT_EQ(items_.ItemCount(), count);
}

// Removing input 0 leaves only S2. The removed series loses its items, and its model id no longer
// maps to an item.
TEST_F(ModelTreeItemsTest, ADeletedSeriesLosesItsItemsAtTheNextUpdate) {
  KShellModel* model = Calculated(2);
  ASSERT_TRUE(items_.Rebuild(model->GetId()));
  const std::size_t before = items_.ItemCount();
  const std::uint64_t seriesModel = items_.ModelId(Root().children[0].get());
  ASSERT_TRUE(model->RemoveInput(0));
  ASSERT_TRUE(items_.Rebuild(model->GetId()));
  ASSERT_EQ(Root().children.size(), 1u);
  EXPECT_EQ(Root().children[0]->text, "S2");
  EXPECT_EQ(items_.ItemOf(seriesModel), nullptr);
  EXPECT_LT(items_.ItemCount(), before);
}

// The model is never calculated, so it has no output chains and its series items get no step. The
// order checks the case-folded sort, and the root falls back to the title "Model".
TEST_F(ModelTreeItemsTest, SeriesAreSortedAndAnUncalculatedSeriesHasNoStep) {
  auto* model = new KShellModel();
  ASSERT_TRUE(model->SetSeriesNames("beta\nAlpha\ngamma\n"));
  ASSERT_TRUE(items_.Rebuild(model->GetId()));
  ASSERT_EQ(Root().children.size(), 3u);
  EXPECT_EQ(Root().children[0]->text, "Alpha");
  EXPECT_EQ(Root().children[1]->text, "beta");
  EXPECT_EQ(Root().children[2]->text, "gamma");
  EXPECT_EQ(Root().text, "Model");
}

// Three inserts succeed (root, the first series item, its step), and the fourth, the first part,
// throws. Only those 3 items stay mapped, and a later rebuild with inserts working completes both
// series.
TEST_F(ModelTreeItemsTest, ThrowingStepLogsAndLeavesTheTreeAsFarAsItGot) {
  KShellModel* model = Calculated(2);
  control_.ThrowAfter(3);  // root, first series, its step: then the first part fails
  EXPECT_FALSE(items_.Rebuild(model->GetId()));
  EXPECT_TRUE(LogHasLine("TREE UPDATE ERROR"));
  ASSERT_EQ(Root().children.size(), 1u);
  EXPECT_EQ(Root().children[0]->children.size(), 1u);
  EXPECT_EQ(items_.ItemCount(), 3u);
  ASSERT_TRUE(items_.Rebuild(model->GetId()));  // the next update completes it
  EXPECT_EQ(Root().children.size(), 2u);
}

// Id 12345 is expected to name no model, so nothing may be inserted.
TEST_F(ModelTreeItemsTest, UnknownModelChangesNothing) {
  EXPECT_TRUE(items_.Rebuild(12345));
  EXPECT_EQ(control_.FirstRoot(), nullptr);
}

// A lookup by the truncated 32-bit id finds the step item, and Clear empties both the control and
// the maps.
TEST_F(ModelTreeItemsTest, LowBitsFindTheItemAndClearForgetsEverything) {
  KShellModel* model = Calculated(1);
  ASSERT_TRUE(items_.Rebuild(model->GetId()));
  TreeItem step = Root().children[0]->children[0].get();
  EXPECT_EQ(items_.ItemOfLowBits(static_cast<std::uint32_t>(items_.ModelId(step))), step);
  items_.Clear();
  EXPECT_EQ(control_.FirstRoot(), nullptr);
  EXPECT_EQ(items_.ItemCount(), 0u);
}

// 300 ASCII characters are cut to 255 bytes, and 300 two-byte characters to 255 characters (510
// bytes); null gives empty text.
TEST(TreeItemText, CutsAt255CharactersNeverInsideOne) {
  EXPECT_EQ(TreeItemText(std::string(300, 'x').c_str()).size(), 255u);
  std::string umlauts;
  for (int i = 0; i < 300; ++i) umlauts += "\xC3\xA4";  // ä
  EXPECT_EQ(TreeItemText(umlauts.c_str()), umlauts.substr(0, 510));
  EXPECT_EQ(TreeItemText(nullptr), "");
}

}  // namespace
