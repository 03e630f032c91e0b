// Points the registry store at a fresh file in a temporary folder for one test.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

class RegistryTestStore : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/registry_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    path_ = folder_ + "/sub/registry.db";
    setenv("NV_REGISTRY_PATH", path_.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("NV_REGISTRY_PATH");
    std::filesystem::remove_all(folder_);
  }

  std::string folder_;
  std::string path_;
};
