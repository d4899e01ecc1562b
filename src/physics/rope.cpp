/*
 * Lays out a hanging chain of balls and links between two points and draws it in a single grey.
 * Building again discards the earlier chain first, so one object can be laid out repeatedly.
 */
#include "physics/rope.h"

#include <cmath>

#include "platform/numbers.h"

namespace {
constexpr double rope_ball_mass = f32(0.3);
constexpr int rope_grey = 160;
}  // namespace

void trope::draw(const tview& view) {
  plat().set_colour(rope_grey, rope_grey, rope_grey);
  tbody::draw(view);
}

// A rope of one ball has no links; a count below 1 leaves the rope empty
// (spacing by count - 1 needs at least two balls).
void trope::build(double x1, double y1, double x2, double y2, double thickness, int count, const image_ref& ball_image,
                  const image_ref& link_image) {
  balls.clear();
  links.clear();
  if (count < 1) return;
  // Three balls from x 0 to 100 give 2 gaps and land at 0, 50 and 100. A single ball uses 1.0,
  // since 0 / 0 would make its position not a number.
  double gaps = count > 1 ? static_cast<double>(count - 1) : 1.0;
  for (int i = 0; i < count; ++i) {
    auto b = std::make_shared<tball>();
    b->id = i;
    b->mass = rope_ball_mass;
    b->x = x1 + i * (x2 - x1) / gaps;
    b->y = y1 + i * (y2 - y1) / gaps;
    b->radius = thickness;
    b->old_x = b->anchor_x = b->x;
    b->old_y = b->anchor_y = b->y;
    b->image = ball_image;
    balls.push_back(b);
  }
  // Needs the early return above: with no balls there is no element 0.
  balls[0]->pinned = 1;
  double rest = std::sqrt((x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2)) / gaps;
  for (int i = 0; i + 1 < count; ++i) {
    auto l = std::make_shared<tlink>();
    l->ball_a = balls[i];
    l->ball_b = balls[i + 1];
    l->thickness = thickness;
    l->rest_length = rest;
    l->image = link_image;
    links.push_back(l);
  }
}
