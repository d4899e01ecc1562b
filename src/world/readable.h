#pragma once
// READABLE TEXT and the options beside it: how the screens are drawn, never
// how the game plays, so none of them is an assist (a game played with any
// of them still enters the tables, its replay and its state are the same).
// READABLE TEXT keeps the drifting colours readable against what is behind
// them, LINE MARKER puts "> " and " <" beside the menus' chosen line so that
// it is told by more than its colour, SEE-THROUGH WATER shows the monkey
// through the water, and SHOW HEIGHT shows the height reached so far and the
// best of the game's table in a top corner. All off by default.

struct treadable {
  bool text = false;
  bool line_marker = false;
  bool see_through_water = false;
  bool show_height = false;

  bool operator==(const treadable&) const = default;
};
