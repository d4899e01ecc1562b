// The CONTROLS screen, reached from OPTIONS: a key for each action (swing
// left and right, shorten and lengthen the rope, pause), chosen by pressing
// it, and DEFAULT KEYS; kept in controls.txt. The menu keys stay as they are
// and cannot be chosen, so the menus always answer. A click or a tap on a
// line does what Enter does there; a key is still chosen on a keyboard, and
// the target in the bottom-right corner leaves the screen, or the choice.
#include <string>
#include <vector>

#include "app/app.h"
#include "app/colours.h"
#include "app/controls_file.h"
#include "app/corner_targets.h"
#include "app/menu_frame.h"
#include "app/menu_pointer.h"
#include "app/menu_keys.h"
#include "app/menu_text.h"
#include "game/key_label.h"
#include "platform/platform.h"
#include "platform/quit.h"

namespace {
// Laid out as OPTIONS is: item k stands at (200 + 60 k) layout units.
constexpr double title_y = 30;
constexpr double items_top = 200;
constexpr double items_gap = 60;
constexpr double items_scale = 0.3;
constexpr double note_y = 640;
constexpr double note_gap = 40;
constexpr double note_scale = 0.15;
constexpr int item_count = static_cast<int>(action_count) + 1;
constexpr int item_defaults = item_count;

taction action_of_item(int item) { return static_cast<taction>(item - 1); }

// What the screen is doing: moving between the items, or waiting for the
// key to give the highlighted action.
enum class tchoosing { no, yes, refused };

// The keys that keep their meaning: pressed while a key is chosen, they are
// refused (Esc keeps the old key).
bool menu_key_pressed() {
  platform& p = plat();
  bool pressed = false;
  for (tkey key : {tkey::up, tkey::down, tkey::left, tkey::right, tkey::enter, tkey::space, tkey::t})
    pressed = p.key_hits(key) > 0 || pressed;
  return pressed;
}
}  // namespace

void tapp::show_key_options() {
  platform& p = plat();
  int selected = 1;
  tchoosing choosing = tchoosing::no;
  std::vector<double> tops;
  for (int k = 1; k <= item_count; ++k) tops.push_back((items_top + items_gap * k) * layout_unit(*this));
  tmenu_pointer pointer(tops, p.text_height("DEFAULT KEYS") * items_scale * layout_unit(*this));
  tcorner_targets corners;
  p.flush_keys();
  for (;;) {
    drift_colors(menu_color, menu_color_step);
    p.clear_screen();
    const double unit = layout_unit(*this);
    set_row_colour(*this, title_row);
    draw_centred(*this, "CHOOSE YOUR KEYS", title_y * unit, menu_title_scale);
    for (int k = 1; k <= item_count; ++k) {
      std::string text = "DEFAULT KEYS";
      if (k != item_defaults) {
        const bool waiting = choosing != tchoosing::no && k == selected;
        text = std::string(action_name(action_of_item(k))) + "= " +
               (waiting ? std::string("PRESS A KEY") : key_label(action_of_item(k)));
      }
      draw_menu_line(*this, text, (items_top + items_gap * k) * unit, items_scale, k == selected, tline_fit::fitted);
    }
    set_grey(*this);
    switch (choosing) {
      case tchoosing::no:
        draw_centred(*this, "ENTER: CHOOSE A NEW KEY    ESC: BACK", note_y * unit, note_scale);
        draw_centred(*this, "THE ARROW KEYS ALSO SWING AND WORK THE ROPE", (note_y + note_gap) * unit, note_scale);
        break;
      case tchoosing::yes:
        draw_centred(*this, "PRESS THE NEW KEY, OR ESC TO KEEP THE OLD ONE", note_y * unit, note_scale);
        draw_centred(*this, "A NEW KEY NEEDS A KEYBOARD: WITHOUT ONE, " + p.pointer_press_word() + " CANCEL",
                     (note_y + note_gap) * unit, note_scale);
        break;
      case tchoosing::refused:
        draw_centred(*this, "THAT KEY IS KEPT FOR THE MENUS: PRESS ANOTHER ONE", note_y * unit, note_scale);
        draw_centred(*this, "OR ESC TO KEEP THE OLD ONE", (note_y + note_gap) * unit, note_scale);
        break;
    }
    corners.draw(*this, choosing == tchoosing::no ? "BACK" : "CANCEL");
    p.present_paced();
    poll_quit();
    pointer.read();
    const bool tapped_back = corners.read(*this) == tcorner::escape;

    if (choosing != tchoosing::no) {
      // The key comes before Esc: a key pressed with it is still the choice.
      const tkey_place place = p.bindable_press();
      if (place != key_place::none) {
        tkey_bindings bindings = p.key_bindings();
        bindings.bind(action_of_item(selected), place);
        p.set_key_bindings(bindings);
        choosing = tchoosing::no;
      } else if (p.key_hits(tkey::escape) > 0 || tapped_back) {
        choosing = tchoosing::no;
      } else if (menu_key_pressed()) {
        choosing = tchoosing::refused;
      }
      continue;
    }

    // Enter, Space or Right act on the item highlighted at the start of the
    // frame; Up and Down move the highlight after that.
    if (p.key_hits(tkey::escape) > 0 || tapped_back) break;
    selected = pointer.highlight(selected);
    const bool chosen = p.key_hits(tkey::enter) > 0 || p.key_hits(tkey::space) > 0 || pointer.clicked_line() > 0;
    const bool right = p.key_hits(tkey::right) > 0;
    if (selected == item_defaults && chosen) p.set_key_bindings(tkey_bindings{});
    if (selected != item_defaults && (chosen || right)) {
      choosing = tchoosing::yes;
      continue;
    }
    selected = moved_line(selected, item_count, p.key_hits(tkey::down) - p.key_hits(tkey::up));
  }
  write_controls(p.folders().user_file(controls_file_path), p.key_bindings());
  p.flush_keys();
}
