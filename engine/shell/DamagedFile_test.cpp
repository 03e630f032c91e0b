// Damaged and foreign model files: every case in testdata/model_files (the fuzz target's seeds and each
// file it ever found a fault with) is opened, rendered, calculated, updated and saved without a fault.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/shell/ModelFileExercise.h"
#include "tests/support/ModelFileTest.h"

namespace {

namespace fs = std::filesystem;

using DamagedFile = ModelFileTest;

TEST_F(DamagedFile, EveryRecordedCaseOpensWithoutAFault) {
  int cases = 0;
  for (const auto& entry : fs::directory_iterator(MODEL_FILE_CASES)) {
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    ClearObjects();
    ASSERT_TRUE(UnpackModelFile(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), Path()))
        << entry.path();
    const bool opened = ExerciseModelFile(Path());
    // The seeds are sound files saved by the engine; the other cases may well be refused.
    if (entry.path().filename().string().rfind("seed_", 0) == 0) {
      EXPECT_TRUE(opened) << entry.path();
    }
    ++cases;
  }
  EXPECT_GT(cases, 0);
}

}  // namespace
