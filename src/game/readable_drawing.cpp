// SEE-THROUGH WATER and SHOW HEIGHT in the play frame.
#include "game/readable_drawing.h"

#include <string>

#include "game/corner_note.h"
#include "game/world.h"
#include "physics/monkey.h"
#include "physics/rope.h"
#include "platform/platform.h"

namespace {
// The monkey over the water: solid enough to follow, light enough that the
// water still reads as water around it.
constexpr double through_water_fade = 0.6;
}  // namespace

void draw_monkey_through_water(tworld& w) {
  if (!w.readable.see_through_water || !w.monkey) return;
  bool under = false;
  for (const auto& b : w.monkey->balls) under = under || b->y + b->radius > w.water_y;
  if (!under) return;
  platform& p = plat();
  const tview view = w.view();
  p.set_fade(through_water_fade);
  if (w.rope && w.rope->attached != 0) {
    w.rope->draw(view);
    if (w.rope_grip) w.rope_grip->draw(view);
  }
  w.monkey->draw(view);
  p.set_fade(1);
  p.set_colour(255, 255, 255);
}

void draw_height_note(const tworld& w) {
  if (!w.readable.show_height) return;
  int row = w.ghost ? 1 : 0;  // the ghost's readout keeps the top line
  draw_corner_note(w, "HEIGHT " + std::to_string(w.best_height) + " FT", tcorner::right, row++);
  if (w.table_best) draw_corner_note(w, "BEST " + std::to_string(*w.table_best) + " FT", tcorner::right, row);
}
