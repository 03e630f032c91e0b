/*
 * Tests the log helpers in a fresh folder from nvtest::TestFolder, and steers where logs land by
 * setting the stored path or XDG_STATE_HOME. The log state is process-wide, so TearDown closes any
 * open log before removing the folder. The first test depends on the test binary's name and on the
 * Log folder beside that binary being usable.
 */
#include "drivers/framework/util/DriverLog.h"

#include "common/ModulePath.h"
#include "drivers/framework/util/FileUtil.h"

#include "tests/support/NvTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

class DriverLogTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = nvtest::TestFolder().string(); }
  void TearDown() override {
    CloseLogFile();
    fs::remove_all(dir_);
  }

  std::string dir_;
};

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

// The module here is the test binary, whose title drvutil_test names the log.
TEST(DriverLogPath, IsNamedAfterTheModuleInTheLogFolderBesideIt) {
  EXPECT_EQ(std::string(GetLogFilePath()), std::string(GetModuleFolder()) + "Log/drvutil_test.txt");
}

TEST_F(DriverLogTest, UnusableModuleFolderFallsBackToTheStateFolder) {
  const std::string notAFolder = dir_ + "/plain";
  // A plain file as the module folder cannot have a Log/ inside it and is no writable folder, so
  // the choice falls to the state folder under dir_.
  std::ofstream(notAFolder) << "x";
  setenv("XDG_STATE_HOME", dir_.c_str(), 1);
  EXPECT_EQ(LogFolderFor(notAFolder + "/"), dir_ + "/tessel/Log/");
  // dir_ has no Log yet but is writable, so the Log/ beside it is chosen.
  EXPECT_EQ(LogFolderFor(dir_ + "/"), dir_ + "/Log/");
  EXPECT_FALSE(fs::exists(dir_ + "/Log"));  // choosing creates nothing
}

TEST_F(DriverLogTest, LimitLogSizeEmptiesOnlyALogAboveTheLimit) {
  // These sizes sit on the boundary: 100000 equals the limit and stays, while 100001 exceeds it
  // and is emptied.
  for (const size_t size : {size_t{100000}, size_t{100001}}) {
    SCOPED_TRACE(size);
    const std::string path = dir_ + "/Log/driver" + std::to_string(size) + ".txt";
    fs::create_directories(dir_ + "/Log");
    std::ofstream(path, std::ios::binary) << std::string(size, 'x');

    // Each round points the stored path at its own file, which also closes any log left open by
    // the round before.
    SetLogFilePath(path.c_str());
    LimitLogSize(100000);
    const bool emptied = size > 100000;
    EXPECT_EQ(FileLength(path.c_str()), emptied ? 0 : static_cast<long long>(size));
    // An emptied log stays open for the driver's lines; an untouched one is not opened.
    EXPECT_EQ(WriteLogLine("next"), emptied ? 1 : 0);
    EXPECT_EQ(CloseLogFile(), emptied ? 1 : 0);
    if (emptied) {
      EXPECT_EQ(ReadAll(path), "next\n");
    }
  }
}

TEST_F(DriverLogTest, LimitLogSizeRecreatesAMissingFolderAndIgnoresAMissingFile) {
  const std::string missing = dir_ + "/Log/none.txt";
  SetLogFilePath(missing.c_str());
  // FileLength gives -1 for the missing file, which is not above the limit, so nothing is created
  // or opened.
  LimitLogSize(100000);
  EXPECT_FALSE(fs::exists(missing));
  EXPECT_EQ(CloseLogFile(), 0);
}

TEST_F(DriverLogTest, OpenLogFileAppendsAndCreatesTheFolder) {
  // Lets a fallback open land under dir_ instead of the user's state folder.
  setenv("XDG_STATE_HOME", dir_.c_str(), 1);
  EXPECT_EQ(OpenLogFile(nullptr), 0);
  // The pid keeps concurrent runs of this test from sharing one log.
  const std::string name = "open_" + std::to_string(getpid()) + ".txt";
  ASSERT_EQ(OpenLogFile(name.c_str()), 1);
  // An open log is not replaced: other.txt is never opened and the next line still goes to name.
  EXPECT_EQ(OpenLogFile("other.txt"), 1);  // already open: the same log
  EXPECT_EQ(WriteLogLine("first"), 1);
  EXPECT_EQ(CloseLogFile(), 1);
  ASSERT_EQ(OpenLogFile(name.c_str()), 1);
  EXPECT_EQ(WriteLogLine("second"), 1);
  EXPECT_EQ(CloseLogFile(), 1);
  EXPECT_EQ(CloseLogFile(), 0);

  // This log lies beside the module, outside dir_, so it is removed here.
  const std::string path = LogFolderFor(GetModuleFolder()) + name;
  EXPECT_EQ(ReadAll(path), "first\nsecond\n");
  fs::remove(path);
}

TEST_F(DriverLogTest, OpenStoredLogOpensTheSetPathAndCreatesItsFolder) {
  const std::string path = dir_ + "/elsewhere/program.txt";
  SetLogFilePath(path.c_str());
  ASSERT_EQ(OpenStoredLog(), 1);
  // The second call finds the log open and returns 1 without reopening it.
  EXPECT_EQ(OpenStoredLog(), 1);
  EXPECT_EQ(WriteLogLine("line"), 1);
  EXPECT_EQ(CloseLogFile(), 1);
  EXPECT_EQ(ReadAll(path), "line\n");
  // Clears the stored path so later code falls back to the default log.
  SetLogFilePath("");
}
