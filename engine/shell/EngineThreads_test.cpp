// Engine calls from several threads, each inside a scope of its own state, run one at a time. Built and
// run under ThreadSanitizer in a build of its own (tools/test.sh), where any race fails the test.
#include <gtest/gtest.h>
#include "tests/support/NvTestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/KChannel.h"
#include "engine/core/KEngineCore.h"
#include "engine/core/KEngineState.h"
#include "engine/shell/KShellModel.h"
#include "engine/util/EngineValues.h"

namespace {

constexpr int kThreads = 4;
constexpr int kRounds = 5;

// Builds, calculates, saves, closes and reopens a model of its own, round after round.
void Work(const std::string& path, int seed, bool& ok) {
  KEngineState state;
  for (int round = 0; round < kRounds; ++round) {
    KEngineScope scope(state);
    auto* model = new KShellModel();
    {
      KChannel series;
      series.SetName("Shared name");
      for (int i = 0; i < 12; ++i) series.InsertPoint(45292 + i, seed + round + (i % 3), NoValue(), NoValue());
      model->InsertInput(&series, 0);
    }
    model->Calculate();
    ok = ok && model->IsFitted() && model->SaveFile(path.c_str());
    ClearObjects();
    auto* loaded = new KShellModel();
    ok = ok && loaded->LoadFile(path.c_str()) && loaded->GetInput(0)->GetValue(0) == seed + round;
    ClearObjects();
  }
}

TEST(EngineThreads, StatesOnSeveralThreadsStayApart) {
  const auto folder = nvtest::TestFolder();
  std::vector<std::thread> threads;
  bool ok[kThreads] = {};
  for (int t = 0; t < kThreads; ++t) {
    ok[t] = true;
    threads.emplace_back(Work, (folder / ("model" + std::to_string(t) + ".kmf")).string(), 100 * t, std::ref(ok[t]));
  }
  for (auto& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_TRUE(ok[t]) << t;
}

}  // namespace
