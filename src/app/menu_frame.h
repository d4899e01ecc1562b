#pragma once
// The common frame of the menus (main menu, play menu, score chooser): a title,
// a column of items with one highlighted, Up and Down to move the highlight
// with wrap-around, Enter or Space to choose.
#include <string>
#include <vector>

class tapp;

// Result of a sub-menu left with Esc.
constexpr int menu_escaped = -100;

// Scales of every menu, as factors of W / 1024.
constexpr double menu_title_scale = 0.7;
constexpr double menu_item_scale = 0.6;

struct tmenu_item {
  std::string text;
  double y = 0;  // top edge, pixels
};

struct tmenu {
  std::string title;
  std::vector<tmenu_item> items;
  // The main menu answers Esc with the quit question; the sub-menus return
  // menu_escaped.
  bool esc_quits = false;
  // ONLINE's line of what becomes of the runs under the items (the
  // difficulty menu, which every game comes back to).
  bool shows_outbox = false;
};

// Runs the menu until a choice; returns the chosen item (1-based) or
// menu_escaped. The highlight starts on the selected item.
int run_menu_frame(tapp& app, const tmenu& menu, int selected);
