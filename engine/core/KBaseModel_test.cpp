/*
 * Tests of the base model that need no model file: the fitted and modified flags, the bounds of
 * the lists, the Calculate and Update step protocols with their failures and caught exceptions,
 * copying by id, and a tree that nests a model below itself. StepModel records each step it runs
 * and fails or throws at a chosen step. NamedStepModel gives it an input of a known name, so log
 * checks can match lines of the form "Series: name - Model: Step model - step line". Series and
 * sub-models made with new are handed to the insert calls, and the model that lists them deletes
 * them.
 */
#include "engine/core/KBaseModel.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/KChannel.h"
#include "engine/core/KEngineCore.h"
#include "engine/store/KFolder.h"
#include "engine/test/ModelTestLog.h"

namespace {
// Records the steps it runs; a step named in failAt returns false, one named in throwAt throws.
class StepModel : public KBaseModel {
 public:
  // Step names in the order they were called.
  std::vector<std::string> steps;
  std::string failAt, throwAt;

  bool PrepareCalculation() override { return Step("prepare calculation"); }
  bool Fit() override { return Step("fit"); }
  bool Forecast() override { return Step("forecast"); }
  // Because && short-circuits, the base after-step runs only when the recorded step did not fail.
  bool AfterCalculation() override { return Step("after calculation") && KBaseModel::AfterCalculation(); }
  bool PrepareUpdate() override { return Step("prepare update"); }
  bool AfterUpdate() override { return Step("after update") && KBaseModel::AfterUpdate(); }
  const char* Title() const override { return "Step model"; }

 private:
  bool Step(const char* name) {
    steps.push_back(name);
    // Throwing is checked first, so a name given in both throwAt and failAt throws.
    if (throwAt == name) throw std::runtime_error("step failed");
    return failAt != name;
  }
};

using Steps = std::vector<std::string>;

// A step model whose input 0 is a series of the given name, so that its log lines name it.
std::unique_ptr<StepModel> NamedStepModel(const char* seriesName) {
  auto model = std::make_unique<StepModel>();
  auto* input = new KChannel();
  input->SetName(seriesName);
  model->InsertInput(input, 0);
  return model;
}
}  // namespace

// A fresh id is never zero. A successful insertion lowers the fitted flag, raises the modified
// flag and makes this model the series' forecasting model.
TEST(KBaseModelFlags, NewModelIsFittedAndUnmodifiedInsertingChangesBoth) {
  KBaseModel model;
  EXPECT_TRUE(model.IsFitted());
  EXPECT_FALSE(model.IsModified());
  EXPECT_NE(model.GetId(), 0u);
  auto* series = new KChannel();
  ASSERT_EQ(model.InsertInput(series, 0), series);
  EXPECT_FALSE(model.IsFitted());
  EXPECT_TRUE(model.IsModified());
  EXPECT_EQ(series->GetForecastsModel(), &model);
}

// Refused cases are a null series or model, an index past the count (1 on an empty list), a
// negative index, and removal from an empty list. None of them touches either flag.
TEST(KBaseModelFlags, InsertionsOutsideTheListsAreRefused) {
  KBaseModel model;
  // The series stays owned by the unique_ptr, which relies on every insertion below being refused.
  auto series = std::make_unique<KChannel>();
  EXPECT_EQ(model.InsertInput(nullptr, 0), nullptr);
  EXPECT_EQ(model.InsertInput(series.get(), 1), nullptr);
  EXPECT_EQ(model.InsertOutput(series.get(), -1), nullptr);
  EXPECT_EQ(model.InsertModel(nullptr, 0), nullptr);
  EXPECT_FALSE(model.RemoveInput(0));
  EXPECT_FALSE(model.RemoveModel(-1));
  EXPECT_EQ(model.GetModel(0), nullptr);
  EXPECT_TRUE(model.IsFitted());
  EXPECT_FALSE(model.IsModified());
}

// The parent's IsFitted and IsModified also look at the sub-models. One unfitted child makes the
// parent unfitted, and one modified child makes it modified. SetFittedAll and SetSeriesModified
// reach down to the child.
TEST(KBaseModelFlags, SubModelsDecideFittedAndModified) {
  KBaseModel parent;
  auto* child = new KBaseModel();
  ASSERT_EQ(parent.InsertModel(child, 0), child);
  EXPECT_EQ(child->GetParent(), &parent);
  // Inserting the child lowered fitted and raised modified, so both are reset before the checks.
  parent.SetFitted(true);
  parent.SetModified(false);
  EXPECT_TRUE(parent.IsFitted());
  child->SetFitted(false);
  EXPECT_FALSE(parent.IsFitted());
  parent.SetFittedAll(true);
  EXPECT_TRUE(child->IsFitted());
  child->SetModified(true);
  EXPECT_TRUE(parent.IsModified());
  parent.SetSeriesModified(false);
  EXPECT_FALSE(parent.IsModified());
}

TEST(KBaseModelCalculate, RunsEveryStepInOrderAndEndsFitted) {
  StepModel model;
  model.SetFitted(false);
  model.Calculate();
  // The base Forecast is overridden, so all four steps are recorded in the order the protocol runs
  // them.
  EXPECT_EQ(model.steps, (Steps{"prepare calculation", "fit", "forecast", "after calculation"}));
  EXPECT_TRUE(model.IsFitted());
  EXPECT_TRUE(model.IsModified());

  model.steps.clear();
  model.Calculate();  // fitted: nothing to do
  EXPECT_TRUE(model.steps.empty());
  model.SetFitted(false);
  // Lowering the flag again is enough for all four steps to run a second time.
  model.Calculate();
  EXPECT_EQ(model.steps.size(), 4u);
}

// For each failing step, only the steps up to and including it are recorded. For example, a
// failure at "fit" records "prepare calculation" and "fit".
TEST(KBaseModelCalculate, StopsAtTheFirstFailingStepAndStaysUnfitted) {
  const Steps all = {"prepare calculation", "fit", "forecast", "after calculation"};
  for (size_t failing = 0; failing < all.size(); ++failing) {
    StepModel model;
    model.failAt = all[failing];
    model.SetFitted(false);
    model.Calculate();
    EXPECT_EQ(model.steps, Steps(all.begin(), all.begin() + failing + 1)) << all[failing];
    EXPECT_FALSE(model.IsFitted()) << all[failing];
  }
}

// Sub-models are calculated after the parent's prepare step and before its Fit. When the second
// child fails its fit, the walk stops: the third child never runs, the parent skips its own Fit
// and later steps, and the first child stays fitted.
TEST(KBaseModelCalculate, StopsAfterASubModelThatStaysUnfitted) {
  StepModel parent;
  auto* first = new StepModel();
  auto* second = new StepModel();
  auto* third = new StepModel();
  second->failAt = "fit";
  parent.InsertModel(first, 0);
  parent.InsertModel(second, 1);
  parent.InsertModel(third, 2);
  parent.SetFittedAll(false);
  parent.Calculate();
  EXPECT_EQ(parent.steps, Steps{"prepare calculation"});
  EXPECT_TRUE(first->IsFitted());
  EXPECT_FALSE(second->IsFitted());
  EXPECT_TRUE(third->steps.empty());
  EXPECT_FALSE(parent.IsFitted());
}

// IsFitted is false only because of the unfitted child, so Calculate runs. The failing Fit must
// then lower the model's own flag rather than keep the earlier success.
TEST(KBaseModelCalculate, AnEarlierSuccessDoesNotSurviveAFailedRecalculation) {
  StepModel model;
  model.SetFitted(false);
  model.Calculate();
  ASSERT_TRUE(model.IsFitted());
  auto* child = new StepModel();
  model.InsertModel(child, 0);
  model.SetFitted(true);  // own flag up, the new sub-model still to calculate
  child->SetFitted(false);
  model.failAt = "fit";
  model.Calculate();
  EXPECT_FALSE(model.IsFitted());
}

// Each step that throws has its own log line. A throw in Forecast logs "update - ERROR" even
// during a calculation, and a throw in Fit logs "calculation - ERROR".
TEST(KBaseModelCalculate, CatchesExceptionsAndLogsTheLineOfTheStep) {
  struct Case {
    const char* step;
    const char* line;
  } cases[] = {
      {"prepare calculation", "prepare calculation - ERROR"},
      {"fit", "calculation - ERROR"},
      {"forecast", "update - ERROR"},
      {"after calculation", "after calculation - ERROR"},
  };
  for (const Case& c : cases) {
    // Each case gets a distinct series name, so each log check can only match the line of its own
    // case.
    std::string series = std::string("calc-") + c.step;
    auto model = NamedStepModel(series.c_str());
    model->throwAt = c.step;
    EXPECT_NO_THROW(model->Calculate());
    EXPECT_FALSE(model->IsFitted()) << c.step;
    EXPECT_TRUE(LogHasLine("Series: " + series + " - Model: Step model - " + c.line)) << c.step;
  }
}

// An exception escaping a child's Calculate is caught by the parent. The parent is left unfitted
// after its prepare step and logs the "child calculation" line.
TEST(KBaseModelCalculate, ExceptionEscapingASubModelIsTheChildCalculationLine) {
  // A sub-model class that lets an exception out of its own Calculate.
  struct ThrowingModel : KBaseModel {
    void Calculate() override { throw std::runtime_error("escaped"); }
  };
  auto parent = NamedStepModel("child-calc");
  parent->InsertModel(new ThrowingModel(), 0);
  EXPECT_NO_THROW(parent->Calculate());
  EXPECT_FALSE(parent->IsFitted());
  EXPECT_EQ(parent->steps, Steps{"prepare calculation"});
  EXPECT_TRUE(LogHasLine("Series: child-calc - Model: Step model - child calculation - ERROR"));
}

// Update is not skipped on a fitted model, and it never runs Fit. A failing step is the last one
// recorded and leaves the model unfitted.
TEST(KBaseModelUpdate, RunsTheStepsAndReportsTheFirstFailure) {
  StepModel model;
  EXPECT_TRUE(model.Update());
  EXPECT_EQ(model.steps, (Steps{"prepare update", "forecast", "after update"}));

  for (const char* failing : {"prepare update", "forecast", "after update"}) {
    StepModel failed;
    failed.failAt = failing;
    EXPECT_FALSE(failed.Update()) << failing;
    EXPECT_EQ(failed.steps.back(), failing);
    EXPECT_FALSE(failed.IsFitted()) << failing;
  }
}

TEST(KBaseModelUpdate, CatchesExceptionsAndLogsTheLineOfTheStep) {
  struct Case {
    const char* step;
    const char* line;
  } cases[] = {
      {"prepare update", "prepare update - ERROR"},
      {"forecast", "update - ERROR"},
      {"after update", "after update - ERROR"},
  };
  for (const Case& c : cases) {
    std::string series = std::string("upd-") + c.step;
    auto model = NamedStepModel(series.c_str());
    model->throwAt = c.step;
    EXPECT_FALSE(model->Update());
    EXPECT_TRUE(LogHasLine("Series: " + series + " - Model: Step model - " + c.line)) << c.step;
  }

  // A child whose forecast fails makes the parent's update fail right after "prepare update",
  // before the parent's own Forecast runs.
  auto parent = NamedStepModel("upd-child");
  auto* child = new StepModel();
  child->failAt = "forecast";
  parent->InsertModel(child, 0);
  EXPECT_FALSE(parent->Update());
  EXPECT_EQ(parent->steps, Steps{"prepare update"});
}

// CopyFrom shares objects rather than copying them: the copy lists the same input and child
// pointers. Both objects now report the copy as their parent and forecasting model, and the copy
// is not fitted.
TEST(KBaseModelCopy, TakesTheSameSeriesAndSubModels) {
  KBaseModel source;
  auto* input = new KChannel();
  auto* child = new KBaseModel();
  source.InsertInput(input, 0);
  source.InsertModel(child, 0);

  KBaseModel copy;
  copy.CopyFrom(source);
  EXPECT_EQ(copy.GetInput(0), input);
  EXPECT_EQ(copy.GetModel(0), child);
  EXPECT_EQ(child->GetParent(), &copy);
  EXPECT_EQ(input->GetForecastsModel(), &copy);
  EXPECT_FALSE(copy.IsFitted());
  // Both lists name the same objects: the first to let go deletes them, the other finds nothing.
  copy.ClearAll();
  // The source's list still holds the input's id, but no live series answers to it, so the lookup
  // returns null.
  EXPECT_EQ(source.GetInput(0), nullptr);
}

TEST(KBaseModelTree, ModelNestedBelowItselfEndsEveryWalk) {
  // Only a damaged file nests a model below itself; every walk down the tree must still end.
  auto* outer = new StepModel();
  auto* inner = new StepModel();
  outer->InsertModel(inner, 0);
  // This closes the cycle: inner now lists outer, so a walk down from either model would lead back
  // to itself if the TreeWalk guard did not stop it.
  inner->InsertModel(outer, 0);
  EXPECT_FALSE(outer->IsFitted());
  outer->SetSeriesModified(true);
  EXPECT_TRUE(outer->IsModified());
  outer->Calculate();
  EXPECT_FALSE(outer->IsFitted());
  EXPECT_FALSE(outer->Update());
  EXPECT_FALSE(outer->SaveAll());  // no model file open
  delete outer;                    // deletes inner, which finds outer gone
}
