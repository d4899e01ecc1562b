#pragma once
// The ASSIST options: help for players who cannot yet play the game as it
// is. GAME SPEED runs fewer frames a second (one physics step a frame as
// always, so every rule stays the same and the player gets more time), AIM
// GUIDE shows where a shot would go and what it would catch, and HOOK
// MAGNET lets a hook that passes close to a grab ball catch it. A game with
// any of them on is marked ASSIST and kept out of the score tables.

// The game speeds on offer, percent of the normal speed, fastest first.
// 40 % answers a player's reaction time: in the quarter of a second between
// seeing a grab ball and the click, the screen moves 40 % as far as at the
// normal speed, so a shot aimed at what was seen still catches.
constexpr int game_speeds[] = {100, 75, 50, 40};
constexpr int normal_game_speed = 100;

struct tassists {
  int game_speed = normal_game_speed;  // one of game_speeds
  bool aim_guide = false;
  bool hook_magnet = false;

  bool any() const { return game_speed != normal_game_speed || aim_guide || hook_magnet; }
  bool operator==(const tassists&) const = default;
};

// The game speed one step slower (step -1) or faster (step 1) than percent,
// staying at the ends; a value not on offer becomes the normal speed.
int next_game_speed(int percent, int step);
bool game_speed_on_offer(int percent);

// Least time between two play frames at a game speed, ms: the normal frame
// of 1000 / 60 ms stretched, so 50 % plays 30 frames a second.
double assisted_frame_ms(int game_speed);

// The hook magnet catches a grab ball whose edge the hook passes this close
// to (world units, beyond touching).
constexpr double magnet_reach = 50;

// Whether a hook at (hx, hy) of radius hr catches a grab ball at (bx, by) of
// radius br, with the magnet on. (Touching always catches; see balls_touch.)
bool magnet_catches(double hx, double hy, double hr, double bx, double by, double br);
