/*
 * Fills the world's replay while a game is played: the starting conditions first, then each
 * frame's input, then the outcome; without a replay attached the calls do nothing.
 */
#include "game/replay_record.h"

#include "game/replay_file.h"
#include "game/world.h"
#include "game/world_hash.h"
#include "platform/platform.h"

void begin_replay_recording(tworld& w) {
  if (!w.replay_recording) return;
  treplay& r = *w.replay_recording;
  // Clears the runs and pauses of an earlier game, which new frames would otherwise follow.
  r = treplay{};
  r.game_version = game_version();
  r.seed = plat().rng().state();
  r.difficulty = w.difficulty;
  r.assists = w.assists;
  r.screen_width = w.screen_width;
  r.screen_height = w.screen_height;
  r.daily = w.daily;
}

void record_replay_frame(tworld& w, bool button_before_pause) {
  if (w.replay_recording) w.replay_recording->add_frame(read_frame_input(button_before_pause));
}

void end_replay_recording(tworld& w) {
  if (!w.replay_recording) return;
  treplay& r = *w.replay_recording;
  r.height = w.best_height;
  r.name = w.result ? w.result->name : std::string();
  r.hash = hash_world(w);
}
