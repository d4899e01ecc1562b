#include "physics/collision.h"

#include <algorithm>
#include <cmath>

#include "physics/sparks_fx.h"
#include "platform/numbers.h"
#include "platform/volume.h"

namespace {
constexpr double eps = contact_epsilon;
// Restitution: the closing speed along the contact normal comes back x 0.76.
constexpr double restitution = f32(0.88);
// Balls are pushed this much beyond touching, so they do not touch again at once.
constexpr double contact_gap = f32(0.1);
// Share of the sliding velocity along a link that friction takes per contact.
constexpr double link_friction = f32(0.1);
// A bump with j squared above this is hard enough for sparks and the sound.
constexpr double hard_bump = 100;
constexpr int bump_sparks = 5;
// Sparks take a quarter of the bumping ball's velocity.
constexpr double bump_spark_velocity = 4;
// Volume factors of the block sound.
constexpr double block_volume = f32(0.4);
constexpr double effects_volume = f32(0.7);
// The separation loop of a ball and a link stops after this many moves even
// if rounding keeps them a hair inside contact.
constexpr int max_separation_moves = 100;

double guarded(double v) { return std::fabs(v) < eps ? eps : v; }

double length(double x, double y) { return std::sqrt(x * x + y * y); }

// Closing speed of two points: the length of the velocity difference, or 0
// when they are moving apart.
double approach_speed(double rvx, double rvy, double dx, double dy) {
  if (rvx * dx + rvy * dy > 0) return 0;
  return std::sqrt(rvx * rvx + rvy * rvy);
}

// Closing speed of a ball and a link: the larger of the ends' approach.
double link_approach(const tball& p, const tball& a, const tball& b) {
  double along_a = approach_speed(a.vx - p.vx, a.vy - p.vy, a.x - p.x, a.y - p.y);
  double along_b = approach_speed(b.vx - p.vx, b.vy - p.vy, b.x - p.x, b.y - p.y);
  return std::max(along_a, along_b);
}

// Strictly between the perpendiculars to the link through its two ends.
bool inside_span(const tball& p, const tball& a, const tball& b) {
  double dx = guarded(b.x - a.x);
  double dy = guarded(b.y - a.y);
  double n = -dx / dy;  // slope of the perpendicular
  bool beyond_a = (p.y - a.y) > n * (p.x - a.x);
  bool beyond_b = (p.y - b.y) < n * (p.x - b.x);
  bool before_a = (p.y - a.y) < n * (p.x - a.x);
  bool before_b = (p.y - b.y) > n * (p.x - b.x);
  return (beyond_a && beyond_b) || (before_a && before_b);
}

double link_distance(const tball& p, const tball& a, const tball& b) {
  return distance_to_line({p.x, p.y}, {a.x, a.y}, {b.x, b.y});
}

void bump_effects(const tball& a, const tball& b, double dx, double dy, double d, const teffects& fx) {
  if (fx.sparks) {
    spark_burst(a.x + dx / d * a.radius, a.y + dy / d * a.radius, b.vx / bump_spark_velocity,
                b.vy / bump_spark_velocity, bump_sparks, fx.spark_image, *fx.sparks, 0, fx.spark_colour,
                fx.spark_colour_step);
  }
  bool quiet_time_over = !fx.block_sound_cooldown || *fx.block_sound_cooldown < 1;
  if (fx.sound_volume > 0 && quiet_time_over) {
    play_sound(fx.block_sound, volume_of_tenths(fx.sound_volume) * block_volume * effects_volume);
    if (fx.block_sound_cooldown) *fx.block_sound_cooldown = block_sound_pause;
  }
}
}  // namespace

bool balls_touch(const tball& a, const tball& b) {
  double dx = b.x - a.x, dy = b.y - a.y;
  double d = std::sqrt(dx * dx + dy * dy);
  double approach = approach_speed(b.vx - a.vx, b.vy - a.vy, dx, dy);
  double reach = std::max(a.radius + b.radius, approach);
  return d < reach;
}

bool ball_touches_link(const tball& ball, const tlink& link) {
  if (!link.ball_a || !link.ball_b) return false;
  const tball& a = *link.ball_a;
  const tball& b = *link.ball_b;
  // The span test is the cheap one, and most balls fail it.
  if (!inside_span(ball, a, b)) return false;
  double approach = link_approach(ball, a, b);
  return link_distance(ball, a, b) < std::max(ball.radius + link.thickness, approach);
}

bool touches_body(const tball& ball, const tbody& body) {
  for (const auto& b : body.balls) {
    if (balls_touch(ball, *b)) return true;
  }
  for (const auto& l : body.links) {
    if (ball_touches_link(ball, *l)) return true;
  }
  return false;
}

bool collide_balls(tball& a, tball& b, const teffects& effects) {
  double dx = b.x - a.x, dy = b.y - a.y;
  double d = std::sqrt(dx * dx + dy * dy);
  double rvx = b.vx - a.vx, rvy = b.vy - a.vy;
  double approach = approach_speed(rvx, rvy, dx, dy);
  double reach = std::max(a.radius + b.radius, approach);
  if (!(d < reach)) return false;
  double ma = a.solve_mass, mb = b.solve_mass;
  if (!(ma > 0) || !(mb > 0)) return true;  // masses not prepared: no response

  d = guarded(d);
  dx = guarded(dx);
  dy = guarded(dy);
  double s = guarded(dy / dx);
  // j is minus the relative velocity along the line of centres (1, s).
  double jx = -(rvy + rvx / s) / (s + 1 / s);
  double jy = jx * s;

  if (jx * jx + jy * jy > hard_bump) bump_effects(a, b, dx, dy, d, effects);

  double m = ma + mb;
  double k = reach + contact_gap - d;
  b.x += k * dx / d * ma / m;
  b.y += k * dy / d * ma / m;
  a.x -= k * dx / d * mb / m;
  a.y -= k * dy / d * mb / m;

  b.vx += jx * restitution * 2 * ma / m;
  b.vy += jy * restitution * 2 * ma / m;
  a.vx -= jx * restitution * 2 * mb / m;
  a.vy -= jy * restitution * 2 * mb / m;
  return true;
}

bool collide_ball_link(tball& p, tlink& link) {
  if (!ball_touches_link(p, link)) return false;
  tball& a = *link.ball_a;
  tball& b = *link.ball_b;
  double ma = a.solve_mass, mb = b.solve_mass, mp = p.solve_mass;
  if (!(ma > 0) || !(mb > 0) || !(mp > 0)) return true;  // masses not prepared: no response

  double approach = link_approach(p, a, b);
  double dx = guarded(b.x - a.x);
  double dy = guarded(b.y - a.y);
  double s = dy / dx;
  tpoint f = project_on_line({p.x, p.y}, {a.x, a.y}, {b.x, b.y});
  double da = length(f.x - a.x, f.y - a.y);
  double db = length(f.x - b.x, f.y - b.y);
  double dp = length(f.x - p.x, f.y - p.y);

  // Lever weights: the end nearer the contact point takes the larger share.
  double wa = da * ma, wb = db * mb;
  double w = wa + wb;
  double share_a = 0.5, share_b = 0.5;  // of A's and B's move
  if (w > 0) {
    share_a = wb / w;
    share_b = wa / w;
  }

  // Velocity of the link at the contact point.
  double vfx = (a.vx + b.vx) / 2, vfy = (a.vy + b.vy) / 2;
  if (da + db > 0) {
    vfx = (a.vx * da + b.vx * db) / (da + db);
    vfy = (a.vy * da + b.vy * db) / (da + db);
  }

  // j: the part of vF - P.v across the link.
  double jx = (s * (vfx - p.vx) - (vfy - p.vy)) / (s + 1 / s);
  double jy = (-1 / s) * jx;
  if (p.frictionless == 0) {
    tpoint slide = project_on_line({p.vx - vfx, p.vy - vfy}, {0, 0}, {dx, dy});
    jx -= link_friction * slide.x;
    jy -= link_friction * slide.y;
  }

  double ml = 2 * std::min(ma, mb);  // the link's effective mass
  double q = ml + mp;
  p.vx += jx * 2 * ml / q * restitution;
  p.vy += jy * 2 * ml / q * restitution;
  a.vx -= jx * share_a * 2 * mp / q * restitution;
  a.vy -= jy * share_a * 2 * mp / q * restitution;
  b.vx -= jx * share_b * 2 * mp / q * restitution;
  b.vy -= jy * share_b * 2 * mp / q * restitution;

  // Half the move that would put P at distance reach from F. A ball on the
  // line (closer than rounding can tell a direction) goes along the link's
  // normal, on the side where its centre lies.
  double reach = std::max(p.radius + link.thickness + contact_gap, approach);
  double ex, ey;
  if (dp > eps) {
    ex = (f.x + reach * (p.x - f.x) / dp - p.x) / 2;
    ey = (f.y + reach * (p.y - f.y) / dp - p.y) / 2;
  } else {
    double len = length(dx, dy);
    double nx = -dy / len, ny = dx / len;
    if ((p.x - f.x) * nx + (p.y - f.y) * ny < 0) {
      nx = -nx;
      ny = -ny;
    }
    ex = (f.x + reach * nx - p.x) / 2;
    ey = (f.y + reach * ny - p.y) / 2;
  }

  double clear = std::max(p.radius + link.thickness, approach);
  for (int move = 0; move < max_separation_moves; ++move) {
    a.x -= ex * share_a * 2 * mp / q;
    a.y -= ey * share_a * 2 * mp / q;
    b.x -= ex * share_b * 2 * mp / q;
    b.y -= ey * share_b * 2 * mp / q;
    p.x += ex * 2 * ml / q;
    p.y += ey * 2 * ml / q;
    if (link_distance(p, a, b) > clear || !inside_span(p, a, b)) break;
  }
  return true;
}

bool collide_ball_body(tball& ball, tbody& body, const teffects& effects) {
  bool touched = false;
  for (const auto& b : body.balls) touched = collide_balls(ball, *b, effects) || touched;
  for (const auto& l : body.links) touched = collide_ball_link(ball, *l) || touched;
  return touched;
}
