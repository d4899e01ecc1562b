#pragma once
// One rule for the keys of every menu-like screen (the menus, OPTIONS,
// ASSIST, the player's keys, the score tables): Up and Down move the
// highlight, Left and Right change the highlighted line's value, Esc goes
// back, and Enter and Space are one key, which does what the highlighted
// line offers: chooses it, opens the screen it names, or changes it. A
// screen acts on the line highlighted at the start of the frame, then moves
// the highlight.
#include <vector>

#include "platform/keys.h"

// What a line offers.
enum class tline_kind {
  choice,   // a menu item, an entry, DEFAULT KEYS: chosen
  screen,   // opens a screen of its own (ASSIST, CONTROLS, a key to choose); Right opens it too
  setting,  // an OPTIONS value, changed with Left and Right; choosing leaves the screen, keeping it
  toggle,   // an ASSIST line: choosing changes it, as Right does
};

// What one key does on a line.
enum class tline_act { none, move_up, move_down, less, more, choose, open, change, leave };

tline_act menu_line_act(tline_kind kind, tkey key);

// The menu keys, in the order a frame's presses are taken.
inline constexpr tkey menu_keys[] = {tkey::enter, tkey::space, tkey::escape, tkey::left,
                                     tkey::right, tkey::up,    tkey::down};

// What a frame's presses add up to on a line.
struct tmenu_acts {
  int move = 0;    // -1 up, 1 down, 0 both or neither
  int change = 0;  // -1 less, 1 more
  bool choose = false, open = false, leave = false;
  bool cycle = false;  // a toggle's next value, round to the first after the last
};
tmenu_acts menu_acts(tline_kind kind, const std::vector<tkey>& pressed);

// The menu keys pressed in this frame (each press taken), and what they do.
tmenu_acts take_menu_acts(tline_kind kind);
