#include "physics/body.h"

#include "platform/numbers.h"

namespace {
// Mass the solvers give a pinned ball: heavy, so links hardly move it.
constexpr double pinned_solve_mass = 99;
// Velocity kept per step when it is taken from the distance moved.
constexpr double velocity_damping = f32(0.995);
}  // namespace

// A body without balls keeps its last centre and mean velocity.
void tbody::update_centre() {
  if (balls.empty()) return;
  double sx = 0, sy = 0;
  for (const auto& b : balls) {
    sx += b->x;
    sy += b->y;
  }
  centre_x = sx / static_cast<double>(balls.size());
  centre_y = sy / static_cast<double>(balls.size());
}

void tbody::update_mean_velocity() {
  if (balls.empty()) return;
  double sx = 0, sy = 0;
  for (const auto& b : balls) {
    sx += b->vx;
    sy += b->vy;
  }
  mean_vx = sx / static_cast<double>(balls.size());
  mean_vy = sy / static_cast<double>(balls.size());
}

void tbody::prepare_masses() {
  for (const auto& b : balls) b->solve_mass = b->pinned != 0 ? pinned_solve_mass : b->mass;
}

void tbody::update_velocities(double dt) {
  for (const auto& b : balls) {
    b->vx = (b->x - b->old_x) / dt * velocity_damping;
    b->vy = (b->y - b->old_y) / dt * velocity_damping;
  }
}

void tbody::save_positions() {
  for (const auto& b : balls) {
    b->old_x = b->x;
    b->old_y = b->y;
  }
}

// Gravity is added per step, not multiplied by dt.
void tbody::integrate(double dt, double gravity) {
  for (const auto& b : balls) {
    b->vy += gravity;
    b->x += b->vx * dt;
    b->y += b->vy * dt;
  }
}

void tbody::hold_pinned() {
  for (const auto& b : balls) {
    if (b->pinned != 1) continue;
    b->vx = 0;
    b->vy = 0;
    b->x = b->old_x = b->anchor_x;
    b->y = b->old_y = b->anchor_y;
  }
}

void tbody::draw(const tview& view) {
  for (const auto& b : balls) b->draw(view);
  for (const auto& l : links) l->draw(view);
}

void tbody::clear_pushes() {
  for (const auto& b : balls) {
    b->push_x = 0;
    b->push_y = 0;
  }
}

void tbody::apply_pushes() {
  for (const auto& b : balls) {
    b->x += b->push_x;
    b->y += b->push_y;
  }
}

// A link or tension with an unfilled end is skipped.
void tbody::solve_links() {
  for (const auto& l : links) {
    if (l->ball_a && l->ball_b) solve_link(*l->ball_a, *l->ball_b, l->rest_length);
  }
}

void tbody::solve_tensions(double dt) {
  for (const auto& t : tensions) t->solve(dt);
}
