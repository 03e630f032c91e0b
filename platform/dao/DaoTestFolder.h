// A fresh folder per test for the layer's and the store's tests: below NV_TEST_ROOT when set, else
// below the system's temporary folder; emptied at the start of each test.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

inline std::filesystem::path DaoTestFolder() {
  const char* root = std::getenv("NV_TEST_ROOT");
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::filesystem::path folder = std::filesystem::path(root && *root ? root : std::filesystem::temp_directory_path().string()) /
                                 "dao" / (std::string(test->test_suite_name()) + "." + test->name());
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}
