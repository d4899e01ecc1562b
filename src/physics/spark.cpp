/*
 * Draws a ball in water blue or its own truncated colour, then restores full alpha for later
 * drawings.
 */
#include "physics/ball.h"

void tspark::draw(const tview& view) {
  platform& p = plat();
  if (water != 0) {
    p.set_colour(0, 0, 255);
  } else {
    p.set_colour(static_cast<int>(colour[0]), static_cast<int>(colour[1]), static_cast<int>(colour[2]));
  }
  p.set_alpha(alpha);
  tball::draw(view);
  p.set_alpha(1);
}
