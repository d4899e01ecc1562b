#include "platform/park_miller.h"

namespace {
constexpr int32_t modulus = 2147483647;  // 2^31 - 1
constexpr int32_t multiplier = 48271;
constexpr int32_t schrage_q = 44488;  // modulus / multiplier
constexpr int32_t schrage_r = 3399;   // modulus % multiplier
}  // namespace

int32_t fresh_game_seed(int clock_ms, uint64_t wide_bits) {
  // SplitMix64's finaliser: every input bit reaches every output bit.
  uint64_t z = wide_bits ^ (static_cast<uint64_t>(static_cast<uint32_t>(clock_ms)) * 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  z ^= z >> 31;
  return static_cast<int32_t>(1 + z % static_cast<uint64_t>(modulus - 1));
}

void tpark_miller::seed(int32_t s) {
  s &= 0x7fffffff;
  // 0 and the modulus are fixed points of the generator; keep it moving.
  state_ = (s == 0 || s == modulus) ? 0x1234 : s;
}

int32_t tpark_miller::next() {
  int32_t hi = state_ / schrage_q;
  int32_t lo = state_ % schrage_q;
  int32_t t = multiplier * lo - schrage_r * hi;
  state_ = t > 0 ? t : t + modulus;
  return state_;
}

double tpark_miller::rnd() { return static_cast<double>((next() >> 4) & 0xffffff) / 16777216.0; }

double tpark_miller::rnd(double lo, double hi) { return lo + (hi - lo) * rnd(); }

int tpark_miller::rand(int lo, int hi) {
  if (hi < lo) {
    int t = lo;
    lo = hi;
    hi = t;
  }
  // In 64 bits: the offset of a range as wide as the whole int does not fit
  // in an int.
  double span = static_cast<double>(hi) - static_cast<double>(lo) + 1.0;
  int64_t v = int64_t{lo} + static_cast<int64_t>(rnd() * span);
  return v > hi ? hi : static_cast<int>(v);
}
