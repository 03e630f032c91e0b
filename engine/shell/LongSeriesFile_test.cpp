// Models of long daily series (ten thousand points and more, where ARIMA finds seasons of thousands
// of observations) saved and opened again by a second process, which must see every value.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/models/KModelARIMA.h"
#include "engine/shell/KShellModel.h"
#include "engine/test/ModelTreeTestDump.h"
#include "engine/test/ShellTestSeries.h"
#include "tests/support/ModelFileTest.h"

namespace {

using LongSeriesFileTest = ModelFileTest;

// What model_file_test_dump prints for the file, and its exit status.
std::string DumpInNewProcess(const std::string& path, int& status) {
  const std::string command = "'" MODEL_FILE_TEST_DUMP "' '" + path + "' 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  std::string out;
  if (!pipe) return status = -1, out;
  char buffer[1 << 16];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, got);
  status = pclose(pipe);
  return out;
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

    int status = 0;
    const std::string reopened = DumpInNewProcess(Path(), status);
    EXPECT_EQ(status, 0) << reopened.substr(0, 300);
    EXPECT_TRUE(saved == reopened) << length << ": the reopened tree differs";
    ClearObjects();
    Reopen();
  }
  // Seasons this long come from the detection on long daily series: the file must keep them.
  EXPECT_GT(longestSeason, 1000);
}

}  // namespace
