/*
 * Checks IsValidDate at and just inside both bounds, that both infinities and NaN fail, and that
 * NoDate is positive infinity.
 */
#include "common/NvUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(NvUtil, IsValidDateIsStrictlyInsideItsBounds) {
  const struct {
    double date;
    bool valid;
  } cases[] = {
      {0.0, true},       {-364999.99, true}, {364999.99, true},  {-365000.0, false},
      {365000.0, false}, {NoDate(), false},  {-NoDate(), false}, {std::numeric_limits<double>::quiet_NaN(), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.date);
    EXPECT_EQ(IsValidDate(c.date), c.valid);
  }
  EXPECT_TRUE(std::isinf(NoDate()) && NoDate() > 0);
}
