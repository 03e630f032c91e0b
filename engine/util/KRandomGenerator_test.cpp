/*
 * Checks that the generator repeats its sequence for a seed, stays in range, ignores the seed's
 * sign, restarts on Reset and accepts the smallest seed.
 */
#include "engine/util/KRandomGenerator.h"

#include <gtest/gtest.h>

TEST(KRandomGenerator, SameSeedSameSequenceInRange) {
  KRandomGenerator a(1.0, 4294967295.0, 12345), b(1.0, 4294967295.0, 12345), c(1.0, 4294967295.0, 54321);
  bool differs = false;
  for (int i = 0; i < 10000; ++i) {
    const double x = a.Next();
    EXPECT_EQ(x, b.Next());
    EXPECT_GE(x, 1.0);
    EXPECT_LT(x, 4294967295.0);
    // At least one value from another seed must differ.
    differs |= x != c.Next();
  }
  EXPECT_TRUE(differs);
}

TEST(KRandomGenerator, SeedSignIgnoredAndResetRestarts) {
  // The seed's magnitude is taken first, so -7 and 7 build the same table.
  KRandomGenerator g(0.0, 1.0, -7);
  KRandomGenerator h(0.0, 1.0, 7);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(g.Next(), h.Next());
  g.Reset();
  const double first = g.Next();
  EXPECT_GE(first, 0.0);
  EXPECT_LT(first, 1.0);
  g.Reset();
  EXPECT_EQ(g.Next(), first);
}

TEST(KRandomGenerator, SmallestSeedDoesNotOverflow) {
  // The magnitude 2^31 is formed in 64 bits.
  KRandomGenerator g(0.0, 1.0, INT32_MIN);
  const double x = g.Next();
  EXPECT_GE(x, 0.0);
  EXPECT_LT(x, 1.0);
}
