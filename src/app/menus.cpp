// The main menu, the difficulty menu, and the controls and credits screens.
#include <string>
#include <vector>

#include "app/app.h"
#include "app/colours.h"
#include "app/menu_frame.h"
#include "app/menu_text.h"
#include "game/key_label.h"
#include "platform/maker.h"
#include "platform/platform.h"
#include "platform/quit.h"
#include "platform/text.h"

namespace {
constexpr double title_y = 30;        // layout units
constexpr double menu_item_gap = 80;  // layout units between menu items

// Whether Enter, Space or Esc was pressed since the previous frame, tested in
// that order (a press is counted once).
bool screen_left() {
  platform& p = plat();
  return p.key_hits(tkey::enter) > 0 || p.key_hits(tkey::space) > 0 || p.key_hits(tkey::escape) > 0;
}

const char* const main_items[] = {"PLAY", "TUTORIAL", "CONTROLS", "OPTIONS", "CREDITS", "SCORES", "QUIT"};
// Item k starts the game of difficulty k - 1.
const char* const play_items[] = {"PRACTICE", "EASY", "MEDIUM", "HARD"};

struct tline {
  std::string text;
  double scale;  // factor of W / 1024
  double y;      // layout units
};

// The controls screen: keys, the goal, and the tips, naming the keys the
// player has bound.
constexpr double key_lines_y = 170;
constexpr double key_line_gap = 40;
constexpr double goal_centre_y = 530;
std::vector<tline> control_lines() {
  const std::string left = key_label(taction::swing_left), right = key_label(taction::swing_right);
  const std::string shorten = key_label(taction::shorten), lengthen = key_label(taction::lengthen);
  return {
      {left + "-" + right + ": SWING LEFT-RIGHT", 0.2, key_lines_y + key_line_gap * 0},
      {shorten + "-" + lengthen + ": SHORTEN-EXTEND ROPE", 0.2, key_lines_y + key_line_gap * 1},
      {"MOUSE CLICK: SHOOT (TOWARDS MOUSE POINTER)-RELEASE ROPE", 0.2, key_lines_y + key_line_gap * 2},
      {key_label(taction::pause) + ": PAUSE", 0.2, key_lines_y + key_line_gap * 3},
      {"ESC: PREVIOUS MENU / QUIT", 0.2, key_lines_y + key_line_gap * 4},
      {"THE GOAL OF THE GAME IS TO CLIMB AS HIGH AS POSSIBLE", 0.25, goal_centre_y - key_line_gap * 3},
      {"KEEP GETTING BANANAS TO REFILL YOUR BANANA BAR", 0.25, goal_centre_y - key_line_gap * 1.5},
      {"TIP: SWINGING WHILE SHORTENING THE ROPE (" + shorten + " KEY) IS A GOOD WAY TO MAKE HIGH JUMPS", 0.15,
       goal_centre_y + key_line_gap * 1},
      {"TIP: THE ABOVE TECHNIQUE DOES NOT WORK IF THE ROPE IS TOO SHORT", 0.15, goal_centre_y + key_line_gap * 2},
      {"TIP: TRY TO USE THE ROPE AS RUBBER BAND (GOING UP AND DOWN)", 0.15, goal_centre_y + key_line_gap * 3},
      {"TIP: YOU CAN STILL SURVIVE IF YOU GO IN WATER IF YOU RECOVER FAST ENOUGH", 0.15,
       goal_centre_y + key_line_gap * 4},
  };
}
}  // namespace

int tapp::main_menu(int selected) {
  reset_color_steps(menu_color_step);
  tmenu menu;
  menu.title = "ZIMBOZAR";
  menu.esc_quits = true;
  const double unit = layout_unit(*this);
  for (int k = 1; k <= 7; ++k) menu.items.push_back({main_items[k - 1], (k + 1) * menu_item_gap * unit});
  return run_menu_frame(*this, menu, selected);
}

int tapp::play_menu(int selected) {
  tmenu menu;
  menu.title = "PLAY";
  const double unit = layout_unit(*this);
  for (int k = 1; k <= 4; ++k) menu.items.push_back({play_items[k - 1], (k + 2) * menu_item_gap * unit});
  return run_menu_frame(*this, menu, selected);
}

void tapp::show_controls() {
  platform& p = plat();
  p.flush_keys();
  const std::vector<tline> lines = control_lines();
  for (;;) {
    p.clear_screen();
    drift_colors(menu_color, menu_color_step);
    const double unit = layout_unit(*this);
    set_row_colour(*this, title_row);
    draw_centred(*this, "CONTROLS", title_y * unit, 0.7);
    set_row_colour(*this, body_row);
    // A long key name shrinks its line rather than running off the screen.
    for (const tline& line : lines) draw_centred_fitted(*this, line.text, line.y * unit, line.scale);
    p.present_paced();
    poll_quit();
    if (screen_left()) return;
  }
}

void tapp::show_credits() {
  platform& p = plat();
  p.flush_keys();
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
    draw_centred(*this, "FOR MORE COOL GAMES VISIT", (600 * w) / 1024, 0.2);
    draw_centred_fitted(*this, upper(address_without_scheme(maker_url())), (650 * w) / 1024, 0.5);
    p.set_scale(1, 1);
    p.present_paced();
    poll_quit();
    if (screen_left()) break;
  }
  p.flush_keys();
}
