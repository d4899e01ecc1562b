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

// The seed of a game the player starts (not one the board hands out): the
// milliseconds since the program started, alone, fall in a narrow range, so
// two players would often climb one level; mixed with wide bits (the
// system's random bytes, the time of day) every game has a level of its own.
// Always a state the generator moves from (1 .. 2^31 - 2).
int32_t fresh_game_seed(int clock_ms, uint64_t wide_bits);
