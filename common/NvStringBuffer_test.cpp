/*
 * Checks that SetLength truncates and zero-fills, that Assign reuses a big enough buffer and grows
 * a small one, and what empty and null texts leave behind.
 */
#include "common/NvStringBuffer.h"

#include <gtest/gtest.h>

#include <string>

TEST(NvStringBuffer, SetLengthKeepsThePrefixTerminated) {
  NvStringBuffer buffer;
  buffer.Assign("abcdef");
  EXPECT_EQ(buffer.SetLength(3), 3);
  EXPECT_EQ(buffer.Capacity(), 3);
  EXPECT_STREQ(buffer.Data(), "abc");
  EXPECT_EQ(buffer.SetLength(10), 10);  // growing keeps the text and zero-fills the rest
  EXPECT_STREQ(buffer.Data(), "abc");
  EXPECT_EQ(buffer.Data()[10], '\0');
}

TEST(NvStringBuffer, AssignGrowsOnlyWhenNeeded) {
  NvStringBuffer buffer;
  buffer.SetLength(20);
  EXPECT_EQ(buffer.Assign("short"), 5);
  // Five characters fit in twenty, so buffer and capacity stay.
  EXPECT_EQ(buffer.Capacity(), 20);
  EXPECT_STREQ(buffer.Data(), "short");

  const std::string longer(30, 'x');
  EXPECT_EQ(buffer.Assign(longer.c_str()), 30);
  // Thirty exceed twenty: a new buffer of exactly thirty.
  EXPECT_EQ(buffer.Capacity(), 30);
  EXPECT_EQ(buffer.Data(), longer);
}

TEST(NvStringBuffer, EmptyAndNullTexts) {
  NvStringBuffer buffer;
  EXPECT_EQ(buffer.Length(), 0);
  buffer.SetLength(8);
  EXPECT_EQ(buffer.Assign(""), 0);  // a fresh one-character buffer holding only the terminator
  EXPECT_EQ(buffer.Capacity(), 0);
  ASSERT_NE(buffer.Data(), nullptr);
  EXPECT_STREQ(buffer.Data(), "");
  // Null frees the buffer: Data() turns null and capacity 0.
  EXPECT_EQ(buffer.Assign(nullptr), 0);
  EXPECT_EQ(buffer.Data(), nullptr);
  EXPECT_EQ(buffer.Capacity(), 0);
}
