#pragma once
// The world as it will be a little ahead, as a practised player sees where a
// swing is going: a copy of the game's world, played on with the game's own
// frame on a headless platform of its own, with the inputs that are already
// on their way to the game. The copy shares nothing that moves with the game
// (balls, links, bodies and level cells are copied; images and sounds are
// shared, they never change), so the game is untouched.
#include <memory>
#include <vector>

#include "human_limits.h"

class tworld;
class theadless_platform;

class tlookahead {
 public:
  tlookahead();
  ~tlookahead();
  tlookahead(const tlookahead&) = delete;
  tlookahead& operator=(const tlookahead&) = delete;

  // Copies the world and plays one frame on the copy for each of the inputs,
  // in order. The game's platform (installed again on return) lends its
  // clock and the state of its random generator, so the copy builds the same new level cells and
  // sparks as the game will. The copy never ends on drowning: it is only
  // looked at. Valid until the next call.
  const tworld& ahead(const tworld& world, theadless_platform& game_platform, const std::vector<tcontrols>& inputs);
  // The platform the copy plays on.
  theadless_platform& copy_platform() { return *platform_; }

 private:
  std::unique_ptr<theadless_platform> platform_;
  std::unique_ptr<tworld> copy_;
};

// Copies everything a frame of play reads and changes from one world into
// another: the bodies with their balls, links and tensions, the hook and its
// line, the level cells and the lists of nearby balls, and the plain fields.
// Balls shared between lists stay shared in the copy. Sound and music are off
// in the copy.
void copy_world(const tworld& from, tworld& to);
