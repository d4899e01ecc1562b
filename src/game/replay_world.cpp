#include "game/replay_world.h"

#include <cstdint>
#include <string>

#include "game/play_frame.h"
#include "game/world_hash.h"
#include "platform/platform.h"
#include "platform/quit.h"

namespace {

// The check's line of text: its size and height on a 1024 pixel wide layout.
constexpr double checking_text_scale = 0.4;
constexpr double checking_text_top = 350;
constexpr double layout_width = 1024;
// The caption of a replay being watched, top left, under the corner where a
// screenshot's label goes.
constexpr double caption_left = 14;          // layout units
constexpr double caption_top = 48;           // layout units
constexpr double caption_title_scale = 0.3;  // factor of W / 1024
constexpr double caption_scale = 0.17;       // factor of W / 1024
constexpr double caption_line_spacing = 1.1;
// How long the last frame stays, ms.
constexpr int last_frame_ms = 2000;

bool ending_key_held() {
  platform& p = plat();
  return p.key_down(tkey::escape) || p.key_down(tkey::space) || p.key_down(tkey::enter);
}

}  // namespace

treplay_world::treplay_world(const treplay& replay, treplay_view view) : replay_(replay), view_(view) {}

treplay_outcome treplay_world::run() {
  treplay_outcome out;
  // The key that chose the replay must not end it.
  plat().flush_keys();
  if (start()) {
    while (has_next_frame()) {
      if (ending_key_held()) {
        out.left = true;
        break;
      }
      play_next_frame();
      if (view_ == treplay_view::checked && frame > 0 && frame % static_cast<int>(replay_checkpoint_frames) == 0)
        out.checkpoints.push_back(hash_world(*this));
    }
  }
  if (music_volume > 0) stop_music(music_channel);
  if (view_ == treplay_view::shown && !out.left && state == state_finished) hold_last_frame();
  out.frames = static_cast<uint32_t>(frame);
  out.height = best_height;
  out.reach_frame = reach_frame_;
  out.hash = hash_world(*this);
  out.match = !out.left && state == state_finished && out.frames == replay_.frames && out.hash == replay_.hash &&
              out.height == replay_.height;
  return out;
}

bool treplay_world::start() {
  // The game as it was recorded, whatever the settings are now.
  difficulty = replay_.difficulty;
  assists = replay_.assists;
  screen_width = replay_.screen_width;
  screen_height = replay_.screen_height;
  plat().rng().seed(replay_.seed);
  run_index_ = 0;
  run_frame_ = 0;
  const bool ready = set_up_play(*this, false);
  reached_height_ = best_height;
  reach_frame_ = 0;
  return ready;
}

bool treplay_world::has_next_frame() {
  while (run_index_ < replay_.runs.size() && run_frame_ >= replay_.runs[run_index_].frames) {
    ++run_index_;
    run_frame_ = 0;
  }
  return state != state_finished && run_index_ < replay_.runs.size();
}

void treplay_world::play_next_frame() {
  if (!has_next_frame()) return;
  ++run_frame_;
  input_ = replay_.runs[run_index_].input;
  play_frame_input(input_, true);
  play_frame(*this, false);
}

// The replay's last frame stays a moment, with its caption and a line that
// says it ended, before the table comes back; a key that leaves ends it.
void treplay_world::hold_last_frame() {
  platform& p = plat();
  const int start = p.millisecs();
  while (static_cast<int32_t>(static_cast<uint32_t>(p.millisecs()) - static_cast<uint32_t>(start)) < last_frame_ms) {
    poll_quit();
    if (!p.draw_kept_frame()) return;
    draw_replay_caption(true);
    p.present_paced();
    if (ending_key_held()) return;
  }
}

void treplay_world::draw_replay_caption(bool ended) {
  platform& p = plat();
  const double unit = screen_width / layout_width;
  const std::string lines[] = {
      ended ? "END OF THE REPLAY" : "REPLAY",
      caption.empty() ? std::string() : caption,
      "ESC: LEAVE",
  };
  const double scales[] = {caption_title_scale, caption_scale, caption_scale};
  double y = caption_top * unit;
  for (int i = 0; i < 3; ++i) {
    if (lines[i].empty()) continue;
    const double s = scales[i] * unit;
    p.set_scale(s, s);
    // A shadow, so the lines read over the game and the water alike.
    p.set_colour(0, 0, 0);
    p.draw_text(lines[i], caption_left * unit + 2, y + 2);
    p.set_colour(255, 255, 255);
    p.draw_text(lines[i], caption_left * unit, y);
    y += p.text_height(lines[i]) * s * caption_line_spacing;
  }
  p.set_scale(1, 1);
}

void treplay_world::pause() { play_frame_input(input_, false); }

void treplay_world::check_game_over() {
  tworld::check_game_over();
  if (best_height > reached_height_) {
    reached_height_ = best_height;
    reach_frame_ = static_cast<uint32_t>(frame);
  }
  if (view_ == treplay_view::ghost) return;
  if (view_ == treplay_view::shown) {
    draw_input_icons(overlay_bits(input_), true, input_.x, input_.y);
    draw_replay_caption(false);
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
