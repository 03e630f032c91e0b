/*
 * Checks ReadStyle on a table of styles for button sets and Escape results, then on single styles
 * for the default button, check box, icon, Help, beep and plain box.
 */
#include "explorer/views/core/ExtMessageStyle.h"

#include <gmock/gmock.h>

using namespace extbox;

namespace {

// Flattens each button to "text=result" so one comparison covers labels, order and result codes.
std::vector<std::string> Texts(const Layout& layout) {
  std::vector<std::string> texts;
  for (const Button& b : layout.buttons) texts.push_back(b.text + "=" + std::to_string(b.result));
  return texts;
}

TEST(ExtMessageStyle, ButtonSetsAndResults) {
  // std::nullopt as escape means Escape and the close button do nothing for that style.
  struct Case {
    unsigned style;
    std::vector<std::string> buttons;
    std::optional<int> escape;
  } cases[] = {
      {0x0, {"OK=1"}, kIdOk},
      {0x1, {"OK=1", "Cancel=2"}, kIdCancel},
      {0x2, {"&Abort=3", "&Retry=4", "&Ignore=5"}, std::nullopt},
      {0x0C000023, {"&Yes=6", "Yes to &All=11", "&No=7", "No to A&ll=12", "Cancel=2"}, kIdCancel},
      {0x04000004, {"&Yes=6", "Yes to &All=11", "&No=7"}, std::nullopt},
      {0x08000004, {"&Yes=6", "&No=7", "No to A&ll=12"}, std::nullopt},
      {0x0C000001, {"OK=1", "Cancel=2"}, kIdCancel},  // the "All" buttons only join Yes and No
      {0x5, {"&Retry=4", "Cancel=2"}, kIdCancel},
      {0x8, {"&Continue=10", "&Abort=3"}, std::nullopt},
      {0x7, {"OK=1"}, kIdOk},
  };
  for (const Case& c : cases) {
    // Tags a failing check with its style, since all cases share one test.
    SCOPED_TRACE(c.style);
    const Layout layout = ReadStyle(c.style);
    EXPECT_EQ(Texts(layout), c.buttons);
    EXPECT_EQ(layout.escapeResult, c.escape);
  }
}

TEST(ExtMessageStyle, DefaultButtonCheckBoxIconAndBeep) {
  // Bits 0x300 ask for index 3, the fourth of the five Yes, All, No, All, Cancel buttons.
  EXPECT_EQ(ReadStyle(0x0C000023 | 0x300).defaultButton, 3);
  EXPECT_EQ(ReadStyle(0x3 | 0x500).defaultButton, 0);  // beyond the three buttons: the first
  EXPECT_EQ(ReadStyle(0x1).defaultButton, 0);

  const Layout tell = ReadStyle(0x02000031);
  EXPECT_EQ(tell.checkBox, "Don't tell me again");
  EXPECT_EQ(tell.checkBit, kDontTellAgain);
  EXPECT_EQ(tell.icon, Icon::Warning);
  const Layout ask = ReadStyle(0x03000000);  // "ask" wins over "tell"
  EXPECT_EQ(ask.checkBox, "Don't ask me again");
  EXPECT_EQ(ask.checkBit, kDontAskAgain);

  EXPECT_TRUE(ReadStyle(0x4000).help);
  EXPECT_FALSE(ReadStyle(0x80000000u).beep);
  // The plain box needs both the error icon and system-modal; the question icon with 0x1000 does
  // not give it.
  EXPECT_TRUE(ReadStyle(0x10 | 0x1000).plainBox);
  EXPECT_FALSE(ReadStyle(0x20 | 0x1000).plainBox);
  EXPECT_EQ(ReadStyle(0x40).icon, Icon::Information);
}

}  // namespace
