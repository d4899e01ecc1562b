#include "world/difficulty.h"

#include "platform/numbers.h"

tdifficulty_rates difficulty_rates(int difficulty) {
  switch (difficulty) {
    case difficulty_easy: return {0.5, f32(0.33)};
    case difficulty_medium: return {1.0, f32(0.66)};
    case difficulty_hard: return {1.5, 1.0};
    default:  // PRACTICE: the water only follows the monkey, the energy stays
      return {0.0, 0.0};
  }
}
