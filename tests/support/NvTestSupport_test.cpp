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
  EXPECT_TRUE(fs::exists(nvtest::TestFolder() / "kept")) << "emptied once per test only";
}

TEST(TestSupport, AMissingRootIsAClearFailureNotACrash) {
  const std::string root = std::getenv("NV_TEST_ROOT");
  unsetenv("NV_TEST_ROOT");
  fs::path fallback;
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
