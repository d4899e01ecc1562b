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
// their hashes agree at every checkpoint both have from there through the
// earlier of ten seconds on and the last checkpoint before the run reached
// its height. A run that never leaves the waiting game, or reaches its
// height before its first checkpoint of its own, is a copy only of a run
// that is the same game to its end: as many frames and the same last state.
//
// No two honest players meet it: everyone on a level shares the waiting
// game, but from the checkpoint where a player's play shows, the state
// (every ball of monkey and rope, the hook, the water, the energy) is the
// product of that player's own clicks and keys, frame by frame; two people
// agreeing there bit for bit, and on for up to ten seconds, would have to
// press, hold and let go on the same frames (a click may be some pixels off
// and still grab the same ball, but not a frame off).
// A copy that keeps its height does not escape it: a name is not part of the
// game, and input that changes nothing (a pointer moved while no click
// comes, a click moved but grabbing the same ball, a key that moves nothing)
// leaves every state as it was. A copy keeps the owner's states up to its
// first real change; one changed after the height was reached or ten seconds
// into the owner's play is caught; one changed before both is another game
// from there, which the owner's later clicks seldom climb as high. Tried on
// the autopilot's runs of seeds 101, 103 and 105 (174, 19 and 200 ft):
// delaying all input by 1 to 63 frames left 0 to 11 ft; of 36 copies with
// the 1st, 6th or 21st click moved 1 to 30 px, the 20 whose game did not
// change and the 8 changed late (after the height or ten seconds in) were
// caught; of the 8 changed earlier, new games from there, 7 fell short and
// one kept its 19 ft (seed 103, the 6th click moved 1 px, the games apart
// from the 9th second on).
#include <cstdint>
#include <string>
#include <vector>

// Checkpoints compared from where the player's own play begins: ten seconds.
inline constexpr int copy_window_checkpoints = 10;

// The height_at of a run whose height was first reached on play frame
// reach_frame (treplay_outcome's; 0: never above the start).
int checkpoint_of_height(uint32_t reach_frame);

struct trun_fingerprint {
  int32_t seed = 0;
  int difficulty = 0;
  uint32_t frames = 0;
  uint64_t final_hash = 0;
  // The first checkpoint that is not the waiting game's; -1 when none is.
  int own_from = -1;
  // The last checkpoint at or before the frame the height was reached (-1:
  // none); only the later run's is needed, so the store keeps none.
  int height_at = -1;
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
