// The ASSIST screen, reached from OPTIONS: GAME SPEED, AIM GUIDE and HOOK
// MAGNET, kept in assist.txt, and READABLE TEXT, LINE MARKER, SEE-THROUGH
// WATER and SHOW HEIGHT, which are no assists (a game played with them still
// enters the tables: they change only what is drawn) and are kept in
// readable.txt. SHOW HEIGHT is here, with what helps a player in play, where
// a player looking for help in reading the climb looks first. Right gives
// more help (ON, a slower GAME SPEED) and Left less, each stopping at its end
// as the OPTIONS values do; Enter and Space change the line too (the
// next value, round to the first), Esc goes back; a line under them says
// what the highlighted one does.
#include <string>
#include <vector>

#include "app/app.h"
#include "app/assist_file.h"
#include "app/colours.h"
#include "app/menu_frame.h"
#include "app/menu_keys.h"
#include "app/menu_pointer.h"
#include "app/menu_text.h"
#include "app/readable_file.h"
#include "platform/quit.h"
#include "platform/platform.h"
#include "platform/text.h"

namespace {
// Item k stands at (120 + 50 k) layout units; READABLE TEXT and the lines
// after it, apart from the assists, a little lower.
constexpr double title_y = 30;
constexpr double items_top = 120;
constexpr double items_gap = 50;
constexpr double readable_gap = 20;
constexpr double items_scale = 0.3;
constexpr double help_y = 560;
constexpr double note_y = 620;
constexpr double keys_y = 670;
constexpr double note_scale = 0.15;
constexpr int item_count = 7;
enum {
  item_speed = 1,
  item_guide = 2,
  item_magnet = 3,
  item_readable = 4,
  item_marker = 5,
  item_water = 6,
  item_height = 7
};

std::string on_off(bool on) { return on ? "ON" : "OFF"; }

// What each line does, in a line.
const char* const help_lines[item_count] = {
    "PLAYS THE GAME SLOWER (RIGHT) OR FASTER (LEFT): MORE TIME TO AIM AND SWING",
    "SHOWS WHERE A SHOT WOULD GO AND WHAT IT WOULD CATCH",
    "A HOOK THAT PASSES CLOSE TO A GRAB BALL CATCHES IT",
    "KEEPS THE MENU COLOURS BRIGHT ENOUGH TO READ (NO ASSIST: GAMES STILL SCORE)",
    "PUTS > AND < BESIDE THE CHOSEN LINE OF EVERY MENU (NO ASSIST: GAMES STILL SCORE)",
    "SHOWS THE MONKEY UNDER THE WATER, TO CLIMB OUT IN TIME (NO ASSIST: GAMES STILL SCORE)",
    "SHOWS YOUR HEIGHT AND THE TABLE'S BEST WHILE YOU PLAY (NO ASSIST: GAMES STILL SCORE)",
};

// The game speed after Enter pressed so many times: one slower each, round
// from the slowest to the normal speed.
int cycled_speed(int speed, int presses) {
  for (int i = 0; i < presses; ++i) {
    const int slower = next_game_speed(speed, -1);
    speed = slower == speed ? normal_game_speed : slower;
  }
  return speed;
}

// An on-off line after Left and Right (change) or Enter (cycles).
bool changed_switch(bool on, const tmenu_acts& acts) {
  return acts.change != 0 ? acts.change > 0 : on != (acts.cycles % 2 != 0);
}

double item_y(int k) { return items_top + items_gap * k + (k >= item_readable ? readable_gap : 0); }

// The option a line of READABLE TEXT's group switches; none for an assist.
bool treadable::*readable_option(int k) {
  switch (k) {
    case item_readable: return &treadable::text;
    case item_marker: return &treadable::line_marker;
    case item_water: return &treadable::see_through_water;
    case item_height: return &treadable::show_height;
    default: return nullptr;
  }
}
}  // namespace

void tapp::show_assists() {
  platform& p = plat();
  int selected = item_speed;
  p.flush_keys();
  std::vector<double> tops;
  for (int k = 1; k <= item_count; ++k) tops.push_back(item_y(k) * layout_unit(*this));
  tmenu_pointer pointer(tops, p.text_height("GAME SPEED") * items_scale * layout_unit(*this));
  for (;;) {
    drift_colors(menu_color, menu_color_step);
    p.clear_screen();
    const double unit = layout_unit(*this);
    set_row_colour(*this, title_row);
    draw_centred(*this, "ASSIST", title_y * unit, menu_title_scale);
    const std::string items[item_count] = {
        "GAME SPEED= " + to_text(assists.game_speed) + " %",  //
        "AIM GUIDE= " + on_off(assists.aim_guide),
        "HOOK MAGNET= " + on_off(assists.hook_magnet),
        "READABLE TEXT= " + on_off(readable.text),
        "LINE MARKER= " + on_off(readable.line_marker),
        "SEE-THROUGH WATER= " + on_off(readable.see_through_water),
        "SHOW HEIGHT= " + on_off(readable.show_height),
    };
    for (int k = 1; k <= item_count; ++k)
      draw_menu_line(*this, items[k - 1], item_y(k) * unit, items_scale, k == selected);
    set_row_colour(*this, body_row);
    draw_centred_fitted(*this, help_lines[selected - 1], help_y * unit, note_scale);
    set_grey(*this);
    draw_centred(*this, "GAMES PLAYED WITH AN ASSIST DO NOT ENTER THE SCORE TABLES", note_y * unit, note_scale);
    draw_centred(*this, "LEFT-RIGHT, ENTER: CHANGE    ESC: BACK", keys_y * unit, note_scale);
    p.present_paced();
    poll_quit();

    // A click on a line changes it, beside the lines goes back.
    pointer.read();
    selected = pointer.highlight(selected);
    tmenu_acts acts = take_menu_acts(tline_kind::toggle);
    pointer.add_acts(acts, tline_kind::toggle, screen_width);
    if (pointer.clicked_elsewhere()) acts.leave = true;
    if (acts.change != 0 || acts.cycles != 0) {
      switch (selected) {
        case item_speed:
          // Right is more help: a slower game.
          assists.game_speed = acts.change != 0 ? next_game_speed(assists.game_speed, -acts.change)
                                                : cycled_speed(assists.game_speed, acts.cycles);
          break;
        case item_guide: assists.aim_guide = changed_switch(assists.aim_guide, acts); break;
        case item_magnet: assists.hook_magnet = changed_switch(assists.hook_magnet, acts); break;
        default:
          if (bool treadable::*option = readable_option(selected))
            readable.*option = changed_switch(readable.*option, acts);
          break;
      }
    }
    selected = moved_line(selected, item_count, acts.move);
    if (acts.leave) break;
  }
  write_assists(plat().folders().user_file(assist_file_path), assists);
  write_readable(plat().folders().user_file(readable_file_path), readable);
  p.flush_keys();
}
