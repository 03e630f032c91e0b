// A program linked to NvDialog starts and runs where libNvDtMgr.so is absent.
#include "tests/support/NvTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

TEST(NvDialog, AProgramStartsWithoutTheDataManager) {
  const fs::path bin = nvtest::ProgramFolder();
  ASSERT_TRUE(fs::exists(bin / "libNvDtMgr.so")) << "the build makes the data manager";
  // The probe and NvDialog alone in a folder of their own (the probe also looks one level up).
  const fs::path alone = nvtest::TestFolder() / "alone" / "bin";
  fs::remove_all(alone);
  fs::create_directories(alone);
  fs::copy_file(bin / "probe" / "NvDialogProbe", alone / "NvDialogProbe");
  fs::copy_file(bin / "libNvDialog.so", alone / "libNvDialog.so");

  const nvtest::CommandResult run =
      nvtest::RunCommand("env -u LD_LIBRARY_PATH " + (alone / "NvDialogProbe").string() + " 2>&1");
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(run.output, "cancelled\n");
}
