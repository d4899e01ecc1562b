// Watching the replay of a score entry or of a board's run, and the message
// shown instead of a replay that cannot be shown as it was played.
#include <string>

#include "app/app.h"
#include "app/colours.h"
#include "app/menu_text.h"
#include "game/replay_file.h"
#include "game/replay_world.h"
#include "platform/platform.h"
#include "platform/quit.h"

namespace {

const char* const another_version_text = "THIS REPLAY WAS RECORDED BY ANOTHER VERSION";
const char* const not_as_recorded_text = "THIS REPLAY DID NOT END AS IT WAS RECORDED";
const char* const unreadable_text = "THIS REPLAY CANNOT BE READ";
constexpr double message_y = 350;       // layout units
constexpr double message_scale = 0.3;   // factor of W / 1024
constexpr int message_frames = 4 * 60;  // shown at most this long, then back

}  // namespace

// The message until Enter, Esc or Space, or a few seconds.
void show_message(tapp& app, const std::string& text) {
  platform& p = plat();
  p.flush_keys();
  for (int frame = 0; frame < message_frames; ++frame) {
    p.clear_screen();
    drift_colors(app.menu_color, app.menu_color_step);
    set_row_colour(app, title_row);
    draw_centred_fitted(app, text, message_y * layout_unit(app), message_scale);
    p.set_scale(1, 1);
    p.present_paced();
    poll_quit();
    if (p.key_hits(tkey::enter) > 0 || p.key_hits(tkey::escape) > 0 || p.key_hits(tkey::space) > 0) break;
  }
  p.flush_keys();
}

namespace {

treplay_outcome run_replay(tapp& app, const treplay& r, treplay_view view, const std::string& caption) {
  treplay_world world(r, view);
  app.setup_world(world, r.difficulty);
  world.caption = caption;
  if (view == treplay_view::checked) world.music_volume = world.sound_volume = 0;
  return world.run();
}

}  // namespace

void tapp::watch_replay(const std::string& path) {
  treplay r;
  if (read_replay_file(path, r) != treplay_error::none) {
    show_message(*this, unreadable_text);
    return;
  }
  watch_replay(r, r.name + " - " + std::to_string(r.height) + " FT");
}

void tapp::watch_replay(const treplay& r, const std::string& caption) {
  const int res = resolution_of(r.screen_width, r.screen_height);
  if (res == 0) {
    show_message(*this, unreadable_text);
    return;
  }
  // The pointer was recorded in that screen's pixels and the camera's zoom
  // follows its width: the replay plays on the screen it was recorded on.
  const int own_res = resolution;
  if (res != own_res) open_display(fullscreen, res, true);
  bool shown_right = true;
  // Made by this version, a replay plays as it was recorded (the file's
  // checksum has been tested); made by another, it is checked unseen first,
  // so a game that now goes differently is never shown as the one played.
  bool left = false;
  if (r.game_version != game_version()) {
    const treplay_outcome check = run_replay(*this, r, treplay_view::checked, caption);
    left = check.left;
    shown_right = check.match;
  }
  if (shown_right && !left) {
    const treplay_outcome out = run_replay(*this, r, treplay_view::shown, caption);
    shown_right = out.left || out.match;
  }
  // A replay of this version that goes astray (a file damaged past its
  // checksum, a board's copy of another game) is no other version's.
  if (!shown_right && !left)
    show_message(*this, r.game_version != game_version() ? another_version_text : not_as_recorded_text);
  if (res != own_res) open_display(fullscreen, own_res, true);
}
