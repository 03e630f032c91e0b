/*
 * Tests the path and file helpers. File cases run in a fresh folder from nvtest::TestFolder, which
 * TearDown removes. Write creates a file with exact bytes, and Title and Folder pass a copy so the
 * in-place helpers can rewrite it.
 */
#include "drivers/framework/util/FileUtil.h"

#include "tests/support/NvTestSupport.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

class FileUtilTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = nvtest::TestFolder().string(); }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = dir_ + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  std::string dir_;
};

// The returned pointer points into path and is turned into a std::string before path is destroyed.
std::string Title(std::string path) { return PathToTitle(path.data()); }
std::string Folder(std::string path) { return PathToFolder(path.data()); }

}  // namespace

TEST(PathHelpers, TitleAndFolder) {
  EXPECT_EQ(Title("/data/sql/prices.mdf"), "prices");
  EXPECT_EQ(Title("/data/sql/"), "");
  EXPECT_EQ(Title("prices"), "prices");
  // Only the last extension is removed.
  EXPECT_EQ(Title("/data/archive.tar.gz"), "archive.tar");
  // A leading dot is not an extension.
  EXPECT_EQ(Title("/home/u/.profile"), ".profile");
  EXPECT_EQ(Folder("/data/sql/prices.mdf"), "/data/sql/");
  EXPECT_EQ(Folder("/data/sql/"), "/data/sql/");
  EXPECT_EQ(Folder("prices.mdf"), "");
}

TEST_F(FileUtilTest, LengthModeAndExistence) {
  // The length is passed so the NUL byte stays in the four-byte contents.
  const std::string program = Write("tool.exe", std::string("MZ\x90\0", 4));
  const std::string text = Write("notes.txt", "hello");
  const std::string missing = dir_ + "/missing";

  EXPECT_EQ(FileLength(program.c_str()), 4);
  EXPECT_EQ(FileLength(missing.c_str()), -1);

  // Masked to the kind and executable bits, since the readable and writable bits depend on the
  // running user.
  EXPECT_EQ(GetFileMode(program.c_str()) & (kFileModeFile | kFileModeExecutable), kFileModeFile | kFileModeExecutable);
  EXPECT_EQ(GetFileMode(text.c_str()) & (kFileModeFile | kFileModeExecutable), kFileModeFile);
  EXPECT_TRUE(GetFileMode(dir_.c_str()) & kFileModeFolder);
  // Compared as a whole value, because kFileModeMissing carries no other bits.
  EXPECT_EQ(GetFileMode(missing.c_str()), kFileModeMissing);

  EXPECT_EQ(FileExists(text.c_str()), 1);
  EXPECT_EQ(FileExists(dir_.c_str()), 1);
  EXPECT_EQ(FileExists(missing.c_str()), 0);
  EXPECT_EQ(IsExecutableFile(program.c_str()), 1);
  EXPECT_EQ(IsExecutableFile(text.c_str()), 0);
}

TEST(IsDosDeviceName, WordsOfThePathIgnoringCaseFoldersAndExtensions) {
  // The cases cover letter case, backslash folders after a drive, a device used as a folder,
  // longer names, a device word used as an extension, and a blank inside a word.
  const struct {
    const char* path;
    int device;
  } cases[] = {
      {"con", 1},
      {"/data/NUL.txt", 1},
      {"c:\\dir\\Lpt1.dat", 1},
      {"/x/com9", 1},
      {"/x/aux/prices", 1},
      {"/data/console", 0},
      {"/data/com10", 0},
      {"/data/prices.con", 0},
      {"/data/my con", 0},  // the blank joins the words: "my_con"
      {"", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(IsDosDeviceName(c.path), c.device);
  }
}

TEST_F(FileUtilTest, SafeOpenFileModesAndRefusals) {
  const std::string path = dir_ + "/data.txt";
  FILE* file = SafeOpenFile(path.c_str(), 'w');
  ASSERT_NE(file, nullptr);
  // Ends with a Ctrl-Z byte (0x1A) for the append below to trim.
  std::fputs("abc\x1A", file);
  std::fclose(file);

  file = SafeOpenFile(path.c_str(), 'a');  // the trailing Ctrl-Z goes before appending
  ASSERT_NE(file, nullptr);
  std::fputs("d", file);
  std::fclose(file);
  std::ifstream in(path, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "abcd");

  EXPECT_EQ(SafeOpenFile(path.c_str(), 'x'), nullptr);
  // A device name is refused before anything is created.
  EXPECT_EQ(SafeOpenFile((dir_ + "/nul").c_str(), 'w'), nullptr);
  EXPECT_FALSE(fs::exists(dir_ + "/nul"));
  // /dev/zero is a character device, so OpenRegularFile rejects it.
  EXPECT_EQ(SafeOpenFile("/dev/zero", 'r'), nullptr);  // a device would read forever
  // A folder is not a regular file either.
  EXPECT_EQ(SafeOpenFile(dir_.c_str(), 'r'), nullptr);
}

TEST_F(FileUtilTest, TrimCtrlZRemovesOneTrailingByteOnly) {
  const std::string twice = Write("twice", "ab\x1A\x1A");
  const std::string none = Write("none", "ab");
  EXPECT_EQ(TrimCtrlZ(twice.c_str()), 1);
  // Of the two trailing Ctrl-Z bytes only one goes, so 4 bytes become 3.
  EXPECT_EQ(FileLength(twice.c_str()), 3);
  EXPECT_EQ(TrimCtrlZ(none.c_str()), 1);
  EXPECT_EQ(FileLength(none.c_str()), 2);
  const std::string created = dir_ + "/created";
  // A missing file is created empty, and that counts as success.
  EXPECT_EQ(TrimCtrlZ(created.c_str()), 1);
  EXPECT_EQ(FileLength(created.c_str()), 0);
}
