/*
 * Turns a frame's key presses into what they do on the highlighted line. The presses are first
 * gathered into a list, then each key is mapped by the kind of line and the results are summed
 * into one tmenu_acts. One kind serves the whole frame, so a caller acts on the line first and
 * moves the highlight with moved_line afterwards.
 */
#include "app/menu_keys.h"

#include "platform/platform.h"

tline_act menu_line_act(tline_kind kind, tkey key) {
  switch (key) {
    case tkey::up: return tline_act::move_up;
    case tkey::down: return tline_act::move_down;
    case tkey::escape: return tline_act::leave;
    case tkey::enter:
    case tkey::space:
      switch (kind) {
        case tline_kind::choice: return tline_act::choose;
        case tline_kind::screen: return tline_act::open;
        case tline_kind::setting: return tline_act::leave;
        case tline_kind::toggle: return tline_act::change;
      }
      return tline_act::none;
    case tkey::left:
      return kind == tline_kind::setting || kind == tline_kind::toggle ? tline_act::less : tline_act::none;
    case tkey::right:
      switch (kind) {
        case tline_kind::choice: return tline_act::none;
        case tline_kind::screen: return tline_act::open;
        case tline_kind::setting:
        case tline_kind::toggle: return tline_act::more;
      }
      return tline_act::none;
    default: return tline_act::none;
  }
}

tmenu_acts menu_acts(tline_kind kind, const std::vector<tkey>& pressed) {
  tmenu_acts acts;
  for (tkey key : pressed) {
    switch (menu_line_act(kind, key)) {
      // Up, Down, Down gives -1 + 1 + 1, a move of one line down; the flags below merely stay set
      // when repeated.
      case tline_act::move_up: acts.move -= 1; break;
      case tline_act::move_down: acts.move += 1; break;
      case tline_act::less: acts.change -= 1; break;
      case tline_act::more: acts.change += 1; break;
      case tline_act::choose: acts.choose = true; break;
      case tline_act::open: acts.open = true; break;
      case tline_act::change: acts.cycles += 1; break;
      case tline_act::leave: acts.leave = true; break;
      case tline_act::none: break;
    }
  }
  return acts;
}

std::vector<tkey> take_menu_presses() {
  platform& p = plat();
  std::vector<tkey> pressed;
  // Asking for the hits takes them, so each key is asked once and its count run down.
  for (tkey key : menu_keys)
    for (int hits = p.key_hits(key); hits > 0; --hits) pressed.push_back(key);
  return pressed;
}

tmenu_acts take_menu_acts(tline_kind kind) { return menu_acts(kind, take_menu_presses()); }

int moved_line(int line, int count, int move) {
  // With no lines the remainder below would divide by zero.
  if (count < 1) return line;
  return ((line - 1 + move) % count + count) % count + 1;
}
