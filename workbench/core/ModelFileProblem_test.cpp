/*
 * Checks the reasons LoadProblem and SaveProblem give for real paths in a test folder: a missing
 * file, the folder itself, an empty file and a junk file, each with and without engine text. It
 * also checks the exact layout ModelFileMessage joins. The empty file is given engine text, and
 * its expected reason shows that what the file system says comes before that text.
 */
#include "workbench/core/ModelFileProblem.h"

#include "tests/support/NvTestSupport.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

TEST(ModelFileProblemTest, SaysWhatTheFileSystemSaysThenWhatTheEngineLeft) {
  const fs::path folder = nvtest::TestFolder();
  const fs::path empty = folder / "empty.kmf", junk = folder / "junk.kmf";
  std::ofstream(empty.string()).close();
  std::ofstream(junk.string()) << "not a model";
  const struct {
    std::string path;
    const char* engine;
    const char* reason;
  } loads[] = {
      {(folder / "missing.kmf").string(), nullptr, "The file does not exist."},
      {folder.string(), nullptr, "This is a folder, not a model file."},
      {empty.string(), "ignored", "The file is empty."},
      {junk.string(), nullptr, "The file is not a Kestrix model file, or it is damaged."},
      {junk.string(), "DAMAGED MODEL FILE - RECORD 7", "The program reported: DAMAGED MODEL FILE - RECORD 7"},
  };
  // The path is streamed into each failure, so a failing case can be told apart from the others in
  // the loop.
  for (const auto& load : loads) EXPECT_EQ(LoadProblem(load.path, load.engine), load.reason) << load.path;

  EXPECT_EQ(SaveProblem((folder / "no" / "such.kmf").string(), nullptr),
            "The folder " + (folder / "no").string() + " does not exist.");
  EXPECT_EQ(SaveProblem(folder.string(), nullptr), "This is a folder, not a model file.");
  EXPECT_EQ(SaveProblem(junk.string(), nullptr), "The file could not be written (is the disk full?).");
  if (::geteuid() != 0) {  // root may write anything
    // Only the owner's read bit is left, so saving junk must report the missing write permission.
    // This check comes last because it leaves junk unwritable.
    fs::permissions(junk, fs::perms::owner_read);
    EXPECT_EQ(SaveProblem(junk.string(), nullptr), "You may not write this file.");
  }
  EXPECT_EQ(ModelFileMessage("Cannot save model", "/tmp/a.kmf", "Why."), "Cannot save model\n\n\"/tmp/a.kmf\"\nWhy.");
}

}  // namespace
