/*
 * Subtractive generator: Reset fills entries 1..55 of the table from the seed, and each Next
 * replaces one entry with its difference from the entry 31 places further round, mod 10^9, then
 * scales it into [low, high).
 */
#include "engine/util/KRandomGenerator.h"

#include <cstdlib>

namespace {

constexpr std::int32_t kBig = 1000000000;
constexpr std::int32_t kSeed = 161803398;

}  // namespace

KRandomGenerator::KRandomGenerator(double low, double high, std::int32_t seed) : low_(low), high_(high), seed_(seed) {
  Reset();
}

void KRandomGenerator::Reset() {
  // |seed| in 64 bits: the smallest int32 has no positive counterpart.
  const std::int64_t magnitude = std::llabs(static_cast<std::int64_t>(seed_));
  std::int32_t mj = static_cast<std::int32_t>(std::llabs(kSeed - magnitude) % kBig);
  table_[55] = mj;
  std::int32_t mk = 1;
  for (int i = 1; i <= 54; ++i) {
    // 21 and 55 share no factor, so i = 1..54 fills indices 1..54 once each.
    const int ii = (21 * i) % 55;
    table_[ii] = mk;
    mk = mj - mk;
    if (mk < 0) mk += kBig;
    mj = table_[ii];
  }
  // Four mixing passes spread the seed through the table before any value is drawn.
  for (int round = 0; round < 4; ++round) {
    for (int i = 1; i <= 55; ++i) {
      table_[i] -= table_[1 + (i + 30) % 55];
      if (table_[i] < 0) table_[i] += kBig;
    }
  }
  next_ = 0;
  nextPlus31_ = 31;
}

double KRandomGenerator::Next() {
  if (++next_ == 56) next_ = 1;
  if (++nextPlus31_ == 56) nextPlus31_ = 1;
  std::int32_t mj = table_[next_] - table_[nextPlus31_];
  if (mj < 0) mj += kBig;
  table_[next_] = mj;
  // mj is below 10^9, so mj * 1e-9 is in [0, 1); with low 0 and high 1, mj = 500000000 gives 0.5.
  return low_ + (high_ - low_) * mj * 1e-9;
}
