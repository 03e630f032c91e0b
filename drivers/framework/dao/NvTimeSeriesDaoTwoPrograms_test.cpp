// Two programs on one store file: a program that has only shown a table holds no lock that stops
// the other one's writes, and two programs writing blocks at once lose none of them.
#include "drivers/framework/dao/NvTimeSeriesDaoDB.h"
#include "drivers/framework/dao/test/CloseSeriesFile.h"

#include "tests/support/NvTestSupport.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <limits>
#include <string>
#include <vector>

namespace {

constexpr double kNo = std::numeric_limits<double>::infinity();

class TwoProgramsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = (nvtest::TestFolder() / "shared.mdb").string();
    const double rows[] = {1, 2, 3, 10, 20, 30};
    NvTimeSeriesDaoDB file;
    ASSERT_NO_FATAL_FAILURE(daotest::CreateCloseSeries(file, path_, rows, 6));
    ASSERT_EQ(file.SetCommentText("IBM", "Notes", "watch"), 1);
  }

  // Waits for a child and gives its exit code, -1 when it did not exit.
  static int ExitCode(pid_t child) {
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string path_;
};

TEST_F(TwoProgramsTest, AProgramThatShowedATableLetsAnotherWrite) {
  int ready[2], done[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(done), 0);
  const pid_t viewer = fork();
  ASSERT_GE(viewer, 0);
  if (viewer == 0) {
    // Shows the table and its notes, then sits idle with everything open.
    NvTimeSeriesDaoDB file;
    file.SetName(path_);
    double dates[3], closes[3];
    const bool shown = file.Open() && file.Find("IBM")->Open() && file.Find("IBM")->GetDates(kNo, kNo, dates, 3) &&
                       file.Find("IBM")->GetColumn("Close", kNo, kNo, closes, 3) &&
                       file.GetCommentText("IBM", "Notes") == "watch";
    char byte = shown ? 1 : 0;
    (void)!write(ready[1], &byte, 1);
    (void)!read(done[0], &byte, 1);
    _exit(0);
  }
  char shown = 0;
  ASSERT_EQ(read(ready[0], &shown, 1), 1);
  EXPECT_EQ(shown, 1);

  NvTimeSeriesDaoDB file;
  file.SetName(path_);
  ASSERT_EQ(file.Open(), 1);
  NvTimeSeriesDaoTable* series = file.Find("IBM");
  ASSERT_EQ(series->Open(), 1);
  EXPECT_EQ(series->AddRecord(4), 1);
  EXPECT_EQ(series->SetValue(4, "Close", 40), 1);
  EXPECT_EQ(file.SetCommentText("IBM", "Notes", "sold"), 1);
  EXPECT_EQ(file.CreateSeries("AAPL"), 1);

  const char byte = 0;
  ASSERT_EQ(write(done[1], &byte, 1), 1);
  EXPECT_EQ(ExitCode(viewer), 0);
  EXPECT_EQ(series->NumRecords(), 4);
  EXPECT_EQ(file.GetCommentText("IBM", "Notes"), "sold");
}

TEST_F(TwoProgramsTest, TwoBlockWritersLoseNothing) {
  constexpr int kBlocks = 20, kRows = 4;
  int start[2];
  ASSERT_EQ(pipe(start), 0);
  std::vector<pid_t> writers;
  for (int w = 0; w < 2; ++w) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      NvTimeSeriesDaoDB file;
      file.SetName(path_);
      int failures = file.Open() ? 0 : 1;
      NvTimeSeriesDaoTable* series = file.Find("IBM");
      failures += series && series->Open() ? 0 : 1;
      char go = 0;
      (void)!read(start[0], &go, 1);  // both start together
      for (int b = 0; b < kBlocks && failures == 0; ++b) {
        // Each writer fills its own dates: even blocks in one call, odd ones record by record.
        const double from = 1000.0 * (w + 1) + b * kRows, to = from + kRows - 1;
        std::vector<double> block(2 * kRows);
        for (int i = 0; i < kRows; ++i) block[size_t(i)] = from + i, block[size_t(kRows + i)] = w;
        if (b % 2 == 0) {
          failures += series->SetData("Date,Close", from, to, block.data(), 2 * kRows) ? 0 : 1;
        } else {
          for (int i = 0; i < kRows; ++i)
            failures += series->AddRecord(from + i) && series->SetValue(from + i, "Close", w) ? 0 : 1;
        }
        double last[1];
        failures += series->GetDates(to, to, last, 1) && last[0] == to ? 0 : 1;
      }
      _exit(failures > 100 ? 100 : failures);
    }
    writers.push_back(child);
  }
  const char go[2] = {1, 1};
  ASSERT_EQ(write(start[1], go, 2), 2);
  for (pid_t child : writers) EXPECT_EQ(ExitCode(child), 0);

  NvTimeSeriesDaoDB file;
  file.SetName(path_);
  ASSERT_EQ(file.Open(), 1);
  NvTimeSeriesDaoTable* series = file.Find("IBM");
  ASSERT_EQ(series->Open(), 1);
  EXPECT_EQ(series->NumRecords(), 3 + 2 * kBlocks * kRows);
  EXPECT_EQ(series->NumRecords(2000, 2999), kBlocks * kRows);
  EXPECT_EQ(series->NumRecords(1000, 1999), kBlocks * kRows);
}

}  // namespace
