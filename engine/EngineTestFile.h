// Test fixture: a fresh model file in the test's own folder, open for the whole test; live objects are
// deleted and the file closed afterwards.
#pragma once

#include "KEngineCore.h"
#include "KFolder.h"
#include "KFolderStore.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

class EngineFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* root = std::getenv("NV_TEST_ROOT");
    folder_ = std::filesystem::path(root ? root : std::filesystem::temp_directory_path().string()) /
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    path_ = (folder_ / "model.kmf").string();
    ASSERT_TRUE(GetFolderStore()->Open(path_.c_str()));
  }
  void TearDown() override {
    ClearObjects();
    std::filesystem::remove_all(folder_);
  }

  // Writes the records saved so far into the file; until then they live in memory only.
  static void CommitFile() {
    ASSERT_TRUE(GetFolderStore()->BeginSave(nullptr));
    ASSERT_TRUE(GetFolderStore()->CommitSave());
  }
  // Reopens the model file after ClearObjects closed it.
  void Reopen() { ASSERT_TRUE(GetFolderStore()->Open(path_.c_str())); }

  std::filesystem::path folder_;
  std::string path_;
};
