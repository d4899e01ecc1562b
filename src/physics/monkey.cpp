#include "physics/monkey.h"

#include "physics/sparks_fx.h"

namespace {
// The link drawn a second time so that it lies on top of the others.
constexpr std::size_t top_link = 7;
// The ball that the swing pushes and the one the face turns away from.
constexpr std::size_t swing_ball = 1;
constexpr std::size_t neck_ball = 1;
// Drops sprayed by a ball coming out of the water.
constexpr int splash_drops = 2;
}  // namespace

void tmonkey::draw(const tview& view) {
  platform& p = plat();
  p.set_colour(monkey_red, monkey_green, monkey_blue);
  for (std::size_t i = 1; i < balls.size(); ++i) balls[i]->draw(view);
  for (const auto& l : links) l->draw(view);
  if (links.size() > top_link) links[top_link]->draw(view);
  p.set_colour(255, 255, 255);
  if (balls.size() > neck_ball) balls[0]->draw_facing(view, *balls[neck_ball]);
}

void tmonkey::splash_check(double water_y, const image_ref& image, tlist<tspark>& particles) {
  for (const auto& b : balls) {
    if (b->in_water != 0 && b->y < water_y) {
      spark_burst(b->x, b->y, b->vx / 2, b->vy / 2, splash_drops, image, particles, 1, nullptr, nullptr);
      b->in_water = 0;
    }
    if (b->y >= water_y) b->in_water = 1;
  }
}

void tmonkey::swing() {
  if (balls.size() <= swing_ball) return;
  platform& p = plat();
  tball& b = *balls[swing_ball];
  if (p.key_down(tkey::left) || p.key_down(tkey::a)) b.vx -= swing_force;
  if (p.key_down(tkey::right) || p.key_down(tkey::d)) b.vx += swing_force;
}
