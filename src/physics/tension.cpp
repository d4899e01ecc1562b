#include "physics/tension.h"

#include <algorithm>
#include <cmath>

#include "platform/degrees.h"
#include "platform/numbers.h"

namespace {
// Smallest squared segment length the joint divides by.
constexpr double shortest_segment = f32(0.00001);
// The strength is bounded by 0.7 x squared length x lightest mass, so a short
// or light joint cannot overshoot.
constexpr double strength_bound = f32(0.7);
// Degrees of error per unit of turning.
constexpr double error_divisor = 400;
// Beyond this the wrap loops would take too long (or never end, for an
// infinite angle); such angles are reduced with fmod first.
constexpr double direct_wrap_limit = 360.0 * 1000;

double reduce_far_angle(double a) {
  if (!std::isfinite(a)) return 0.0;
  if (std::fabs(a) > direct_wrap_limit) a = std::fmod(a, 360.0);
  return a;
}
}  // namespace

double wrap_360(double a) {
  a = reduce_far_angle(a);
  while (a >= 360) a -= 360;
  while (a < 0) a += 360;
  return a;
}

double wrap_180(double a) {
  a = reduce_far_angle(a);
  while (a > 180) a -= 360;
  while (a < -180) a += 360;
  return a;
}

void ttension::solve(double dt) {
  if (!ball_a || !ball_b || !ball_c) return;
  tball& a = *ball_a;
  tball& b = *ball_b;
  tball& c = *ball_c;
  if (!(stiffness > 1.0)) return;
  if (a.pinned == 1 && b.pinned == 1 && c.pinned == 1) return;
  if (!(a.solve_mass > 0) || !(b.solve_mass > 0) || !(c.solve_mass > 0)) return;

  double dx1 = b.x - a.x, dy1 = b.y - a.y;
  double dx2 = c.x - b.x, dy2 = c.y - b.y;
  double ang1 = atan2_deg(dy1, -dx1);
  double ang2 = atan2_deg(dy2, -dx2);
  double bend = wrap_360(ang1 - ang2 + 180);
  double err = wrap_180(bend - angle);

  double l1 = dx1 * dx1 + dy1 * dy1;
  double l2 = dx2 * dx2 + dy2 * dy2;
  if (std::fabs(l1) < shortest_segment) l1 = shortest_segment;
  if (std::fabs(l2) < shortest_segment) l2 = shortest_segment;

  double m = std::min({a.solve_mass, b.solve_mass, c.solve_mass});
  double k = std::min({strength_bound * l1 * m, strength_bound * l2 * m, stiffness});
  double t = (err / error_divisor) * k * dt;

  // Turn a-b and b-c about b in opposite senses, each by 1 / its squared
  // length, so short segments turn faster.
  double ux = dy1 / l1, uy = -dx1 / l1;
  double wx = dy2 / l2, wy = -dx2 / l2;
  a.push_x += t * ux / a.solve_mass;
  a.push_y += t * uy / a.solve_mass;
  b.push_x += (-t * ux - t * wx) / b.solve_mass;
  b.push_y += (-t * uy - t * wy) / b.solve_mass;
  c.push_x += t * wx / c.solve_mass;
  c.push_y += t * wy / c.solve_mass;
}
