// The four settings, prefs.txt that keeps them between runs, the first-run
// question and the OPTIONS screen (whose ASSIST entry opens the ASSIST
// screen, kept in assist.txt, and whose CONTROLS entry opens the screen of
// the player's own keys, kept in controls.txt).
#include <string>
#include <vector>

#include "app/app.h"
#include "app/colours.h"
#include "app/menu_frame.h"
#include "app/menu_keys.h"
#include "app/menu_pointer.h"
#include "app/menu_text.h"
#include "platform/file_replace.h"
#include "platform/platform.h"
#include "platform/quit.h"
#include "platform/streams.h"
#include "platform/text.h"

namespace {
const char* const prefs_path = "prefs.txt";

constexpr int default_resolution = 3;  // 1024 x 768
constexpr int default_fullscreen = 0;  // window
constexpr int default_volume = 6;      // tenths
constexpr int min_resolution = 1, max_resolution = 3;
constexpr int max_volume = 10;  // tenths: full volume

// The options screen: item k stands at (200 + 60 k) layout units.
constexpr double title_y = 30;         // layout units
constexpr double options_top = 200;    // layout units
constexpr double options_gap = 60;     // layout units
constexpr double options_scale = 0.3;  // factor of W / 1024
// GHOST and ONLINE are the last two lines, shown with a board or without:
// ONLINE's screen is where the player types the board's address.
constexpr int option_count = 8;
enum {
  item_fullscreen = 1,
  item_resolution = 2,
  item_music = 3,
  item_sounds = 4,
  item_assist = 5,
  item_controls = 6,
  item_ghost = 7,
  item_online = 8
};

int clamped(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

std::string resolution_text(int resolution) {
  switch (resolution) {
    case 1: return "640 x 480";
    case 2: return "800 x 600";
    case 3: return "1024 x 768";
    default: return "";
  }
}
}  // namespace

void tapp::default_settings() {
  resolution = default_resolution;
  fullscreen = default_fullscreen;
  music_volume = default_volume;
  sound_volume = default_volume;
}

void tapp::load_settings() {
  tfile_reader in;
  if (!in.open(plat().folders().user_file(prefs_path))) {
    // A first run: asked before any window is open.
    const int answer = plat().proceed("Play Fullscreen?");
    if (answer < 0) plat().end_process(0);
    fullscreen = answer == 1 ? 1 : 0;
    save_settings();
  } else {
    // Lines in file order; a missing line keeps its setting's default.
    int32_t* const lines[] = {&resolution, &fullscreen, &music_volume, &sound_volume};
    for (int32_t* setting : lines)
      if (!in.eof()) *setting = to_int(in.read_line());
    in.close();
  }
  // The volumes are pulled into range by the options screen, not here.
  if (fullscreen > 1 || fullscreen < 0) fullscreen = default_fullscreen;
  if (resolution > max_resolution || resolution < min_resolution) resolution = default_resolution;
}

// Replaced whole or not at all: when the file cannot be written the settings
// still hold for this run, and the first-run question comes again next time.
void tapp::save_settings() {
  tbyte_writer out;
  for (int32_t setting : {resolution, fullscreen, music_volume, sound_volume}) out.write_line(to_text(setting));
  replace_file(plat().folders().user_file(prefs_path), out.bytes());
}

void tapp::show_options() {
  platform& p = plat();
  const int old_resolution = resolution;
  const int old_fullscreen = fullscreen;
  int selected = item_fullscreen;
  const tghost_choice old_ghost = online->settings.ghost;
  p.flush_keys();
  const double unit = layout_unit(*this);
  std::vector<double> tops;
  for (int k = 1; k <= option_count; ++k) tops.push_back((options_top + options_gap * k) * unit);
  tmenu_pointer pointer(tops, p.text_height("FULL SCREEN") * options_scale * unit);
  for (;;) {
    drift_colors(menu_color, menu_color_step);
    const std::string res_text = resolution_text(resolution);
    p.clear_screen();

    set_row_colour(*this, title_row);
    draw_centred(*this, "OPTIONS", title_y * unit, menu_title_scale);
    const std::string items[option_count] = {
        "FULL SCREEN= " + to_text(fullscreen),
        "SCREEN RESOLUTION= " + res_text,
        "MUSIC VOLUME= " + to_text(music_volume),
        "SOUNDS VOLUME= " + to_text(sound_volume),
        std::string("ASSIST= ") + (assists.any() ? "ON" : "OFF"),
        std::string("CONTROLS= ") + (p.key_bindings() == tkey_bindings{} ? "DEFAULT KEYS" : "YOUR OWN KEYS"),
        std::string("GHOST= ") + ghost_choice_text(online->settings.ghost),
        std::string("ONLINE= ") + (online->settings.on ? "ON" : "OFF"),
    };
    for (int k = 1; k <= option_count; ++k)
      draw_menu_line(*this, items[k - 1], (options_top + options_gap * k) * unit, options_scale, k == selected);
    draw_menu_hint(*this, settings_hint);

    p.present_paced();
    poll_quit();
    // A click on a line highlights it and acts on it; beside the lines it
    // leaves, as Esc does.
    pointer.read();
    selected = pointer.highlight(selected);

    // The change shows on the next frame, and acts on the item highlighted
    // at the start of this one. ASSIST and CONTROLS open their own screens
    // (Right, Enter or Space); on the other lines Enter and Space leave, as
    // Esc does, keeping the changes.
    const int acted = selected;
    const bool opens = acted == item_assist || acted == item_controls || acted == item_online;
    const tline_kind kind = opens ? tline_kind::screen : tline_kind::setting;
    tmenu_acts acts = take_menu_acts(kind);
    pointer.add_acts(acts, kind, screen_width);
    if (pointer.clicked_elsewhere()) acts.leave = true;
    switch (selected) {
      case item_fullscreen: fullscreen += acts.change; break;
      case item_music: music_volume += acts.change; break;
      case item_sounds: sound_volume += acts.change; break;
      case item_resolution: resolution += acts.change; break;
      case item_ghost: online->settings.ghost = next_ghost_choice(online->settings.ghost, acts.change); break;
    }
    // A volume read from the file beyond the range is pulled in here too.
    fullscreen = clamped(fullscreen, 0, 1);
    music_volume = clamped(music_volume, 0, max_volume);
    sound_volume = clamped(sound_volume, 0, max_volume);
    resolution = clamped(resolution, min_resolution, max_resolution);

    selected = moved_line(selected, option_count, acts.move);

    if (acts.open && !acts.leave) {
      selected = acted;
      if (acted == item_assist) show_assists();
      if (acted == item_controls) show_key_options();
      if (acted == item_online) show_online();
      continue;
    }
    if (acts.leave) break;
  }

  save_settings();
  // The ghost is kept in online.txt, never in prefs.txt.
  if (online->settings.ghost != old_ghost)
    write_online_settings(plat().folders().user_file(online_file_path), online->settings);
  if (resolution != old_resolution || fullscreen != old_fullscreen) open_display(fullscreen, resolution, true);
}
