// Uniform random numbers in [low, high): Knuth's subtractive generator (Numerical Recipes' ran3).
#pragma once

#include <cstdint>

class KRandomGenerator {
 public:
  // Range [low, high) and seed; the same seed always gives the same sequence.
  KRandomGenerator(double low, double high, std::int32_t seed);

  // Refills the table from the seed.
  void Reset();

  // The next value in [low, high).
  double Next();

 private:
  double low_;
  double high_;
  std::int32_t seed_;
  int next_ = 0;
  int nextPlus31_ = 31;
  std::int32_t table_[56] = {};  // entries 1..55 are used
};
