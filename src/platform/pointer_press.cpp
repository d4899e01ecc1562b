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
  pressed_ = down && !was_down_;
  moved_ = x != x_ || y != y_;
  was_down_ = down;
  x_ = x;
  y_ = y;
}
