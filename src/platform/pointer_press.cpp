#include "platform/pointer_press.h"

#include "platform/platform.h"

tpointer_press::tpointer_press() {
  platform& p = plat();
  was_down_ = p.pointer_button_down();
  x_ = p.mouse_x();
  y_ = p.mouse_y();
}

void tpointer_press::read() {
  platform& p = plat();
  const bool down = p.pointer_button_down();
  const int x = p.mouse_x(), y = p.mouse_y();
  // A controller's A holds the button too, but on these screens it is Enter:
  // while the controller aims, its button is no click and the pointer stays.
  const bool controller = p.controller_aims();
  pressed_ = down && !was_down_ && !controller;
  moved_ = (x != x_ || y != y_) && !controller;
  was_down_ = down;
  x_ = x;
  y_ = y;
}
