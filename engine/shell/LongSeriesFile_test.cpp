// Models of long daily series (ten thousand points and more, where ARIMA finds seasons of thousands
// of observations) saved and opened again by a second process, which must see every value.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/models/KModelARIMA.h"
#include "engine/shell/KShellModel.h"
#include "engine/test/ModelTreeTestDump.h"
#include "engine/test/ShellTestSeries.h"
#include "tests/support/ModelFileTest.h"
#include "tests/support/NvTestSupport.h"

namespace {

using LongSeriesFileTest = ModelFileTest;

// What model_file_test_dump prints for the file, and how it ended.
nvtest::CommandResult DumpInNewProcess(const std::string& path) {
  return nvtest::RunCommand("'" MODEL_FILE_TEST_DUMP "' '" + path + "' 2>&1");
}

int LongestSeason(const KBaseModel& model) {
  int longest = 0;
  if (auto* arima = dynamic_cast<const KModelARIMA*>(&model)) longest = arima->GetSeasonLength();
  for (int i = 0; i < model.KBaseModel::NumModels(); ++i)
    if (const KBaseModel* child = model.GetModel(i)) longest = std::max(longest, LongestSeason(*child));
  return longest;
}

TEST_F(LongSeriesFileTest, SavedModelOpensInANewProcessWithEveryValue) {
  int longestSeason = 0;
  for (int length : {10000, 40000}) {
    auto* model = new KShellModel();
    ASSERT_TRUE(AddGeneratedSeries(*model, 1, length));
    model->Calculate();
    ASSERT_TRUE(model->IsFitted()) << length;
    longestSeason = std::max(longestSeason, LongestSeason(*model));
    ASSERT_TRUE(model->SaveFile(Path().c_str())) << length;
    const std::string saved = DumpModelTree(*model);

    const nvtest::CommandResult reopened = DumpInNewProcess(Path());
    EXPECT_EQ(reopened.exitCode, 0) << reopened.output.substr(0, 300);
    EXPECT_TRUE(saved == reopened.output) << length << ": the reopened tree differs";
    ClearObjects();
    Reopen();
  }
  // Seasons this long come from the detection on long daily series: the file must keep them.
  EXPECT_GT(longestSeason, 1000);
}

}  // namespace
