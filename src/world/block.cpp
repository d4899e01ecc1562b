// Filling a level cell: a 6 x 6 grid of sub-cells, each with one grab ball
// and one banana at random places.
#include "world/block.h"

#include <limits>

#include "physics/ball.h"

namespace {

constexpr int subcells_per_side = 6;
// Grab balls: radius drawn from 40 to 70 inclusive; heavy, so the monkey
// hardly moves them before they are put back on their anchors.
constexpr int grab_radius_least = 40;
constexpr int grab_radius_most = 70;
constexpr double grab_mass = 99;
constexpr double banana_mass = 1.0;
// A banana keeps at least 50 units from its sub-cell's grab ball.
constexpr double banana_clearance_squared = 50.0 * 50.0;
// Redraws allowed for one banana. A cell of the game's size always has room
// (the chance of needing more is nil); the bound only keeps a degenerate
// rectangle from hanging the game.
constexpr int banana_draw_limit = 100000;

// A bound of a random draw, truncated towards zero (and kept inside the
// integer range however far the level reaches).
int draw_bound(double v) {
  constexpr double least = std::numeric_limits<int>::min();
  constexpr double most = std::numeric_limits<int>::max();
  if (v < least) v = least;
  if (v > most) v = most;
  return static_cast<int>(v);
}

int draw_between(double lo, double hi) { return plat().rng().rand(draw_bound(lo), draw_bound(hi)); }

void pin_at(tball& ball, double x, double y) {
  ball.x = ball.old_x = ball.anchor_x = x;
  ball.y = ball.old_y = ball.anchor_y = y;
  ball.pinned = 1;
}

}  // namespace

void tblock::fill(double left_, double top_, double right_, double bottom_) {
  mainballs.clear();
  bananas.clear();
  left = left_;
  top = top_;
  right = right_;
  bottom = bottom_;
  width = right - left;
  height = bottom - top;
  const double w = width / subcells_per_side;
  const double h = height / subcells_per_side;
  for (int i = 0; i < subcells_per_side; ++i) {
    // Odd columns sit half a sub-cell lower, so the grab balls are staggered.
    const double odd = (i % 2 == 1) ? 1.0 : 0.0;
    for (int j = 0; j < subcells_per_side; ++j) {
      auto grab = std::make_shared<tmainball>();
      const double gx = draw_between(left + w * i, left + w * (i + 1));
      const double gy = draw_between(top + h * (j + 0.5 * odd), top + h * (j + 1 + 0.5 * odd));
      pin_at(*grab, gx, gy);
      grab->solve_mass = grab_mass;
      grab->mass = grab_mass;
      grab->radius = plat().rng().rand(grab_radius_least, grab_radius_most);
      grab->image = mainball_image;
      mainballs.push_back(grab);

      auto banana = std::make_shared<tbanana>();
      double bx = 0, by = 0;
      for (int tries = 0; tries < banana_draw_limit; ++tries) {
        bx = draw_between(left + w * i, left + w * (i + 1));
        by = draw_between(top + h * j, top + h * (j + 1));
        const double dx = bx - gx, dy = by - gy;
        if (dx * dx + dy * dy >= banana_clearance_squared) break;
      }
      pin_at(*banana, bx, by);
      banana->name = "banana";
      banana->mass = banana_mass;
      banana->radius = banana_radius;
      banana->state = 2;
      banana->image = banana_image;
      bananas.push_back(banana);
    }
  }
}

void tblock::copy_from(const tblock& other) {
  if (&other == this) return;
  left = other.left;
  top = other.top;
  right = other.right;
  bottom = other.bottom;
  width = other.width;
  height = other.height;
  mainballs.assign(other.mainballs.begin(), other.mainballs.end());
  bananas.assign(other.bananas.begin(), other.bananas.end());
}
