// Points the registry store at a fresh file of the running test, in a folder the store must create.
#pragma once

#include "tests/support/NvTestSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

class RegistryTestStore : public ::testing::Test {
 protected:
  void SetUp() override {
    registry_.emplace("sub/registry.db");
    path_ = registry_->Path().string();
    folder_ = registry_->Path().parent_path().parent_path().string();
  }
  void TearDown() override { registry_.reset(); }

  std::string folder_;  // the test's folder
  std::string path_;    // the store file, below folder_/sub
 private:
  std::optional<nvtest::TestRegistry> registry_;
};
