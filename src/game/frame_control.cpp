// The small operations both frame loops share: the end test, the pause, the
// camera, the floating labels and the frame limiters.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "game/play_frame.h"
#include "game/replay_file.h"
#include "game/world.h"
#include "physics/label.h"
#include "physics/monkey.h"
#include "platform/platform.h"
#include "platform/pointer_press.h"
#include "platform/quit.h"

namespace {

// The monkey has drowned once its centre is this far below the surface.
constexpr double drowning_depth = 1000.0;
// The camera looks this far above the monkey's centre, world units.
constexpr double camera_lift = 200.0;
// Screen width that shows the world at zoom 1, pixels.
constexpr double zoom_reference_width = f32(1024);
// Least time between two tutorial frames, ms: 1000 / 21 (a third of the
// recording speed), as a single-precision value.
constexpr double tutorial_frame_ms = f32(1000.0 / 21.0);
// How long the pause sleeps between looks at the keyboard, ms.
constexpr int pause_poll_ms = 5;
// The paused picture is drawn again at least this often, ms, besides each
// time the window needs it: a label that comes or goes shows soon enough.
constexpr int paused_redraw_ms = 250;

// Milliseconds from then to now on a clock that wraps around.
double ms_since(int then, int now) {
  return static_cast<double>(static_cast<int32_t>(static_cast<uint32_t>(now) - static_cast<uint32_t>(then)));
}

// Waits until at least period ms have passed since frame_clock: the clock
// counts whole ms, so until the first tick at or past it.
void wait_for_period(int frame_clock, double period) {
  platform& p = plat();
  if (ms_since(frame_clock, p.millisecs()) >= period) return;
  const auto whole_ms = static_cast<uint32_t>(std::ceil(period));
  p.wait_until_ms(static_cast<int>(static_cast<uint32_t>(frame_clock) + whole_ms));
}

}  // namespace

void tworld::check_game_over() {
  frame += 1;
  if (state == state_playing && water_y < monkey->centre_y - drowning_depth) {
    final_height = best_height;
    state = state_lost;
  }
  if (state == state_lost) {
    game_over_screen();
    state = state_finished;
  }
}

// The last frame stays on the screen while the game waits for P (or Esc,
// whose press the pause consumes), with a line that says how to carry on;
// where the platform keeps that frame it is drawn again whenever the window
// needs it, and otherwise nothing is drawn or flipped. The daily climb shows
// the line over the clear colour alone instead: nothing of its level. When
// the window loses the focus the game waits the same way, for any key or a
// click, which then does nothing else. After P a click or a tap on RESUME
// carries on as P does, on LEAVE GAME the frame goes on with Esc held, so
// the game ends as by Esc (and a replay being kept sees Esc). The music
// holds where it was meanwhile; a replay being kept notes how long the wait
// was.
void tworld::pause() {
  platform& p = plat();
  const bool focus_lost = p.take_focus_lost();
  if (!focus_lost && p.key_hits(tkey::p) <= 0) return;
  if (music_volume > 0) p.pause_channel(music_channel);
  const int paused_at = p.millisecs();
  bool redraw = true;
  int drawn_at = paused_at;
  tpointer_press pointer;  // the button held when the pause came is no click
  tpause_target tapped = tpause_target::none;
  for (;;) {
    poll_quit();
    if (redraw || p.take_redraw_needed() || ms_since(drawn_at, p.millisecs()) >= paused_redraw_ms) {
      redraw = false;
      drawn_at = p.millisecs();
      if (daily) {
        // The kept frame goes first, so the backend takes the picture for
        // the paused one it presents in full each time (the desktop's lost
        // the next Esc after paused pictures it held back as repeats); the
        // clear then covers every pixel of it before anything is shown.
        p.draw_kept_frame();
        p.clear_screen();
        draw_paused_line(focus_lost);
        p.present_paced();
      } else if (p.draw_kept_frame()) {
        draw_paused_line(focus_lost);
        p.present_paced();
      }
    }
    p.poll_input();
    if (focus_lost) {
      if (p.any_press()) break;
    } else {
      const int p_hits = p.key_hits(tkey::p);
      const int esc_hits = p.key_hits(tkey::escape);
      pointer.read();
      if (pointer.pressed()) tapped = paused_target_at(screen_width, pointer.x(), pointer.y());
      if (p_hits > 0 || esc_hits > 0 || tapped != tpause_target::none) break;
      p.take_focus_lost();  // already paused
    }
    p.sleep_ms(pause_poll_ms);
  }
  if (focus_lost || tapped != tpause_target::none) {
    // The click that came back must not shoot the rope.
    while (p.mouse_down()) {
      p.sleep_ms(pause_poll_ms);
      p.poll_input();
    }
    p.flush_keys();
  }
  if (tapped == tpause_target::leave) p.hold_key_this_frame(tkey::escape);
  if (replay_recording)
    replay_recording->add_pause(static_cast<uint32_t>(std::max(0.0, ms_since(paused_at, p.millisecs()))));
  if (music_volume > 0) p.resume_channel(music_channel);
}

void tworld::update_camera() {
  monkey->update_centre();
  camera_x = monkey->centre_x;
  camera_y = monkey->centre_y - camera_lift;
  zoom = screen_width / zoom_reference_width;
}

void tworld::update_labels() {
  const tview v = view();
  for (size_t i = 0; i < labels.size();) {
    labels[i]->draw(v);
    if (labels[i]->update()) {
      labels.erase(labels.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
}

// At a slower game speed the limiter alone keeps the longer frame: the flip
// does not wait for the vertical blank, which would round the frame up to
// a whole number of refreshes.
void tworld::wait_frame() {
  if (assists.game_speed == normal_game_speed) {
    wait_for_period(frame_clock, play_frame_ms);
    flip_sync = 1;
  } else {
    wait_for_period(frame_clock, assisted_frame_ms(assists.game_speed));
    flip_sync = 0;
  }
  frame_clock = plat().millisecs();
}

void tworld::wait_tutorial_frame() {
  wait_for_period(frame_clock, tutorial_frame_ms);
  frame_clock = plat().millisecs();
}
