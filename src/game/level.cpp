// The world's level: the window of cells around the monkey, the starting rope
// on the first grab ball, and the balls near enough to matter this frame.
#include "game/world.h"
#include "physics/ball.h"
#include "physics/monkey.h"
#include "physics/rope.h"
#include "world/level_window.h"

namespace {

// The starting rope hangs from the first grab ball to a point this far left.
constexpr double start_rope_span = 300;

}  // namespace

void tworld::build_world() {
  fill_level_window(cells, media.img_banana, media.img_mainball);
  const auto& first = cells[0][0]->mainballs.front();
  if (monkey && monkey->balls.size() > monkey_right_hand) rope_hand = monkey->balls[monkey_right_hand];
  hook->state = 0;
  attach_rope(first->x, first->y, first->x - start_rope_span, first->y);
}

void tworld::shift_cells() { follow_level_window(cells, monkey->centre_x, monkey->centre_y); }

void tworld::refresh_nearby() {
  shift_cells();
  monkey->update_centre();
  gather_nearby(cells, monkey->centre_x, monkey->centre_y, water_y,
                {visible_mainballs, near_mainballs, visible_bananas, near_bananas});
}
