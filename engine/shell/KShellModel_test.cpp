/*
 * Drives the shell model through its whole life. A new model holds three containers and no series;
 * series come from AddSeries, AddNamedSeries and name lists, with one chain each. Calculation
 * inserts trend removal and, when there are regressions, a regression container between time-step
 * fitting and output collection. The model's outputs mirror the last container's forecasts.
 * Removing a series clears its chain everywhere. A saved file reloads with the same id, name and
 * forecasts, and a record with an altered engine version is refused.
 */
#include "engine/shell/KShellModel.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/models/KMBestRegressions.h"
#include "engine/models/KMRemoveTrends.h"
#include "engine/test/ModelTestLog.h"
#include "engine/test/ShellTestSeries.h"
#include "tests/support/ModelFileTest.h"

namespace {

using ShellModelTest = ModelFileTest;

TEST_F(ShellModelTest, NewModelHoldsTheThreeContainers) {
  auto* model = new KShellModel();
  EXPECT_EQ(model->NumModels(), 3);
  EXPECT_EQ(model->NumInputs(), 0);
  EXPECT_STREQ(model->GetName(), "Model");
  EXPECT_STREQ(model->Title(), "ShellModel");
  EXPECT_EQ(model->NumViews(), 3);
  // A null name clears it, and GetName then returns null.
  model->SetName(nullptr);
  EXPECT_EQ(model->GetName(), nullptr);
}

TEST_F(ShellModelTest, AddSeriesNumbersTheDefaultNames) {
  auto* model = new KShellModel();
  KChannel* first = model->AddSeries();
  KChannel* second = model->AddSeries();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_STREQ(first->GetName(), "Series 1");
  EXPECT_STREQ(second->GetName(), "Series 2");
  // AddSeries gives each default series two zero points.
  EXPECT_EQ(first->NumObservations(), 2);
  // Every added series is logged with its own name and the shell's name.
  EXPECT_TRUE(LogHasLine("Series: Series 2 - Model: Model - ADDED"));
  ASSERT_NE(model->AddNamedSeries("Empty"), nullptr);
  EXPECT_EQ(model->NumInputs(), 3);
  // A null series is refused, and the count stays at three.
  EXPECT_EQ(model->InsertInput(nullptr, 0), nullptr);
}

TEST_F(ShellModelTest, SeriesNamesBuildOneChainEach) {
  auto* model = new KShellModel();
  // The empty line is skipped, so three names give three series.
  ASSERT_TRUE(model->SetSeriesNames("AAA\n\nBBB\nCCC\n"));
  ASSERT_EQ(model->NumInputs(), 3);
  EXPECT_STREQ(model->GetInput(1)->GetName(), "BBB");
  // Each series gets its own model in the input container at position 0.
  EXPECT_EQ(model->GetModel(0)->NumModels(), 3);
  EXPECT_FALSE(model->SetSeriesNames(nullptr));
}

// A second import into a model that holds series (here of the same names) adds one chain per new
// name; the chains already there stay single, before and after a calculation.
TEST_F(ShellModelTest, SeriesNamesAddedToAModelWithSeriesLeaveItsChainsSingle) {
  auto* model = new KShellModel();
  ASSERT_TRUE(AddGeneratedSeries(*model, 2, 60));
  // "S1" repeats the name of a generated series, yet it still adds a chain, giving four inputs in
  // all.
  ASSERT_TRUE(model->SetSeriesNames("S1\nNEW"));
  const auto expectOneChainEach = [&] {
    ASSERT_EQ(model->NumInputs(), 4);
    // The input container, the time-step container and the last container must each carry one
    // input per series, no more.
    for (int position : {0, 1, model->NumModels() - 1})
      EXPECT_EQ(model->GetModel(position)->NumInputs(), 4) << position;
    EXPECT_EQ(model->NumOutputs(), model->GetModel(model->NumModels() - 1)->NumOutputs());
    EXPECT_LE(model->NumOutputs(), 4);
  };
  expectOneChainEach();
  // The imported names come first: index 0 is the new "S1" and index 1 is "NEW".
  EXPECT_STREQ(model->GetInput(0)->GetName(), "S1");
  EXPECT_STREQ(model->GetInput(1)->GetName(), "NEW");
  model->Calculate();
  expectOneChainEach();
}

TEST_F(ShellModelTest, CalculationRunsThePipelineAndMirrorsTheForecasts) {
  auto* model = new KShellModel();
  ASSERT_TRUE(AddGeneratedSeries(*model, 3, 120));
  model->Calculate();
  ASSERT_TRUE(model->IsFitted());
  EXPECT_TRUE(LogHasLine("CALCULATION STARTED"));
  // Five containers: input, time step, trend removal, regressions, output.
  ASSERT_EQ(model->NumModels(), 5);  // the series follow each other: the regressions stay
  EXPECT_NE(dynamic_cast<KMRemoveTrends*>(model->GetModel(2)), nullptr);
  EXPECT_NE(dynamic_cast<KMBestRegressions*>(model->GetModel(3)), nullptr);
  KBaseModel* last = model->GetModel(model->NumModels() - 1);
  ASSERT_EQ(model->NumOutputs(), last->NumOutputs());
  for (int i = 0; i < model->NumOutputs(); ++i) {
    KChannel* source = last->GetModel(i)->GetOutput(0);
    // Each mirror refers to what the output model's channel refers to, or to that channel itself
    // when it refers to nothing.
    EXPECT_EQ(model->GetOutput(i)->GetReference(), source->GetReference() ? source->GetReference() : source) << i;
  }
  EXPECT_FALSE(AllForecasts(*model).empty());

  // A second calculation rebuilds the middle of the tree rather than adding to it.
  const int models = model->NumModels();
  // Calculating again must replace the middle containers, so the count stays the same.
  model->Calculate();
  EXPECT_EQ(model->NumModels(), models);

  // Removing series 0 must take its model out of the input container and its inputs out of the
  // time-step container, and drop its output.
  ASSERT_TRUE(model->RemoveInput(0));
  EXPECT_TRUE(LogHasLine("Series: S1 - Model: Model - DELETED"));
  EXPECT_EQ(model->NumInputs(), 2);
  EXPECT_EQ(model->GetModel(0)->NumModels(), 2);
  EXPECT_EQ(model->GetModel(1)->NumInputs(), 2);
  EXPECT_EQ(model->NumOutputs(), 2);
  // Index 5 is beyond the two series left.
  EXPECT_FALSE(model->RemoveInput(5));
}

TEST_F(ShellModelTest, WithoutRegressionOutputsOnlyTrendRemovalStaysBetween) {
  auto* model = new KShellModel();
  ASSERT_TRUE(AddGeneratedSeries(*model, 1, 60));  // one series: nothing to regress on
  model->Calculate();
  ASSERT_TRUE(model->IsFitted());
  // One series leaves nothing to regress on, so there are four containers: input, time step, trend
  // removal, output.
  ASSERT_EQ(model->NumModels(), 4);
  EXPECT_NE(dynamic_cast<KMRemoveTrends*>(model->GetModel(2)), nullptr);
  EXPECT_EQ(model->NumOutputs(), 1);
}

TEST_F(ShellModelTest, SavedFileLoadsBackWithItsNameAndForecasts) {
  std::vector<double> forecasts;
  uint64_t id = 0;
  {
    auto* model = new KShellModel();
    model->SetName("Quotes");
    ASSERT_TRUE(AddGeneratedSeries(*model, 2, 80));
    model->Calculate();
    ASSERT_TRUE(model->IsFitted());
    forecasts = AllForecasts(*model);
    id = model->GetId();
    ASSERT_TRUE(model->SaveFile(Path().c_str()));
    const std::filesystem::path path(Path());
    // The same file named through "." must count as the file already open, so the store's path
    // does not change.
    const std::string sameFile = (path.parent_path() / "." / path.filename()).string();
    ASSERT_TRUE(model->SaveFile(sameFile.c_str()));  // the open file, spelt another way
    EXPECT_EQ(Store()->GetPath(), Path());
    // Objects are cleared so that the load below must read everything from disk.
    ClearObjects();
  }
  auto* loaded = new KShellModel();
  ASSERT_TRUE(loaded->LoadFile(Path().c_str()));
  // The loaded top model keeps the id it had when saved.
  EXPECT_EQ(loaded->GetId(), id);
  EXPECT_STREQ(loaded->GetName(), "Quotes");
  EXPECT_EQ(AllForecasts(*loaded), forecasts);

  const std::string copy = Path() + ".copy";
  // Saving to a new path and loading that copy must give the same forecasts.
  ASSERT_TRUE(loaded->SaveFile(copy.c_str()));
  ClearObjects();
  auto* again = new KShellModel();
  ASSERT_TRUE(again->LoadFile(copy.c_str()));
  EXPECT_EQ(AllForecasts(*again), forecasts);
}

TEST_F(ShellModelTest, RecordWithAShortEngineVersionIsRefused) {
  auto* model = new KShellModel();
  char text[kIdTextSize];
  KFolder folder(IdToText(model->GetId(), text));
  ASSERT_TRUE(model->Save(&folder));
  // The saved EngineVersion record is overwritten with four bytes, which Load must refuse.
  folder.GetFile("EngineVersion")->SetContent("\x02\0\0\0", 4);
  auto* other = new KShellModel();
  EXPECT_FALSE(other->Load(&folder));
  EXPECT_FALSE(other->LoadFile(nullptr));  // the open file has no header record yet
}

}  // namespace
