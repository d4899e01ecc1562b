/*
 * Picks the bodies that a physics step moves and keeps pinned grab balls in place during it.
 * choose_active_bodies has to run before step_active_bodies, which works on the list left in the
 * world.
 */
#include "game/physics_stages.h"

#include "physics/ball.h"
#include "physics/body.h"
#include "physics/grip.h"
#include "physics/monkey.h"
#include "physics/rope.h"
#include "physics/step.h"
#include "platform/platform.h"

void choose_active_bodies(tworld& world) {
  world.bodies.clear();
  if (world.rope && world.rope->attached != 0) {
    world.bodies.push_back(world.rope);
    world.bodies.push_back(world.rope_grip);
  }
  world.bodies.push_back(world.monkey);
}

void note_button_release(tworld& world) {
  if (!plat().mouse_down()) world.button_released = 1;
}

void hold_grab_balls(tworld& world) {
  for (const auto& ball : world.visible_mainballs) {
    if (ball->pinned != 1) continue;
    ball->vx = 0.0;
    ball->vy = 0.0;
    // The old position is set as well, so no displacement remains between the two.
    ball->x = ball->old_x = ball->anchor_x;
    ball->y = ball->old_y = ball->anchor_y;
  }
}

void step_active_bodies(tworld& world, double gravity) {
  physics_step(world.bodies, world.time_step, gravity, [&world] { hold_grab_balls(world); });
}
