/*
 * Folds the exact bits of selected world values into one running 64-bit hash, where order counts.
 */
#include "game/world_hash.h"

#include <cstring>

#include "game/world.h"
#include "physics/ball.h"
#include "physics/monkey.h"
#include "physics/rope.h"

namespace {
// FNV-1a over 64-bit words.
constexpr uint64_t hash_start = 1469598103934665603ull;
constexpr uint64_t hash_prime = 1099511628211ull;
}  // namespace

uint64_t hash_world(const tworld& w) {
  uint64_t h = hash_start;
  auto mix = [&h](double v) {
    uint64_t bits;
    static_assert(sizeof bits == sizeof v);
    // Bits are hashed, not values, so 0.0 and -0.0 give different results.
    std::memcpy(&bits, &v, sizeof bits);
    // The unsigned product wraps modulo 2^64.
    h = (h ^ bits) * hash_prime;
  };
  if (w.monkey)
    for (const auto& b : w.monkey->balls) {
      mix(b->x);
      mix(b->y);
    }
  if (w.rope)
    for (const auto& b : w.rope->balls) {
      mix(b->x);
      mix(b->y);
    }
  if (w.hook) {
    mix(w.hook->x);
    mix(w.hook->y);
    mix(w.hook->state);
  }
  mix(w.water_y);
  // Without a monkey a zero is still mixed here, whereas its balls above add nothing.
  mix(w.monkey ? w.monkey->energy : 0.0);
  mix(w.best_height);
  return h;
}
