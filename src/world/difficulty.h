#pragma once
// The four kinds of game and what each changes.

constexpr int difficulty_practice = 0;
constexpr int difficulty_easy = 1;
constexpr int difficulty_medium = 2;
constexpr int difficulty_hard = 3;

// What a difficulty changes: how fast the water rises (times the pace and
// 1.12, world units per frame) and how fast the banana energy drains (times
// the pace, per frame). Everything else is the same.
struct tdifficulty_rates {
  double water_rise;
  double energy_drain;
};
tdifficulty_rates difficulty_rates(int difficulty);
