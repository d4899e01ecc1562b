// The frame loop of one game: set-up, then one frame after another in the
// game's fixed order until the game is finished.
#include <filesystem>

#include "game/aim_cross.h"
#include "game/aim_guide.h"
#include "game/ghost.h"
#include "game/monkey_loader.h"
#include "game/physics_stages.h"
#include "game/readable_drawing.h"
#include "game/play_frame.h"
#include "game/replay_record.h"
#include "game/world.h"
#include "physics/ball.h"
#include "physics/body.h"
#include "physics/body_file.h"
#include "physics/collision.h"
#include "physics/effects.h"
#include "physics/grip.h"
#include "physics/label.h"
#include "physics/link.h"
#include "physics/monkey.h"
#include "physics/rope.h"
#include "physics/sparks_fx.h"
#include "platform/end_actions.h"
#include "platform/platform.h"
#include "platform/quit.h"
#include "platform/volume.h"

namespace {

// Silent steps before the first frame, so the monkey already hangs still.
constexpr int settle_steps = 21;
// The monkey's body definition, named in the message about a short file.
constexpr const char* monkey_file = "media/man.txt";
// The rope needs the hands at balls 15 and 16, so a usable monkey has at
// least 17 balls.
constexpr size_t monkey_least_balls = 17;
// Velocity the swing adds per frame, before the time scale.
constexpr double swing_push = 3.0;
// Gravity per step, before the time scale.
constexpr double gravity_per_step = f32(0.197);
// Grab balls are drawn in this orange.
constexpr int grab_red = 201, grab_green = 108, grab_blue = 0;

double music_level(const tworld& w) { return volume_of_tenths(w.music_volume); }

// The recording goes to a file beside the movie and replaces it when the
// world finishes it (finish_movie), so a broken recording never costs the
// tutorial its movie. However the program ends meanwhile, the recording is
// finished first and leaves no partial file behind.
void start_recording(tworld& w) {
  w.movie_target_path = recording_path();
  w.movie_part_path = w.movie_target_path + ".part";
  std::error_code ignored;
  std::filesystem::remove(w.movie_part_path, ignored);
  w.movie_out.open(w.movie_part_path, std::ios::binary | std::ios::trunc);
  if (!w.movie_out.is_open()) {
    w.movie_part_path.clear();
    return;
  }
  add_end_action(&w, [&w] { w.finish_movie(); });
}

void start_game_music(tworld& w) {
  if (w.music_volume <= 0) return;
  w.music_channel = plat().allocate_channel();
  w.start_music(w.media.snd_music, w.music_channel, music_level(w));
}

// A monkey without both hands cannot hold the rope. A file that could not be
// opened has been reported by load_body; a file that opened but is too short
// is reported here, so the player knows why the game did not start.
bool monkey_usable(const tworld& w) {
  const size_t balls = w.monkey->balls.size();
  if (balls >= monkey_least_balls) return true;
  if (balls > 0) plat().notify(plat().folders().data_file(monkey_file) + " has too few balls for the monkey");
  return false;
}

}  // namespace

bool set_up_play(tworld& w, bool recording) {
  if (recording) start_recording(w);
  start_game_music(w);
  colour_drift_init(w.spark_colour, w.spark_colour_step);
  w.labels.clear();
  w.sparks.clear();
  w.hook_line = std::make_shared<tlink>();
  w.hook = std::make_shared<thook>();
  load_world_monkey(w);
  if (!monkey_usable(w)) return false;
  w.monkey->swing_force = static_cast<float>(swing_push * w.time_scale);
  w.gravity = gravity_per_step * w.time_scale;
  w.bodies.clear();
  w.bodies.push_back(w.monkey);
  w.rope = std::make_shared<trope>();
  w.rope_grip = std::make_shared<tgrip>();
  w.build_world();
  w.visible_mainballs.clear();
  w.near_mainballs.clear();
  w.visible_bananas.clear();
  w.near_bananas.clear();
  for (int i = 0; i < settle_steps; ++i) w.settle_step();
  return true;
}

namespace {

void count_down_block_sound(tworld& w) {
  if (w.block_sound_cooldown >= 0) w.block_sound_cooldown -= 1;
}

void keep_game_music(tworld& w) {
  if (w.music_volume > 0) w.keep_music_playing(w.music_channel, w.media.snd_music, music_level(w));
}

void collide_with_grab_balls(tworld& w) {
  teffects effects;
  effects.sparks = &w.sparks;
  effects.spark_image = w.media.img_star;
  effects.spark_colour = w.spark_colour;
  effects.spark_colour_step = w.spark_colour_step;
  effects.block_sound = w.media.snd_block;
  effects.sound_volume = w.sound_volume;
  effects.block_sound_cooldown = &w.block_sound_cooldown;
  for (const auto& ball : w.near_mainballs) collide_ball_body(*ball, *w.monkey, effects);
}

void draw_rope(tworld& w) {
  if (w.rope->attached == 0) return;
  const tview view = w.view();
  w.rope->draw(view);
  w.rope_grip->draw(view);
}

void draw_grab_balls(tworld& w) {
  const tview view = w.view();
  for (const auto& ball : w.visible_mainballs) {
    plat().set_colour(grab_red, grab_green, grab_blue);
    ball->draw(view);
  }
}

void draw_sparks(tworld& w) {
  const tview view = w.view();
  for (const auto& spark : w.sparks) spark->draw(view);
}

// An eaten banana fades out over its countdown, then is gone.
void draw_and_fade_bananas(tworld& w) {
  const tview view = w.view();
  for (const auto& banana : w.visible_bananas) {
    banana->draw(view);
    if (banana->state == 1) banana->fade_left -= 1;
    if (banana->fade_left <= 0) banana->state = 0;
  }
}

// The ghost plays its own frame on a platform of its own, then is drawn
// see-through behind the monkey.
void step_and_draw_ghost(tworld& w) {
  if (!w.ghost) return;
  w.ghost->step();
  w.ghost->draw(w);
}

void record_if_recording(tworld& w, bool recording) {
  if (recording && w.movie_out.is_open()) w.record_frame(w.movie_out);
}

void end_on_escape(tworld& w) {
  if (plat().key_down(tkey::escape)) w.state = state_finished;
}

}  // namespace

void play_frame(tworld& w, bool recording) {
  count_down_block_sound(w);
  keep_game_music(w);
  colour_drift_step(w.spark_colour, w.spark_colour_step);
  if (w.frame > 10) w.raise_water();
  w.refresh_nearby();
  choose_active_bodies(w);
  note_button_release(w);
  const bool button_before_pause = plat().mouse_down();
  w.pause();
  record_replay_frame(w, button_before_pause);
  plat().clear_screen();
  w.update_camera();
  w.cover_below_water();
  place_aim_cross(w);
  w.monkey->swing();
  w.adjust_rope_length();
  step_active_bodies(w, w.gravity);
  collide_with_grab_balls(w);
  draw_rope(w);
  draw_grab_balls(w);
  if (w.assists.aim_guide) draw_aim_guide(w);
  step_and_draw_ghost(w);
  w.monkey->draw(w.view());
  w.monkey->update_mean_velocity();
  w.eat_bananas();
  w.monkey->update_centre();
  w.monkey->splash_check(w.water_y, w.media.img_ball, w.sparks);
  w.update_sparks();
  draw_sparks(w);
  draw_and_fade_bananas(w);
  w.update_rope();
  w.update_labels();
  w.draw_water();
  draw_monkey_through_water(w);
  draw_aim_cross(w);
  w.draw_banana_bar();
  if (w.ghost) w.ghost->draw_readout(w);
  if (w.assists.any()) draw_assist_mark(w);
  draw_height_note(w);
  poll_quit();
  w.check_game_over();
  record_if_recording(w, recording);
  end_on_escape(w);
  w.wait_frame();
  plat().flip(w.flip_sync != 0);
  if (w.step_log.is_open())
    w.step_log << "step " << w.frame << " ms " << plat().millisecs() << " x " << (w.monkey ? w.monkey->centre_x : 0.0)
               << std::endl;
}

ref<tscore> tworld::play(bool recording) {
  begin_replay_recording(*this);
  if (set_up_play(*this, recording)) {
    do {
      play_frame(*this, recording);
    } while (state != state_finished);
  } else {
    state = state_finished;
  }
  if (music_volume > 0) stop_music(music_channel);
  finish_movie();
  end_replay_recording(*this);
  return result;
}
