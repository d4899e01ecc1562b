// The ASSIST screen, reached from OPTIONS: GAME SPEED, AIM GUIDE and HOOK
// MAGNET, changed with Left and Right and kept in assist.txt.
#include <string>

#include "app/app.h"
#include "app/assist_file.h"
#include "app/colours.h"
#include "app/menu_frame.h"
#include "app/menu_text.h"
#include "platform/quit.h"
#include "platform/platform.h"
#include "platform/text.h"

namespace {
// Laid out as OPTIONS is: item k stands at (200 + 60 k) layout units.
constexpr double title_y = 30;
constexpr double items_top = 200;
constexpr double items_gap = 60;
constexpr double items_scale = 0.3;
constexpr double note_y = 560;
constexpr double note_scale = 0.15;
constexpr int item_count = 3;
enum { item_speed = 1, item_guide = 2, item_magnet = 3 };

std::string on_off(bool on) { return on ? "ON" : "OFF"; }
}  // namespace

void tapp::show_assists() {
  platform& p = plat();
  int selected = item_speed;
  p.flush_keys();
  for (;;) {
    drift_colors(menu_color, menu_color_step);
    p.clear_screen();
    const double unit = layout_unit(*this);
    set_row_colour(*this, title_row);
    draw_centred(*this, "ASSIST", title_y * unit, menu_title_scale);
    const std::string items[item_count] = {
        "GAME SPEED= " + to_text(assists.game_speed) + " %",
        "AIM GUIDE= " + on_off(assists.aim_guide),
        "HOOK MAGNET= " + on_off(assists.hook_magnet),
    };
    for (int k = 1; k <= item_count; ++k) {
      if (k == selected)
        set_row_colour(*this, body_row);
      else
        set_grey();
      draw_centred(*this, items[k - 1], (items_top + items_gap * k) * unit, items_scale);
    }
    set_grey();
    draw_centred(*this, "GAMES PLAYED WITH AN ASSIST DO NOT ENTER THE SCORE TABLES", note_y * unit, note_scale);
    p.present_paced();
    poll_quit();

    int change = 0;
    if (p.key_hits(tkey::right) > 0) change += 1;
    if (p.key_hits(tkey::left) > 0) change -= 1;
    if (change != 0) {
      switch (selected) {
        case item_speed: assists.game_speed = next_game_speed(assists.game_speed, change); break;
        case item_guide: assists.aim_guide = change > 0; break;
        case item_magnet: assists.hook_magnet = change > 0; break;
      }
    }
    if (p.key_hits(tkey::down) > 0) selected = selected == item_count ? 1 : selected + 1;
    if (p.key_hits(tkey::up) > 0) selected = selected == 1 ? item_count : selected - 1;
    if (p.key_hits(tkey::enter) > 0 || p.key_hits(tkey::space) > 0 || p.key_hits(tkey::escape) > 0) break;
  }
  write_assists(assist_file_path, assists);
  p.flush_keys();
}
