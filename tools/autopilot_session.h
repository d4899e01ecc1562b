#pragma once
// One whole game played by the autopilot on the headless backend, with the
// game's own play loop: the brain is called after every presented frame.
// The one set-up of a seeded autopilot game, for the autopilot tool, the soak
// run, the frame benchmark and the golden game.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "autopilot_brain.h"
#include "platform/list.h"
#include "world/assists.h"

class tapp;
class theadless_platform;
class tworld;
struct tscore;
struct treplay;

struct tautopilot_game {
  int difficulty = 1;         // 0 PRACTICE .. 3 HARD
  int32_t seed = 1;           // seeds the platform's generator
  bool record = false;        // as if T were held: write media/moviefile.zbm
  treplay* replay = nullptr;  // when set, the game is kept here as a replay
  tassists assists;           // the ASSIST options the game is played with
  tautopilot_options options;
  // Called after every presented frame: watch before the brain acts, then
  // after_brain. at_end sees the world as play left it. Each may be empty.
  std::function<void(const tworld&)> watch;
  std::function<void()> after_brain;
  std::function<void(const tworld&)> at_end;
};

struct tautopilot_outcome {
  int best_height = 0;   // feet
  int start_height = 0;  // feet, where the starting rope hangs
  int64_t frames = 0;    // play frames
  int64_t play_us = 0;   // the game's clock from the first play frame to the end of play
  bool drowned = false;
  ref<tscore> result;  // what play handed back (a name was typed)
  int shots = 0, misses = 0, grabs = 0, bananas = 0;
  tautopilot_brain::tshown shown;
};

// Plays one game. The headless platform must be installed and the app's
// display open with its media loaded (tapp::open_display).
tautopilot_outcome play_autopilot_game(theadless_platform& hp, tapp& app, const tautopilot_game& game);
