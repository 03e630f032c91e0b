#pragma once
// Test fixture: a fresh model file in the test's own folder, open for the whole test; live
// objects are deleted and the file closed afterwards.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "KEngineCore.h"
#include "KFolder.h"
#include "KFolderStore.h"

class ModelFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* root = std::getenv("NV_TEST_ROOT");
        std::filesystem::path folder = std::filesystem::path(root ? root : "test-root") /
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        path_ = (folder / "model.kmf").string();
        ASSERT_TRUE(Store()->Open(path_.c_str()));
    }
    void TearDown() override { ClearObjects(); }

    static KFolderStore* Store() { return GetFolderStore(); }
    const std::string& Path() const { return path_; }

    // Stores the folder as the record of id and parses it back, as a lazy load does.
    static bool StoreAndReload(uint64_t id, const KFolder& folder, KFolder& record) {
        return Store()->Save(id, &folder) && Store()->Load(id, &record);
    }

    // The series names and the top model, kept in the header record as the top model keeps them.
    static void SaveNameMap(uint64_t topId) {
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

private:
    std::string path_;
};
