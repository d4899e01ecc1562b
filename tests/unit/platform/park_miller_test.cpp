#include "platform/park_miller.h"

#include <gtest/gtest.h>

#include <iterator>
#include <limits>
#include <set>

namespace {

// The generator's recurrence written out plainly in 64 bits, independent of
// Schrage's method.
int64_t next_state(int64_t s) { return (s * 48271) % 2147483647; }

TEST(park_miller, FollowsTheMinimalStandardRecurrence) {
  for (int32_t seed : {0x1234, 1, 42, 2147483646, 123456789}) {
    tpark_miller g;
    g.seed(seed);
    int64_t s = seed;
    for (int i = 0; i < 1000; ++i) {
      s = next_state(s);
      double r = g.rnd();
      EXPECT_EQ(g.state(), s) << "seed " << seed << " step " << i;
      // The fraction is bits 4 to 27 of the new state over 2^24: state 224942860 gives 14058928 /
      // 16777216, about 0.838.
      EXPECT_EQ(r, static_cast<double>((s >> 4) & 0xffffff) / 16777216.0);
    }
  }
}

TEST(park_miller, StartsAt0x1234UntilSeeded) {
  tpark_miller g;
  EXPECT_EQ(g.state(), 0x1234);
  g.rnd();
  EXPECT_EQ(g.state(), next_state(0x1234));
  EXPECT_EQ(next_state(0x1234), 224942860);  // 4660 * 48271
}

// Zero would stay zero for ever, and 2147483647 is zero modulo itself, so seed must turn such
// values into a positive state that moves.
TEST(park_miller, DegenerateSeedsStillMove) {
  for (int32_t seed : {0, 2147483647, -1, std::numeric_limits<int32_t>::min()}) {
    tpark_miller g;
    g.seed(seed);
    int32_t before = g.state();
    EXPECT_GT(before, 0) << seed;
    g.rnd();
    EXPECT_NE(g.state(), before) << seed;
  }
}

TEST(park_miller, RndStaysInZeroToOne) {
  tpark_miller g;
  g.seed(99);
  for (int i = 0; i < 100000; ++i) {
    double r = g.rnd();
    ASSERT_GE(r, 0.0);
    ASSERT_LT(r, 1.0);
    double r2 = g.rnd(-5, 5);
    ASSERT_GE(r2, -5.0);
    ASSERT_LT(r2, 5.0);
  }
}

struct range_case {
  int lo, hi;
};

TEST(park_miller, RandCoversTheInclusiveRange) {
  const range_case cases[] = {{1, 6}, {-3, 3}, {5, 5}, {6, 1}, {0, 1}};
  for (const range_case& c : cases) {
    tpark_miller g;
    g.seed(7);
    // Bounds may come in either order, so {6, 1} is counted as 1 to 6.
    int lo = std::min(c.lo, c.hi), hi = std::max(c.lo, c.hi);
    std::vector<int> seen(static_cast<size_t>(hi - lo + 1), 0);
    for (int i = 0; i < 20000; ++i) {
      int v = g.rand(c.lo, c.hi);
      ASSERT_GE(v, lo);
      ASSERT_LE(v, hi);
      ++seen[static_cast<size_t>(v - lo)];
    }
    for (int n : seen) EXPECT_GT(n, 0) << c.lo << ".." << c.hi;  // both ends are reached
  }
}

// This range holds 2^32 values, more than a 32-bit int can count.
TEST(park_miller, RandOverTheWholeIntRangeDoesNotOverflow) {
  tpark_miller g;
  g.seed(3);
  const int lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
  bool negative = false, positive = false;
  for (int i = 0; i < 1000; ++i) {
    int v = g.rand(lo, hi);
    negative = negative || v < 0;
    positive = positive || v > 0;
  }
  EXPECT_TRUE(negative);
  EXPECT_TRUE(positive);
}

// Players who start their games at the same moment after the program's start
// (the clock alone gave them one level) get levels of their own once wide
// bits are mixed in, and every seed is one the generator moves from.
TEST(park_miller, FreshGameSeedsSpreadOverTheWholeRange) {
  std::set<int32_t> seeds;
  const int clocks[] = {0, 1, 2000, 2001, std::numeric_limits<int>::max(), -1};
  constexpr int players = 500;
  for (int clock : clocks)
    for (int k = 0; k < players; ++k) {
      // A calendar a millisecond apart, as random bytes would be further apart.
      const int32_t s = fresh_game_seed(clock, 1798761600000ull + static_cast<uint64_t>(k));
      EXPECT_GE(s, 1);
      EXPECT_LE(s, 2147483646);
      seeds.insert(s);
    }
  EXPECT_EQ(seeds.size(), std::size(clocks) * players) << "two games shared a level";
  // The clock still counts: the same wide bits a millisecond later differ.
  EXPECT_NE(fresh_game_seed(2000, 42), fresh_game_seed(2001, 42));
  // Spread: the high half of the range is reached as often as the low.
  int high = 0;
  for (int32_t s : seeds) high += s > 1073741823;
  EXPECT_NEAR(high, static_cast<int>(seeds.size()) / 2, static_cast<int>(seeds.size()) / 10);
}

}  // namespace
