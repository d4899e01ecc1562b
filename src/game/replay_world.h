#pragma once
// Playing a replay: the game's own set-up and play frames, run on the
// recorded input instead of the player's, from the recorded generator state.
// Nothing is stored of the game but its input, so the replay is the game
// itself played again; at its end the state hash is compared with the one
// the game ended with.
#include <cstdint>
#include <string>
#include <vector>

#include "game/replay_file.h"
#include "game/world.h"

struct treplay_outcome {
  uint32_t frames = 0;  // play frames run
  int height = 0;       // feet
  // The play frame the height was first reached on (0: the start's height).
  uint32_t reach_frame = 0;
  uint64_t hash = 0;  // hash_world at the end
  bool left = false;  // Esc, Space or Enter ended the showing early
  // Ran every recorded frame and ended where the recorded game ended, in the
  // same state.
  bool match = false;
  // In a check: hash_world after every replay_checkpoint_frames-th play frame,
  // taken between frames, so the game plays as it would without them.
  std::vector<uint64_t> checkpoints;
};

// Play frames between a check's checkpoints: one second of play.
inline constexpr uint32_t replay_checkpoint_frames = 63;

// How a replay is run.
enum class treplay_view {
  shown,    // at the game's pace, with the recorded input's icons on top
  checked,  // as fast as it goes; each frame shows only a line of text
  ghost,    // a frame at a time, as the caller asks, adding nothing to it
};

// A world that plays a replay. Make it, fill it with setup_world (the
// replay's difficulty), then run it once.
class treplay_world : public tworld {
 public:
  treplay_world(const treplay& replay, treplay_view view);

  treplay_outcome run();

  // The same game a frame at a time (the ghost of the daily climb): start
  // sets it up as it was recorded (false when the monkey cannot be played);
  // has_next_frame tells whether a recorded frame is left and the game goes
  // on; play_next_frame plays it on its recorded input.
  bool start();
  bool has_next_frame();
  void play_next_frame();

  // Shown while the replay plays, under "REPLAY": whose game it was and how
  // high it went ("NAME - 364 FT"); set before run.
  std::string caption;

  // In a replay the pause point gives the frame the recorded input it had
  // after its pause; nothing waits.
  void pause() override;
  // The end test, then (as in the tutorial) the input icons, or in a check
  // the screen's one line of text.
  void check_game_over() override;
  // A replay ends where its game ended: no name is asked.
  void game_over_screen() override;
  void wait_frame() override;

 private:
  void draw_replay_caption(bool ended);
  void hold_last_frame();

  const treplay& replay_;
  treplay_view view_;
  treplay_input input_;
  // The next frame to play: its run and its place in the run.
  size_t run_index_ = 0;
  uint32_t run_frame_ = 0;
  // The best height so far and the frame it was first reached on.
  int reached_height_ = 0;
  uint32_t reach_frame_ = 0;
};

// The line a check shows while it runs.
inline constexpr const char replay_checking_text[] = "CHECKING THE REPLAY";
