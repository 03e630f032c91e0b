// Two engine states hold two models at once, each with its own names, objects and file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/KChannel.h"
#include "engine/core/KEngineCore.h"
#include "engine/core/KEngineState.h"
#include "engine/shell/KShellModel.h"
#include "engine/util/EngineValues.h"
#include "tests/support/ModelFileTest.h"

namespace {

using EngineStates = ModelFileTest;

// A model of one series "IBM" whose points all have the given value, saved to path.
void SaveIbmModel(const std::string& path, double value) {
  auto* model = new KShellModel();
  KChannel ibm;
  ibm.SetName("IBM");
  for (int i = 0; i < 5; ++i) ibm.InsertPoint(45292 + i, value + i, NoValue(), NoValue());
  ASSERT_NE(model->InsertInput(&ibm, 0), nullptr);
  ASSERT_TRUE(model->SaveFile(path.c_str()));
}

double FirstValueOfIbm(KShellModel& model) {
  EXPECT_EQ(model.NumInputs(), 1);
  KChannel* input = model.GetInput(0);
  EXPECT_STREQ(input ? input->GetName() : nullptr, "IBM");
  return input ? input->GetValue(0) : NoValue();
}

TEST_F(EngineStates, TwoStatesWithTheSameSeriesNamesStayIndependent) {
  const std::filesystem::path folder = std::filesystem::path(Path()).parent_path();
  const std::string first = (folder / "first.kmf").string(), second = (folder / "second.kmf").string();
  KEngineState a, b;
  {
    KEngineScope scope(a);
    SaveIbmModel(first, 10);
  }
  {
    KEngineScope scope(b);
    SaveIbmModel(second, 20);
    EXPECT_EQ(GetCurrentEngineState(), &b);
  }
  EXPECT_NE(GetCurrentEngineState(), &a);
  EXPECT_EQ(a.Names().FindId("IBM") != 0, true);
  const std::uint64_t namesOfB = b.Names().FindId("IBM");

  // Loading a file into one state replaces nothing of the other.
  KShellModel* inA = nullptr;
  {
    KEngineScope scope(a);
    ClearObjects();
    inA = new KShellModel();
    ASSERT_TRUE(inA->LoadFile(first.c_str()));
    EXPECT_EQ(FirstValueOfIbm(*inA), 10);
  }
  EXPECT_EQ(b.Names().FindId("IBM"), namesOfB);
  EXPECT_TRUE(b.Store().IsOpenAt(second.c_str()));
  {
    KEngineScope scope(b);
    ClearObjects();
    auto* inB = new KShellModel();
    ASSERT_TRUE(inB->LoadFile(second.c_str()));
    EXPECT_EQ(FirstValueOfIbm(*inB), 20);
    EXPECT_EQ(FindModel(inA->GetId()), nullptr);  // a's objects are not b's
  }
  {
    KEngineScope scope(a);
    EXPECT_EQ(FindModel(inA->GetId()), inA);
    EXPECT_EQ(FirstValueOfIbm(*inA), 10);
  }
  // Each state deletes its own objects and closes its own file when it goes.
}

}  // namespace
