#pragma once
// The pointer on every menu-like screen, beside the menu keys (menu_keys.h):
// the line under the pointer is highlighted when the pointer moves there, and
// a click or a tap on a line does what Enter does there, or on a setting
// what Left (left half) or Right (right half) does. A click on no line does
// what the screen says (mostly Esc). A line is the band of the screen's width
// around its text, reaching half way to its neighbours, so a finger finds it.
#include <vector>

#include "app/menu_keys.h"
#include "platform/pointer_press.h"

// What a click on a line offers: the act its Enter or its Right and Left do.
tline_act pointer_line_act(tline_kind kind, bool right_half);

class tmenu_pointer {
 public:
  // lines: the tops of the screen's lines, top to bottom, in canvas pixels;
  // line_height: the height of one line's text, pixels.
  tmenu_pointer(std::vector<double> lines, double line_height);
  // Once a frame, after the present: reads the pointer.
  void read();
  // The line (from 1) under the pointer, 0 when it is over none.
  int over() const;
  // The line the pointer moved onto in this frame, else 0: the highlight's.
  int moved_to() const { return press_.moved() ? over() : 0; }
  // A click on a line in this frame: that line (from 1), else 0.
  int clicked_line() const { return press_.pressed() ? over() : 0; }
  // A click in this frame on no line.
  bool clicked_elsewhere() const { return press_.pressed() && over() == 0; }
  // Whether the click stands in the right half of the screen.
  bool right_half(int screen_width) const { return press_.x() * 2 >= screen_width; }
  // The highlighted line after this frame's pointer: the line clicked, else
  // the line the pointer moved onto, else selected.
  int highlight(int selected) const;
  // The act of this frame's click on a line of that kind (the highlighted
  // one, after highlight()) added to the menu keys' own.
  void add_acts(tmenu_acts& acts, tline_kind kind, int screen_width) const;

 private:
  std::vector<double> lines_;
  double line_height_;
  tpointer_press press_;
};
