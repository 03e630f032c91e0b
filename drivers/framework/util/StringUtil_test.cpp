/*
 * Tests the string helpers, together with CopyBounded from common/CopyBounded.h.
 */
#include "drivers/framework/util/StringUtil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(CopyBounded, CutsToSizeMinusOneAndTerminates) {
  const struct {
    unsigned size;
    const char* expected;
  } cases[] = {{4, "abc"}, {6, "abcde"}, {7, "abcdef"}, {50, "abcdef"}, {1, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    char dst[64];
    // Filling with '#' shows whether the copy is terminated at the cut.
    std::fill(std::begin(dst), std::end(dst), '#');
    // The size counts the terminator: size 4 keeps 3 characters, and size 1 keeps only the
    // terminator.
    EXPECT_EQ(CopyBounded(dst, "abcdef", c.size), dst);
    EXPECT_STREQ(dst, c.expected);
  }
  char untouched[2] = {'#', '#'};
  // Size 0 writes nothing, not even a terminator.
  CopyBounded(untouched, "abc", 0);
  EXPECT_EQ(untouched[0], '#');
  // A null source gives an empty string.
  EXPECT_STREQ(CopyBounded(untouched, nullptr, 2), "");
  EXPECT_EQ(CopyBounded(nullptr, "abc", 4), nullptr);
}

TEST(CountSubstrings, CountsNonOverlappingLeftToRight) {
  EXPECT_EQ(CountSubstrings("aaaa", "aa"), 2);
  EXPECT_EQ(CountSubstrings("a,b,,c", ","), 3);
  EXPECT_EQ(CountSubstrings("abc", "x"), 0);
  EXPECT_EQ(CountSubstrings("abc", ""), 0);
  EXPECT_EQ(CountSubstrings(nullptr, "a"), 0);
}

std::vector<std::string> Tokens(const char* text, const char* separators) {
  // NextToken writes terminators into the text, so it works on a copy.
  std::string copy(text);
  std::vector<std::string> out;
  for (char* t = NextToken(copy.data(), separators); t; t = NextToken(nullptr, separators)) out.emplace_back(t);
  return out;
}

TEST(NextToken, QuotesEmptyTokensAndTrailingSeparator) {
  using V = std::vector<std::string>;
  EXPECT_EQ(Tokens("x,\"a,b\",y", ","), (V{"x", "\"a,b\"", "y"}));
  EXPECT_EQ(Tokens("a,,b", ","), (V{"a", "", "b"}));
  EXPECT_EQ(Tokens("a,", ","), (V{"a"}));
  EXPECT_EQ(Tokens(",a", ","), (V{"", "a"}));
  // Only the first separator counts, so ';' stays inside the first token.
  EXPECT_EQ(Tokens("a;b,c", ",;"), (V{"a;b", "c"}));  // only the first separator counts
  EXPECT_EQ(Tokens("", ","), V{});
}

TEST(SplitList, AppendsTokensAndLeavesNextTokenAlone) {
  std::string text = "p,q";
  // This leaves the remembered position on "q", which SplitList must not disturb.
  ASSERT_STREQ(NextToken(text.data(), ","), "p");

  std::vector<std::string> out{"kept"};
  // Appends to the existing contents and returns the new total of 4, the empty token included.
  EXPECT_EQ(SplitList("a,,b", ",", out), 4);
  EXPECT_EQ(out, (std::vector<std::string>{"kept", "a", "", "b"}));
  EXPECT_EQ(SplitList(nullptr, ",", out), 0);
  EXPECT_EQ(out.size(), 4u);

  EXPECT_STREQ(NextToken(nullptr, ","), "q");
}

TEST(InPlaceHelpers, LowerCaseAndReplaceChar) {
  char text[] = "AbC\\D";
  EXPECT_STREQ(LowerCase(text), "abc\\d");
  EXPECT_STREQ(ReplaceChar(text, '\\', '/'), "abc/d");
  EXPECT_EQ(LowerCase(nullptr), nullptr);
  EXPECT_EQ(ReplaceChar(nullptr, 'a', 'b'), nullptr);
}
