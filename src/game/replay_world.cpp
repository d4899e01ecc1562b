#include "game/replay_world.h"

#include "game/play_frame.h"
#include "game/world_hash.h"
#include "platform/platform.h"

namespace {

// The check's line of text: its size and height on a 1024 pixel wide layout.
constexpr double checking_text_scale = 0.4;
constexpr double checking_text_top = 350;
constexpr double layout_width = 1024;

bool ending_key_held() {
  platform& p = plat();
  return p.key_down(tkey::escape) || p.key_down(tkey::space) || p.key_down(tkey::enter);
}

}  // namespace

treplay_world::treplay_world(const treplay& replay, treplay_view view) : replay_(replay), view_(view) {}

treplay_outcome treplay_world::run() {
  platform& p = plat();
  treplay_outcome out;
  // The game as it was recorded, whatever the settings are now.
  difficulty = replay_.difficulty;
  assists = replay_.assists;
  screen_width = replay_.screen_width;
  screen_height = replay_.screen_height;
  p.rng().seed(replay_.seed);
  // The key that chose the replay must not end it.
  p.flush_keys();
  if (set_up_play(*this, false)) {
    for (const treplay_run& run : replay_.runs) {
      for (uint32_t i = 0; i < run.frames && state != state_finished && !out.left; ++i) {
        if (ending_key_held()) {
          out.left = true;
          break;
        }
        input_ = run.input;
        play_frame_input(input_, true);
        play_frame(*this, false);
      }
      if (state == state_finished || out.left) break;
    }
  }
  if (music_volume > 0) stop_music(music_channel);
  out.frames = static_cast<uint32_t>(frame);
  out.height = best_height;
  out.hash = hash_world(*this);
  out.match = !out.left && state == state_finished && out.frames == replay_.frames && out.hash == replay_.hash &&
              out.height == replay_.height;
  return out;
}

void treplay_world::pause() { play_frame_input(input_, false); }

void treplay_world::check_game_over() {
  tworld::check_game_over();
  if (view_ == treplay_view::shown) {
    draw_input_icons(overlay_bits(input_), true, input_.x, input_.y);
    return;
  }
  platform& p = plat();
  p.clear_screen();
  const double s = checking_text_scale * screen_width / layout_width;
  p.set_colour(255, 255, 255);
  p.set_scale(s, s);
  p.draw_text(replay_checking_text, (screen_width - p.text_width(replay_checking_text) * s) / 2,
              checking_text_top * screen_width / layout_width);
  p.set_scale(1, 1);
}

void treplay_world::game_over_screen() {}

void treplay_world::wait_frame() {
  if (view_ == treplay_view::shown) {
    tworld::wait_frame();
    return;
  }
  flip_sync = 0;
  frame_clock = plat().millisecs();
}
