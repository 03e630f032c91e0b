// A fresh model file in the test's own folder, open for the whole test; afterwards the engine's live
// objects are deleted and the file closed (ClearObjects).
#pragma once

#include "engine/core/KEngineCore.h"
#include "engine/store/KFolder.h"
#include "engine/store/KFolderStore.h"
#include "tests/support/NvTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

class ModelFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = nvtest::TestFolder();
    path_ = (folder_ / "model.kmf").string();
    ASSERT_TRUE(Store()->Open(path_.c_str()));
  }
  void TearDown() override { ClearObjects(); }

  static KFolderStore* Store() { return GetFolderStore(); }
  const std::string& Path() const { return path_; }

  // Reopens the model file after ClearObjects closed it, as a restart of the program does.
  void Reopen() { ASSERT_TRUE(Store()->Open(path_.c_str())); }

  // Stores the folder as the record of id and parses it back, as a lazy load does.
  static bool StoreAndReload(std::uint64_t id, const KFolder& folder, KFolder& record) {
    return Store()->Save(id, &folder) && Store()->Load(id, &record);
  }

  // The series names and the top model's id, kept in the header record as the top model keeps them.
  static void SaveNameMap(std::uint64_t topId) {
    KFolder header("1");
    GetNameMap()->Save(header.GetFolder("ChannelNames"));
    header.GetFile("ShellModelID")->WriteId(topId);
    Store()->Save(1, &header);
  }
  // Writes the records saved so far into the file; until then they live in memory only.
  static void CommitFile() {
    ASSERT_TRUE(Store()->BeginSave(nullptr));
    ASSERT_TRUE(Store()->CommitSave());
  }
  static bool LoadNameMap() {
    KFolder header;
    return Store()->Load(1, &header) && GetNameMap()->Load(header.GetFolder("ChannelNames"));
  }

  std::filesystem::path folder_;
  std::string path_;
};
