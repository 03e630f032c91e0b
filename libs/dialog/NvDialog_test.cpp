// A program linked to NvDialog starts and runs where libNvDtMgr.so is absent.
#include "tests/support/NvTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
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

  const std::string command = "env -u LD_LIBRARY_PATH " + (alone / "NvDialogProbe").string() + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  char line[512] = "";
  std::string output;
  while (std::fgets(line, sizeof line, pipe)) output += line;
  EXPECT_EQ(pclose(pipe), 0) << output;
  EXPECT_EQ(output, "cancelled\n");
}
