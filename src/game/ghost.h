#pragma once
// The ghost of the daily climb: a climb of the same day (the day's best, or
// the player's own best) played again beside the player, one of its frames
// for each of the player's play frames, and drawn see-through in the
// player's view with a line that says how far above or below it is.
//
// The ghost's game is a replay's (treplay_world, its set-up and frames from
// the recorded generator state and input) on a quiet platform of its own,
// installed for the length of each of its frames: it reads no live input,
// draws nothing into the frame and plays no sound of its own, and the live
// game's generator, input and drawing state are as they were after it. A
// game played with a ghost ends in the same state as one without.
#include <cstdint>
#include <memory>
#include <string>

#include "game/media.h"
#include "game/replay_file.h"
#include "platform/quiet_platform.h"

class tworld;
class treplay_world;

// Whether a replay can be the ghost of a daily climb on this seed: a game of
// this version on EASY's rules from the same seed, with frames to play (the
// day's seed is the board's secret until the day starts, so a game on it is
// a climb of that day).
bool ghost_fits(const treplay& replay, int32_t seed);

// The readout over the play screen: "GHOST +12 FT", "GHOST -5 FT", "GHOST 0 FT".
std::string ghost_readout_text(int lead_feet);

class tghost {
 public:
  // A ghost of the replay, drawn with the world's media.
  tghost(treplay replay, const tmedia& media);
  ~tghost();
  tghost(const tghost&) = delete;
  tghost& operator=(const tghost&) = delete;

  // Sets up the ghost's game as it was recorded; false when it cannot be
  // played (the game then goes on without a ghost).
  bool start();
  // One frame of the ghost's game. Once its replay has ended (or its monkey
  // drowned), it stays where it ended.
  void step();
  // The ghost's monkey and rope, see-through in the live world's view and
  // fainter still the closer they are to the live monkey.
  void draw(const tworld& live);
  // The readout, in the top right corner, clear of the banana bar.
  void draw_readout(const tworld& live);

  // The ghost's height minus the live monkey's, feet.
  int lead_feet(const tworld& live) const;
  // How see-through the ghost is drawn next to this live world (alpha).
  double alpha_beside(const tworld& live) const;
  // The ghost's game, for looking at (its frame count, monkey and state).
  const tworld& world() const;
  bool ended() const;
  const treplay& replay() const { return replay_; }

 private:
  treplay replay_;
  tquiet_platform platform_;
  std::unique_ptr<treplay_world> world_;
  bool started_ = false;
};
