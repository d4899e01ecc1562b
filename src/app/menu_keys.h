#pragma once
// One rule for the keys of every menu-like screen (the menus, OPTIONS,
// ASSIST, the player's keys, the score tables): Up and Down move the
// highlight, Left and Right change the highlighted line's value, Esc goes
// back, and Enter and Space are one key, which does what the highlighted
// line offers: chooses it, opens the screen it names, or changes it. A
// screen acts on the line highlighted at the start of the frame, then moves
// the highlight. Every press counts, also two of one key within one frame
// (quick fingers): three quick Downs move three lines.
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
  int move = 0;    // lines down (less than 0: up); an Up and a Down cancel out
  int change = 0;  // steps more (less than 0: less); a Left and a Right cancel out
  bool choose = false, open = false, leave = false;
  int cycles = 0;  // a toggle's next value so many times, round to the first after the last
};
// pressed: the frame's presses in menu_keys order, a key once for each press.
tmenu_acts menu_acts(tline_kind kind, const std::vector<tkey>& pressed);

// The menu keys pressed in this frame, a key as often as it was pressed
// (each press taken).
std::vector<tkey> take_menu_presses();
// The menu keys pressed in this frame, and what they do.
tmenu_acts take_menu_acts(tline_kind kind);

// The line (from 1, of count) that moving by move lines from line reaches,
// round from the last to the first and back.
int moved_line(int line, int count, int move);
