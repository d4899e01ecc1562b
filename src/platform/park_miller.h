#pragma once
// The Park-Miller minimal standard generator, multiplier 48271, computed with
// Schrage's method so that nothing overflows 32 bits.
#include <cstdint>

class tpark_miller {
 public:
  void seed(int32_t s);
  int32_t state() const { return state_; }
  // Uniform real in [0, 1): bits 4 to 27 of the next state over 2^24.
  double rnd();
  // Uniform real in [lo, hi).
  double rnd(double lo, double hi);
  // Uniform integer in [lo, hi], inclusive.
  int rand(int lo, int hi);

 private:
  int32_t next();
  int32_t state_ = 0x1234;
};
