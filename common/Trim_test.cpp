/*
 * Checks Trim on empty and all-white-space text, on mixed white space at both ends, that inner
 * spaces stay, and that bytes outside the C set are kept.
 */
#include "common/Trim.h"

#include <gtest/gtest.h>

TEST(Trim, CutsTheCLibrarysWhiteSpaceAtBothEndsOnly) {
  const struct {
    std::string_view text, trimmed;
  } cases[] = {
      {"", ""},
      {" \t\n\v\f\r", ""},
      {" \t\n\v\f\rname\r\n\f\v\t ", "name"},
      {"two  words", "two  words"},
      {"\tkey = value \n", "key = value"},
      // A UTF-8 no-break space and other non-ASCII bytes are text.
      {"\xC2\xA0name\xC2\xA0", "\xC2\xA0name\xC2\xA0"},
      {std::string_view(" \0 ", 3), std::string_view("\0", 1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
    EXPECT_EQ(Trim(c.text), c.trimmed);
  }
}
