#include "physics/ball.h"
#include "platform/numbers.h"

namespace {
constexpr double banana_scale_x = f32(0.02);  // radius / 50
constexpr double banana_scale_y = f32(0.01);  // doubled below
// An eaten banana grows to 1 + 4 = five times its size as it fades.
constexpr double eaten_growth = 4;
}  // namespace

void tbanana::draw(const tview& view) {
  platform& p = plat();
  p.set_colour(255, 255, 255);
  to_screen(view);
  double sx = screen_radius * banana_scale_x;
  double sy = screen_radius * banana_scale_y * 2;
  if (state == 1 && fade_frames != 0) {
    double faded = static_cast<double>(fade_frames - fade_left) / fade_frames;
    double grow = 1 + faded * eaten_growth;
    sx *= grow;
    sy *= grow;
    p.set_alpha(static_cast<double>(fade_left) / fade_frames);
  }
  p.set_scale(sx, sy);
  p.draw_image(image, screen_x, screen_y);
  p.set_scale(1, 1);
  p.set_alpha(1);
}
