/*
 * Turns the presses of a frame into what the highlighted line should do. take_menu_acts collects
 * the pressed keys from the platform, menu_acts adds them up, and menu_line_act gives the meaning
 * of one key on one kind of line. Only the first reads the keyboard; the other two depend on their
 * arguments alone.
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

// The flags are independent, so Enter and Esc in one frame can set both choose and leave; the
// caller decides which comes first.
tmenu_acts menu_acts(tline_kind kind, const std::vector<tkey>& pressed) {
  tmenu_acts acts;
  for (tkey key : pressed) {
    switch (menu_line_act(kind, key)) {
      case tline_act::move_up: acts.move -= 1; break;
      case tline_act::move_down: acts.move += 1; break;
      case tline_act::less: acts.change -= 1; break;
      case tline_act::more: acts.change += 1; break;
      case tline_act::choose: acts.choose = true; break;
      case tline_act::open: acts.open = true; break;
      case tline_act::change: acts.cycle = true; break;
      case tline_act::leave: acts.leave = true; break;
      case tline_act::none: break;
    }
  }
  // Up and Down in the same frame cancel out, and so do Left and Right.
  acts.move = acts.move < 0 ? -1 : (acts.move > 0 ? 1 : 0);
  // Unlike move, change is not clamped: it stays within -1 to 1 as long as a key is listed once,
  // as take_menu_acts does.
  return acts;
}

tmenu_acts take_menu_acts(tline_kind kind) {
  platform& p = plat();
  std::vector<tkey> pressed;
  // Several hits of one key in a frame count as one.
  for (tkey key : menu_keys)
    if (p.key_hits(key) > 0) pressed.push_back(key);
  return menu_acts(kind, pressed);
}
