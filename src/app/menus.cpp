// The main menu, the difficulty menu, and the controls and credits screens.
#include <algorithm>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/colours.h"
#include "app/menu_frame.h"
#include "app/menu_text.h"
#include "game/key_label.h"
#include "platform/maker.h"
#include "platform/platform.h"
#include "platform/pointer_press.h"
#include "platform/quit.h"
#include "platform/text.h"

namespace {
constexpr double title_y = 30;               // layout units
constexpr double menu_item_gap = 80;         // layout units between menu items
constexpr double menu_item_gap_online = 72;  // with DAILY CLIMB, one line more

// Whether Enter, Space or Esc was pressed since the previous frame, tested in
// that order (a press is counted once), or the screen was clicked or tapped.
bool screen_left(tpointer_press& pointer) {
  platform& p = plat();
  pointer.read();
  return p.key_hits(tkey::enter) > 0 || p.key_hits(tkey::space) > 0 || p.key_hits(tkey::escape) > 0 ||
         pointer.pressed();
}

// The help screen's title; the screen of the player's own keys has another.
const char* const controls_help_title = "CONTROLS";

const char* const main_items[] = {"PLAY", "TUTORIAL", "CONTROLS", "OPTIONS", "CREDITS", "SCORES", "QUIT"};
// Item k starts the game of difficulty k - 1.
const char* const play_items[] = {"PRACTICE", "EASY", "MEDIUM", "HARD"};

// CREDITS: who made what, laid out on a screen 1024 wide (y scaled by the
// width), between the line on sharing and the maker's site.
struct tcredit_line {
  const char* text;
  double y;
};
constexpr tcredit_line credit_lines[] = {
    {"THE PICTURES, SOUNDS AND MUSIC ARE THE GAME'S OWN", 450},
    {"FONT: PLAY BOLD BY JONAS HECKSHER, PLAYTYPES", 500},
    {"UNDER THE SIL OPEN FONT LICENSE 1.1", 535},
};
constexpr double credit_scale = 0.2;

struct tline {
  std::string text;
  double scale;  // factor of W / 1024
  double y;      // layout units
};

// A line of the key table: the keys, each in brackets so that a name with
// punctuation or several words reads as one key, and what they do.
struct tkey_line {
  std::string keys;
  std::string action;
  double y;  // layout units
};

std::string cap(const std::string& name) { return "[" + name + "]"; }

// The controls screen: keys, the goal, and the tips, naming the keys the
// player has bound. The rope actions are named as on the screen that binds
// them (SHORTEN, LENGTHEN).
constexpr double key_lines_y = 170;
constexpr double key_line_gap = 40;
constexpr double key_line_scale = 0.2;
constexpr double key_column_gap = 12;  // layout units either side of the middle
constexpr double goal_centre_y = 530;
std::vector<tkey_line> key_lines() {
  const std::string left = key_label(taction::swing_left), right = key_label(taction::swing_right);
  const std::string shorten = key_label(taction::shorten), lengthen = key_label(taction::lengthen);
  return {
      {cap(left) + " " + cap(right), "SWING LEFT / RIGHT", key_lines_y + key_line_gap * 0},
      {cap(shorten) + " " + cap(lengthen), "SHORTEN / LENGTHEN ROPE", key_lines_y + key_line_gap * 1},
      {cap("MOUSE CLICK"), "SHOOT AT THE POINTER / LET GO", key_lines_y + key_line_gap * 2},
      {cap(key_label(taction::pause)), "PAUSE", key_lines_y + key_line_gap * 3},
      {cap("ESC"), "PREVIOUS MENU / QUIT", key_lines_y + key_line_gap * 4},
  };
}
std::vector<tline> control_lines() {
  const std::string shorten = key_label(taction::shorten);
  return {
      {"THE GOAL OF THE GAME IS TO CLIMB AS HIGH AS POSSIBLE", 0.25, goal_centre_y - key_line_gap * 3},
      {"KEEP GETTING BANANAS TO REFILL YOUR BANANA BAR", 0.25, goal_centre_y - key_line_gap * 1.5},
      {"TIP: SWINGING WHILE SHORTENING THE ROPE (" + cap(shorten) + " KEY) IS A GOOD WAY TO MAKE HIGH JUMPS", 0.15,
       goal_centre_y + key_line_gap * 1},
      {"TIP: THE ABOVE TECHNIQUE DOES NOT WORK IF THE ROPE IS TOO SHORT", 0.15, goal_centre_y + key_line_gap * 2},
      {"TIP: TRY TO USE THE ROPE AS RUBBER BAND (GOING UP AND DOWN)", 0.15, goal_centre_y + key_line_gap * 3},
      {"TIP: YOU CAN STILL SURVIVE IF YOU GO IN WATER IF YOU RECOVER FAST ENOUGH", 0.15,
       goal_centre_y + key_line_gap * 4},
  };
}

// The key table in two columns about the middle: the keys end left of it,
// the actions start right of it. A long key name shrinks the whole table
// rather than running off the screen.
void draw_key_table(const tapp& app, const std::vector<tkey_line>& lines) {
  platform& p = plat();
  const double unit = layout_unit(app);
  double widest = 0;
  for (const tkey_line& line : lines)
    widest = std::max(widest, 2 * std::max(p.text_width(line.keys), p.text_width(line.action)));
  constexpr double table_share = 0.9;  // of the screen width
  double s = key_line_scale * unit;
  const double room = table_share * app.screen_width - 2 * key_column_gap * unit;
  if (widest * s > room) s = room / widest;
  const double middle = app.screen_width / 2.0;
  p.set_scale(s, s);
  for (const tkey_line& line : lines) {
    p.draw_text(line.keys, middle - key_column_gap * unit - p.text_width(line.keys) * s, line.y * unit);
    p.draw_text(line.action, middle + key_column_gap * unit, line.y * unit);
  }
}
}  // namespace

int tapp::main_menu(int selected) {
  reset_color_steps(menu_color_step);
  tmenu menu;
  menu.title = "ZIMBOZAR";
  menu.esc_quits = true;
  const double unit = layout_unit(*this);
  if (!online->active()) {
    for (int k = 1; k <= 7; ++k) menu.items.push_back({main_items[k - 1], (k + 1) * menu_item_gap * unit});
    return run_menu_frame(*this, menu, selected);
  }
  // With ONLINE on, DAILY CLIMB stands second, the lines a little closer;
  // the answer is the item's number as without it (DAILY CLIMB is 8).
  const int shown = selected == main_item_daily ? 2 : (selected >= 2 ? selected + 1 : selected);
  for (int k = 1; k <= 8; ++k) {
    const char* text = k == 1 ? main_items[0] : (k == 2 ? "DAILY CLIMB" : main_items[k - 2]);
    menu.items.push_back({text, (k + 1) * menu_item_gap_online * unit});
  }
  const int chosen = run_menu_frame(*this, menu, shown);
  if (chosen == 2) return main_item_daily;
  return chosen > 2 ? chosen - 1 : chosen;
}

int tapp::play_menu(int selected) {
  tmenu menu;
  menu.title = "PLAY";
  menu.shows_outbox = true;
  const double unit = layout_unit(*this);
  for (int k = 1; k <= 4; ++k) menu.items.push_back({play_items[k - 1], (k + 2) * menu_item_gap * unit});
  return run_menu_frame(*this, menu, selected);
}

void tapp::show_controls() {
  platform& p = plat();
  p.flush_keys();
  const std::vector<tkey_line> keys = key_lines();
  const std::vector<tline> lines = control_lines();
  tpointer_press pointer;
  for (;;) {
    p.clear_screen();
    drift_colors(menu_color, menu_color_step);
    const double unit = layout_unit(*this);
    set_row_colour(*this, title_row);
    draw_centred(*this, controls_help_title, title_y * unit, 0.7);
    set_row_colour(*this, body_row);
    draw_key_table(*this, keys);
    // A long key name shrinks its line rather than running off the screen.
    for (const tline& line : lines) draw_centred_fitted(*this, line.text, line.y * unit, line.scale);
    p.present_paced();
    poll_quit();
    if (screen_left(pointer)) return;
  }
}

void tapp::show_credits() {
  platform& p = plat();
  p.flush_keys();
  const std::string site = upper(address_without_scheme(maker_url()));
  tpointer_press pointer;
  for (;;) {
    p.clear_screen();
    drift_colors(menu_color, menu_color_step);
    // One colour for every line, so they all change together. Below the title
    // the lines stand on whole pixels.
    set_row_colour(*this, title_row);
    const int w = screen_width;
    draw_centred(*this, "ZIMBOZAR", title_y * layout_unit(*this), 0.7);
    draw_centred(*this, "BY VORSKAL", (150 * w) / 1024, 0.4);
    draw_centred(*this, "THIS GAME IS FREE! SHARE IT WITH YOUR FRIENDS!", (380 * w) / 1024, 0.2);
    for (const tcredit_line& line : credit_lines)
      draw_centred_fitted(*this, line.text, (line.y * w) / 1024, credit_scale);
    // A build without the maker's site names none.
    if (!site.empty()) {
      draw_centred(*this, "FOR MORE COOL GAMES VISIT", (600 * w) / 1024, 0.2);
      draw_centred_fitted(*this, site, (650 * w) / 1024, 0.5);
    }
    draw_menu_hint(*this, leave_hint);
    p.set_scale(1, 1);
    p.present_paced();
    poll_quit();
    if (screen_left(pointer)) break;
  }
  p.flush_keys();
}
