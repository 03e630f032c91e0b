/*
 * Drives TipOfTheDay against a tips.txt written in the test folder, with the profile held by a
 * test registry that SetUp creates and TearDown destroys. The tests cover which lines count as
 * tips, the wrap after the last tip, and the FilePos and TimeStamp entries that carry the place
 * from one run to the next. They also cover the corrupted and missing-file cases, the cut of long
 * lines and the StartUp flag.
 */
#include "workbench/core/TipOfTheDay.h"

#include "platform/registry/Profile.h"
#include "tests/support/NvTestSupport.h"

#include <gtest/gtest.h>
#include <utime.h>

#include <filesystem>
#include <fstream>

namespace {

class TipsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registry_.emplace();
    SetRegistryKey("Norvale\\Kestrix\\Shell\\Version 1.0");
    SetProfileName("Standard MFC settings");
    path_ = (nvtest::TestFolder() / "tips.txt").string();
  }
  void TearDown() override { registry_.reset(); }

  // Binary mode keeps the \r\n of kTips as written, so the Windows line ends reach ReadLine.
  void Write(const std::string& text) { std::ofstream(path_, std::ios::binary) << text; }
  // Moves the file's modification time by seconds.
  void Touch(int seconds) {
    const auto info = std::filesystem::last_write_time(path_);
    // Moving the time by a whole minute makes the second-resolution ctime text differ from the
    // stored TimeStamp, even when the rewrite falls in the same second.
    std::filesystem::last_write_time(path_, info + std::chrono::seconds(seconds));
  }

  std::string path_;
  std::optional<nvtest::TestRegistry> registry_;
};

// A tips file as people write them: comments, indented notes, empty lines and Windows line ends.
constexpr const char* kTips =
    "; tips\r\n"
    "\r\n"
    "First tip\r\n"
    "  an indented note\r\n"
    "\tanother note\n"
    "\n"
    "Second tip\n"
    "Third tip";  // no line end at the end

TEST_F(TipsTest, SkipsNoteLinesAndStartsAgainAfterTheLast) {
  Write(kTips);
  TipOfTheDay tips(path_);
  ASSERT_TRUE(tips.HasTips());
  EXPECT_FALSE(tips.Corrupted());
  EXPECT_EQ(tips.Tip(), "First tip");
  const char* expected[] = {"Second tip", "Third tip", "First tip", "Second tip"};
  for (const char* tip : expected) {
    tips.NextTip();
    EXPECT_EQ(tips.Tip(), tip);
  }
}

TEST_F(TipsTest, KeepsThePlaceAcrossRunsUntilTheFileChanges) {
  Write(kTips);
  {
    TipOfTheDay tips(path_);
    tips.NextTip();
    EXPECT_EQ(tips.Tip(), "Second tip");
  }
  EXPECT_GT(GetProfileInt("Tip", "FilePos", 0), 0);
  EXPECT_FALSE(GetProfileString("Tip", "TimeStamp").empty());
  EXPECT_EQ(GetProfileString("Tip", "TimeStamp").find('\n'), std::string::npos);
  {
    // The destructor stored the offset just past "Second tip", so this run starts reading at
    // "Third tip".
    TipOfTheDay tips(path_);
    EXPECT_EQ(tips.Tip(), "Third tip");
  }
  // An edited file (a new time) starts again at its first tip.
  Write("New first\nNew second\n");
  Touch(60);
  TipOfTheDay tips(path_);
  EXPECT_EQ(tips.Tip(), "New first");
}

TEST_F(TipsTest, OffsetBeyondTheFileIsCorrupted) {
  Write(kTips);
  { TipOfTheDay first(path_); }  // keeps the file's time
  // This is far past the file's size, and since the stored TimeStamp matches, the offset is not
  // reset to 0 and reaches the range check.
  WriteProfileInt("Tip", "FilePos", 100000);
  TipOfTheDay tips(path_);
  EXPECT_TRUE(tips.Corrupted());
  EXPECT_TRUE(tips.HasTips());
  EXPECT_EQ(tips.Tip(), "First tip");
}

TEST_F(TipsTest, FileWithoutTipsOrNoFile) {
  Write("; only notes\n\n  indented\n");
  {
    TipOfTheDay tips(path_);
    EXPECT_FALSE(tips.HasTips());
    EXPECT_EQ(tips.Tip(), "Tips not found");
    tips.NextTip();  // returns: there is nothing to look for
    EXPECT_EQ(tips.Tip(), "Tips not found");
  }
  std::filesystem::remove(path_);
  // The destructor writes FilePos only when the file opened, so this value must survive the run
  // below.
  WriteProfileInt("Tip", "FilePos", 7);
  {
    TipOfTheDay tips(path_);
    EXPECT_FALSE(tips.HasTips());
    EXPECT_EQ(tips.Tip(), "Tips not found");
  }
  EXPECT_EQ(GetProfileInt("Tip", "FilePos", 0), 7);  // no file: the place stays
}

TEST_F(TipsTest, LongLineIsCutAndStartUpFlag) {
  // 999 of the 1500 characters are kept and the other 501 are dropped up to the line end; the next
  // line is then read whole.
  Write(std::string(1500, 'x') + "\nShort\n");
  TipOfTheDay tips(path_);
  EXPECT_EQ(tips.Tip(), std::string(999, 'x'));
  tips.NextTip();
  EXPECT_EQ(tips.Tip(), "Short");

  EXPECT_TRUE(TipOfTheDay::ShowAtStartup());  // no "StartUp": shown
  TipOfTheDay::SetShowAtStartup(false);
  EXPECT_EQ(GetProfileInt("Tip", "StartUp", 0), 1);
  EXPECT_FALSE(TipOfTheDay::ShowAtStartup());
  TipOfTheDay::SetShowAtStartup(true);
  EXPECT_TRUE(TipOfTheDay::ShowAtStartup());
  for (int other : {2, -1}) {  // any value but 0 means "do not show"
    WriteProfileInt("Tip", "StartUp", other);
    EXPECT_FALSE(TipOfTheDay::ShowAtStartup()) << other;
  }
}

TEST_F(TipsTest, ShippedFileHoldsTips) {
  TipOfTheDay tips(SHIPPED_TIPS);
  ASSERT_TRUE(tips.HasTips());
  const std::string first = tips.Tip();
  EXPECT_NE(first[0], ';');
  int count = 1;
  // Counts tips until the first one comes round again; the cap of 100 ends the loop even if it
  // never does.
  for (tips.NextTip(); tips.Tip() != first && count < 100; tips.NextTip()) ++count;
  EXPECT_GE(count, 5);
}

}  // namespace
