// The model-file fixture opens a file of the test's own and reopens it after the objects are gone.
#include "tests/support/ModelFileTest.h"

TEST_F(ModelFileTest, TheFileLiesInTheTestsFolderAndReopens) {
  EXPECT_EQ(std::filesystem::path(Path()).parent_path(), nvtest::TestFolder());
  KFolder record("kept");
  KFolder loaded;
  ASSERT_TRUE(StoreAndReload(7, record, loaded));
  CommitFile();
  ClearObjects();  // closes the file, as closing a model does
  Reopen();
  KFolder again;
  EXPECT_TRUE(Store()->Load(7, &again));
}
