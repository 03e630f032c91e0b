#include "common/Crc32.h"

#include <gtest/gtest.h>

TEST(Crc32String, IsTheComplementOfTheUsualCrc32) {
  EXPECT_EQ(Crc32String("abc"), 0xCADBBE3Du);
  EXPECT_EQ(Crc32String(""), 0xFFFFFFFFu);
  // The published check value of CRC-32 is 0xCBF43926 for "123456789".
  EXPECT_EQ(Crc32String("123456789"), ~0xCBF43926u);
}
