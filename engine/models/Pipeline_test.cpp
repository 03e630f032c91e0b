// The simple models arranged as the top model arranges them (input models, time steps, trend
// removal, output models), calculated stage by stage, saved into a real file and loaded again.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/KChannel.h"
#include "engine/core/KEngineCore.h"
#include "engine/models/KMConstForecast.h"
#include "engine/models/KMFitTimeStep.h"
#include "engine/models/KMInputModel.h"
#include "engine/models/KMOutputModel.h"
#include "engine/models/KMRemoveTrends.h"
#include "engine/test/ModelTestSeries.h"
#include "libs/kutil/KUtil.h"
#include "tests/support/ModelFileTest.h"

namespace {
// Each stage's value is the index at which the constructor inserts its container, so GetModel(s)
// returns that stage.
enum Stage { kInputs, kTimeSteps, kTrends, kOutputs };

// Any registered container carries the stages here; the shell model is not part of this library.
struct Pipeline {
  std::unique_ptr<KMInputModels> top = std::make_unique<KMInputModels>();
  // This is set by Calculate; it stays null until then.
  KChannel* user = nullptr;

  KBaseModel* StageModel(Stage s) const { return top->GetModel(s); }

  // The insertion order follows Stage, which StageModel depends on.
  Pipeline() {
    top->InsertModel(new KMInputModels(), kInputs);
    top->InsertModel(new KMFitTimeSteps(), kTimeSteps);
    top->InsertModel(new KMRemoveTrends(), kTrends);
    top->InsertModel(new KMOutputModels(), kOutputs);
  }

  // The user's series, month ends with the given values, and the stages calculated over it.
  bool Calculate(const std::vector<double>& values) {
    user = new KChannel();
    user->SetName("Stock");
    for (size_t i = 0; i < values.size(); ++i) {
      // The point for i = 1 is February 2024, dated on its last day, the 29th.
      int year = 2024 + int(i) / 12, month = 1 + int(i) % 12;
      user->InsertPoint(TestDay(year, month, ole::DaysInMonth(year, month)), values[i], NoValue(), NoValue());
    }
    // The input model mirrors the user series as its input and has that same series as its output,
    // so forecasts made later come back onto it.
    auto* inputModel = new KMInputModel();
    inputModel->InsertInput(NewMirror(user), 0);
    inputModel->InsertOutput(user, 0);
    KBaseModel* inputs = StageModel(kInputs);
    inputs->InsertInput(NewMirror(user), 0);
    inputs->InsertModel(inputModel, 0);
    KBaseModel* previous = inputs;
    // Each stage is calculated before the next takes a mirror of its output 0. Any unfitted stage
    // ends the run with false.
    for (Stage s : {kTimeSteps, kTrends}) {
      previous->Calculate();
      if (!previous->IsFitted()) return false;
      StageModel(s)->InsertInput(NewMirror(previous->GetOutput(0)), 0);
      previous = StageModel(s);
    }
    // This calculates the trend stage, which the loop set as previous but did not calculate.
    previous->Calculate();
    if (!previous->IsFitted()) return false;
    KBaseModel* outputs = StageModel(kOutputs);
    // The output stage reads the time-step stage's output, not the trend stage's.
    outputs->InsertInput(NewMirror(StageModel(kTimeSteps)->GetOutput(0)), 0);
    outputs->Calculate();
    return outputs->IsFitted();
  }
};
}  // namespace

TEST_F(ModelFileTest, OutputModelCarriesTheFinalForecastBackToTheUserSeries) {
  Pipeline pipeline;
  // The values 4 and 6 are the ends of January and February 2024.
  ASSERT_TRUE(pipeline.Calculate({4, 6}));

  auto* output = dynamic_cast<KMOutputModel*>(pipeline.StageModel(kOutputs)->GetModel(0));
  ASSERT_NE(output, nullptr);
  KBaseModel* timeStep = pipeline.StageModel(kTimeSteps)->GetModel(0);
  KBaseModel* trend = pipeline.StageModel(kTrends)->GetModel(0);
  ASSERT_EQ(output->NumModels(), 2);
  EXPECT_EQ(output->GetModel(0), timeStep);
  EXPECT_EQ(output->GetModel(1), trend);
  // The output model references the trend model, but the trend model's parent stays the trend
  // stage.
  EXPECT_EQ(trend->GetParent(), pipeline.StageModel(kTrends));  // referencing leaves the parent

  // Month ends resampled onto the first of each month, forecast by their mean.
  KChannel* user = pipeline.user;
  ASSERT_EQ(user->NumForecasts(), 3);
  // The month ends are resampled onto the first of each month, so the first forecast is 1 March.
  EXPECT_EQ(user->GetForecastDate(0), TestDay(2024, 3, 1));
  // The mean of 4 and 6 is 5.
  EXPECT_EQ(user->GetForecastValue(2), 5.0);
  // The user series' forecasts come from the input model created in Calculate.
  auto* inputModel = dynamic_cast<KMInputModel*>(user->GetForecastsModel());
  ASSERT_NE(inputModel, nullptr);
  EXPECT_EQ(inputModel->GetTimeUnit(), kUnitMonth);
  EXPECT_EQ(inputModel->GetTimeStep(), 1);
  EXPECT_EQ(output->GetOutput(0)->NumForecasts(), 3);
}

TEST_F(ModelFileTest, ThreeLevelTreeSavedAndLoadedThroughTheFile) {
  uint64_t topId, userId, constId;
  {
    Pipeline pipeline;
    ASSERT_TRUE(pipeline.Calculate({2.5, 3.0}));
    ASSERT_TRUE(pipeline.top->SaveAll());
    // SaveAll leaves the tree unmodified.
    EXPECT_FALSE(pipeline.top->IsModified());
    SaveNameMap(pipeline.top->GetId());
    CommitFile();
    topId = pipeline.top->GetId();
    userId = pipeline.user->GetId();
    constId = pipeline.StageModel(kTrends)->GetModel(0)->GetId();
  }
  // With the objects cleared, every lookup below has to load from the reopened file.
  ClearObjects();
  ASSERT_TRUE(Store()->Open(Path().c_str()));
  ASSERT_TRUE(LoadNameMap());

  KBaseModel* top = FindModel(topId);
  ASSERT_NE(dynamic_cast<KMInputModels*>(top), nullptr);
  ASSERT_EQ(top->NumModels(), 4);
  EXPECT_NE(dynamic_cast<KMFitTimeSteps*>(top->GetModel(kTimeSteps)), nullptr);
  EXPECT_NE(dynamic_cast<KMOutputModels*>(top->GetModel(kOutputs)), nullptr);
  EXPECT_TRUE(top->GetModel(kOutputs)->IsFitted());

  auto* timeStep = dynamic_cast<KMFitTimeStep*>(top->GetModel(kTimeSteps)->GetModel(0));
  ASSERT_NE(timeStep, nullptr);
  EXPECT_EQ(timeStep->GetParent(), top->GetModel(kTimeSteps));
  EXPECT_EQ(timeStep->GetTimeUnit(), kUnitMonth);
  EXPECT_TRUE(timeStep->GetAutoDetect());

  auto* constant = dynamic_cast<KMConstForecast*>(FindModel(constId));
  ASSERT_NE(constant, nullptr);
  // The mean of 2.5 and 3.0 is 2.75.
  EXPECT_EQ(constant->GetMeanValue(), 2.75);
  EXPECT_EQ(constant->GetOutput(0)->GetForecastValue(0), 2.75);

  auto* output = dynamic_cast<KMOutputModel*>(top->GetModel(kOutputs)->GetModel(0));
  ASSERT_NE(output, nullptr);
  ASSERT_EQ(output->NumModels(), 2);
  // Pointer equality shows that both references resolve to the loaded instances, not to copies.
  EXPECT_EQ(output->GetModel(0), timeStep);
  EXPECT_EQ(output->GetModel(1), constant);

  KChannel* user = FindChannel(userId);
  ASSERT_NE(user, nullptr);
  EXPECT_STREQ(user->GetName(), "Stock");
  EXPECT_EQ(user->NumObservations(), 2);
  EXPECT_EQ(user->GetForecastValue(0), 2.75);

  // Loaded values serve an update without a new fit.
  EXPECT_TRUE(top->Update());
  EXPECT_EQ(user->GetForecastValue(0), 2.75);
  // The test deletes the loaded top model itself.
  delete top;
}

TEST_F(ModelFileTest, DumpPrintsTheModelAndItsReferencedModels) {
  Pipeline pipeline;
  ASSERT_TRUE(pipeline.Calculate({1, 2}));
  KBaseModel* output = pipeline.StageModel(kOutputs)->GetModel(0);
  testing::internal::CaptureStdout();
  output->Dump();
  std::string text = testing::internal::GetCapturedStdout();
  // Dump must begin with the title line, list the referenced trend model by its id as a SubModelID
  // line, and name the user series.
  EXPECT_EQ(text.rfind("Cumulative model of the series\n", 0), 0u);
  EXPECT_NE(text.find("SubModelID  " + std::to_string(output->GetModel(1)->GetId()) + " \n"), std::string::npos);
  EXPECT_NE(text.find("Stock"), std::string::npos);
}
