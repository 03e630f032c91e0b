/*
 * Tests the format-name mapping without Qt, checks that clipboard calls fail before any
 * application exists, and checks that formats add up until EmptyClipboard in an offscreen
 * application.
 */
#include "libs/qtkit/Clipboard.h"

#include "tests/support/OffscreenQt.h"

#include <gtest/gtest.h>

TEST(ClipboardMimeType, FormatNamesMapToMimeTypes) {
  EXPECT_EQ(ClipboardMimeType(nullptr), "text/plain");
  EXPECT_EQ(ClipboardMimeType("Text"), "text/plain");
  EXPECT_EQ(ClipboardMimeType("Norvale Stock Symbols"), "application/x-norvale-stock-symbols");
  EXPECT_EQ(ClipboardMimeType(" Odd -- Name! 2 "), "application/x-odd-name-2");
}

// No offscreen application has been started here, so both calls fail and the output string must
// stay untouched.
TEST(Clipboard, NothingWorksWithoutAnApplication) {
  std::string text = "kept";
  EXPECT_FALSE(SetClipboardText("x", "Text"));
  EXPECT_FALSE(GetClipboardText(text, "Text"));
  EXPECT_EQ(text, "kept");
}

TEST(Clipboard, FormatsAddUpUntilEmptied) {
  nvtest::StartOffscreenQt();
  ASSERT_TRUE(EmptyClipboard());
  ASSERT_TRUE(SetClipboardText("IBM\nMSFT", "Norvale Stock Symbols"));
  // A null format means plain text; the symbols format set just before must still be there
  // afterwards.
  ASSERT_TRUE(SetClipboardText("two symbols", nullptr));
  std::string text;
  ASSERT_TRUE(GetClipboardText(text, "Norvale Stock Symbols"));
  EXPECT_EQ(text, "IBM\nMSFT");
  ASSERT_TRUE(GetClipboardText(text, "Text"));
  EXPECT_EQ(text, "two symbols");

  EXPECT_FALSE(SetClipboardText(nullptr, "Text"));  // leaves the clipboard alone
  ASSERT_TRUE(GetClipboardText(text, "Text"));
  EXPECT_EQ(text, "two symbols");

  ASSERT_TRUE(EmptyClipboard());
  text = "kept";
  EXPECT_FALSE(GetClipboardText(text, "Norvale Stock Symbols"));
  EXPECT_EQ(text, "kept");
  nvtest::StopOffscreenQt();
}
