/*
 * Tests the engine's value markers, id text conversion, folder listing and program path lookup
 * against known inputs and a temporary folder.
 */
#include "common/ProgramPath.h"
#include "engine/util/Directory.h"
#include "engine/util/EngineValues.h"
#include "engine/util/ObjectIdText.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

namespace fs = std::filesystem;

TEST(EngineValues, ExactComparisonTreatsNaNAsSame) {
  EXPECT_TRUE(IsSameValue(NoValue(), NoValue()));
  EXPECT_FALSE(IsSameValue(1.0, 1.0000000001));
  // A NaN is neither less nor greater than 3, so both negations hold and the values count as the
  // same.
  EXPECT_TRUE(IsSameValue(std::nan(""), 3.0));
  EXPECT_TRUE(std::isinf(NoValue()) && NoValue() > 0);
  EXPECT_EQ(NoLimit(), 2147483647);
}

TEST(ObjectIdText, RoundTripsEveryWidth) {
  char text[kIdTextSize];
  // The largest id has 20 digits and fills the 21-character buffer with its NUL.
  for (std::uint64_t id : {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{10000}, ~std::uint64_t{0}}) {
    EXPECT_EQ(TextToId(IdToText(id, text)), id);
  }
  EXPECT_STREQ(IdToText(~std::uint64_t{0}, text), "18446744073709551615");
  EXPECT_EQ(TextToId("abc"), 0u);
  EXPECT_EQ(TextToId(nullptr), 0u);
  // Parsing stops at the first non-digit and keeps the digits read before it.
  EXPECT_EQ(TextToId("42x"), 42u);
  // This is 2^64, one past the largest id, so it is out of range and gives 0.
  EXPECT_EQ(TextToId("18446744073709551616"), 0u);
}

TEST(Directory, ListsEveryEntryIncludingDotEntries) {
  // The process id in the name keeps test runs started at the same time out of each other's
  // folders.
  const fs::path folder = fs::temp_directory_path() / ("kx_dir_" + std::to_string(getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);

  auto list = [&] {
    std::set<std::string> names;
    KDirectoryListing* listing = DirectoryOpen(folder.c_str());
    EXPECT_NE(listing, nullptr);
    while (const char* name = DirectoryNext(listing)) names.insert(name);
    DirectoryClose(listing);
    return names;
  };
  // An empty folder still lists its two dot entries.
  EXPECT_EQ(list(), (std::set<std::string>{".", ".."}));
  fs::create_directory(folder / "sub");
  std::FILE* f = std::fopen((folder / "file.txt").c_str(), "w");
  std::fclose(f);
  EXPECT_EQ(list(), (std::set<std::string>{".", "..", "sub", "file.txt"}));
  fs::remove_all(folder);
  // Once the folder is removed, opening it fails and returns null.
  EXPECT_EQ(DirectoryOpen(folder.c_str()), nullptr);
}

TEST(ProgramPath, FolderEndsInSeparatorAndHoldsTheProgram) {
  const std::string path = GetProgramFilePath();
  const std::string folder = GetProgramFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '/');
  // The path starts with the folder when rfind finds it at position 0.
  EXPECT_EQ(path.rfind(folder, 0), 0u);
  EXPECT_EQ(fs::path(path).filename(), "engine_util_test");
  // A function of the test program is an address inside the program itself.
  EXPECT_EQ(std::string(GetProgramFilePath(reinterpret_cast<const void*>(&GetProgramFolder))), path);
}
