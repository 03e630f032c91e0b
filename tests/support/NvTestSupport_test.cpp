// The shared test support keeps its promises: one folder per test, a clear failure without a root.
#include "tests/support/NvTestSupport.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

TEST(TestSupport, EachTestHasAFreshFolderBelowTheRoot) {
  const fs::path folder = nvtest::TestFolder();
  EXPECT_EQ(folder.parent_path(), nvtest::TestRoot());
  EXPECT_EQ(folder.filename(), "TestSupport.EachTestHasAFreshFolderBelowTheRoot");
  std::ofstream(folder / "kept") << "x";
  // The second call in the same test must not empty the folder, so the file written between the
  // two calls survives.
  EXPECT_TRUE(fs::exists(nvtest::TestFolder() / "kept")) << "emptied once per test only";
}

TEST(TestSupport, AMissingRootIsAClearFailureNotACrash) {
  // The value is kept so it can be restored after the reported failure.
  const std::string root = std::getenv("NV_TEST_ROOT");
  unsetenv("NV_TEST_ROOT");
  fs::path fallback;
  // EXPECT_NONFATAL_FAILURE requires exactly one non-fatal failure containing this text and keeps
  // it from failing this test.
  EXPECT_NONFATAL_FAILURE(fallback = nvtest::TestRoot(), "NV_TEST_ROOT is not set");
  setenv("NV_TEST_ROOT", root.c_str(), 1);
  EXPECT_TRUE(fs::is_directory(fallback));
  fs::remove_all(fallback);
}

TEST(TestSupport, TheRegistryStoreFollowsTheTest) {
  {
    nvtest::TestRegistry registry;
    EXPECT_EQ(std::string(std::getenv("NV_REGISTRY_PATH")), (nvtest::TestFolder() / "registry.db").string());
  }
  EXPECT_EQ(std::getenv("NV_REGISTRY_PATH"), nullptr);
}

TEST(TestSupport, ACommandGivesAllItsOutputAndHowItEnded) {
  // The NUL byte checks that output after a zero byte is kept. kill -TERM $$ ends the shell by
  // signal 15, so 143 is expected.
  const struct {
    const char* command;
    std::string output;
    int exitCode;
  } cases[] = {
      {"printf 'a\\0b'", std::string("a\0b", 3), 0},
      {"echo partial; exit 3", "partial\n", 3},
      {"kill -TERM $$", "", 128 + 15},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    const nvtest::CommandResult run = nvtest::RunCommand(c.command);
    EXPECT_EQ(run.output, c.output);
    EXPECT_EQ(run.exitCode, c.exitCode);
  }
  // 100000 bytes exceed the 4096-byte buffer, so the read loop must run more than once.
  EXPECT_EQ(nvtest::RunCommand("head -c 100000 /dev/zero").output.size(), 100000u) << "more than one read";
}
