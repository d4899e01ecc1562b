#pragma once
// Who owns a run: the first key that sent its game. A run is known by its
// game, not by its bytes: while the board replays a run it keeps the state
// hash (hash_world) after every 63rd play frame (a checkpoint a second), and
// plays the level's waiting game (no key pressed, no click) beside it to
// find the first checkpoint where the run is no longer that game: where the
// player's own play begins.
//
// The rule: a run is a copy of an earlier run on the same level (seed and
// difficulty) when both leave the waiting game at the same checkpoint and
// their hashes agree at every checkpoint both have in the ten seconds from
// there; a run that never leaves the waiting game is a copy of one that
// never did either and ended in the same state after as many frames.
//
// No two honest players meet it: everyone on a level shares the waiting
// game, but from the checkpoint where a player's play shows, the state
// (every ball of monkey and rope, the hook, the water, the energy) is the
// product of that player's own clicks and keys, frame by frame and pixel by
// pixel; two people agreeing there bit for bit, and for ten seconds after,
// would have to press, hold and aim identically on every frame.
// No copy that keeps its height escapes it: a name is not part of the game,
// and input that changes nothing (a pointer moved while no click comes)
// leaves every state as it was. A copy keeps the owner's states up to its
// first change; one changed within the first ten seconds of the owner's
// play is another game from there, which the owner's later clicks do not
// climb, so it does not keep the height unless its sender climbs it.
#include <cstdint>
#include <string>
#include <vector>

// Checkpoints compared from where the player's own play begins: ten seconds.
inline constexpr int copy_window_checkpoints = 10;

struct trun_fingerprint {
  int32_t seed = 0;
  int difficulty = 0;
  uint32_t frames = 0;
  uint64_t final_hash = 0;
  // The first checkpoint that is not the waiting game's; -1 when none is.
  int own_from = -1;
  std::vector<uint64_t> checkpoints;  // hash_world after every replay_checkpoint_frames (game/replay_world.h)

  // The state the store finds candidates by: the hash where the player's own
  // play shows (or the final one when it never does).
  uint64_t own_hash() const;
};

// True when later is a copy of earlier by the rule above.
bool same_game(const trun_fingerprint& later, const trun_fingerprint& earlier);

// The checkpoints as the store keeps them (8 bytes each, little end first).
std::string checkpoint_bytes(const std::vector<uint64_t>& checkpoints);
std::vector<uint64_t> checkpoints_of(const std::string& bytes);
