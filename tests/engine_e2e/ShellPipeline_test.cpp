// The road of a forecast through the engine: series in, model tree built and calculated, saved,
// reopened by another process, updated there, with the same forecasts and the engine's log lines.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "engine/shell/KShellModel.h"
#include "engine/test/ModelTestLog.h"
#include "engine/test/ShellTestSeries.h"
#include "tests/support/ModelFileTest.h"
#include "tests/support/NvTestSupport.h"

namespace {

using ShellPipeline = ModelFileTest;

// Runs the reopening program on the file; its printed forecasts, or nothing when it failed.
std::vector<double> ReopenAndUpdate(const std::string& path) {
  const nvtest::CommandResult run = nvtest::RunCommand(std::string(REOPEN_PROGRAM) + " '" + path + "'");
  std::vector<double> values;
  if (run.exitCode != 0) return values;
  std::istringstream numbers(run.output);
  for (std::string number; numbers >> number;) values.push_back(std::strtod(number.c_str(), nullptr));
  return values;
}

TEST_F(ShellPipeline, CalculatedModelReopensInANewProcessWithTheSameForecasts) {
  auto* model = new KShellModel();
  ASSERT_TRUE(AddGeneratedSeries(*model, 4, 150, 11));
  model->Calculate();
  ASSERT_TRUE(model->IsFitted());
  const std::vector<double> forecasts = AllForecasts(*model);
  ASSERT_EQ(forecasts.size() % 3, 0u);
  ASSERT_FALSE(forecasts.empty());
  ASSERT_TRUE(model->SaveFile(Path().c_str()));
  ClearObjects();  // the file is closed: the other process has it to itself

  const std::vector<double> reopened = ReopenAndUpdate(Path());
  ASSERT_EQ(reopened.size(), forecasts.size());
  for (std::size_t i = 0; i < forecasts.size(); ++i) EXPECT_DOUBLE_EQ(reopened[i], forecasts[i]) << i;

  for (const char* line : {"Series: S4 - Model: Model - ADDED", "CALCULATION STARTED", "CALCULATION ENDED - OK ",
                           "UPDATE STARTED", "UPDATE ENDED - OK "})
    EXPECT_TRUE(LogHasLine(line)) << line;
}

TEST_F(ShellPipeline, AFileWithoutAModelDoesNotReopen) {
  ClearObjects();
  EXPECT_TRUE(ReopenAndUpdate(Path()).empty());
}

}  // namespace
