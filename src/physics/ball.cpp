#include "physics/ball.h"

#include "platform/degrees.h"
#include "platform/numbers.h"

namespace {
// Ball images are 300 pixels wide for a radius of 150: scale radius / 150.
constexpr double ball_scale_x = f32(0.0066666668);  // 1/150
constexpr double ball_scale_y = f32(0.0033333334);  // 1/300, doubled below
// The banana image is 100 pixels for a radius of 50: scale radius / 50.
constexpr double banana_scale_x = f32(0.02);
constexpr double banana_scale_y = f32(0.01);  // doubled below
// The face image: radius / 68.5 on both axes.
constexpr double face_scale_x = f32(0.014598540);   // 1/68.5
constexpr double face_scale_y = f32(0.0072992700);  // 1/137, doubled below
}  // namespace

void tball::to_screen(const tview& view) {
  screen_x = world_to_screen(x, view.camera_x, view.zoom, view.screen_width);
  screen_y = world_to_screen(y, view.camera_y, view.zoom, view.screen_height);
  screen_radius = radius * view.zoom;
}

void tball::draw(const tview& view) {
  platform& p = plat();
  to_screen(view);
  if (name == "banana") {
    p.set_scale(screen_radius * banana_scale_x, screen_radius * banana_scale_y * 2);
  } else {
    p.set_scale(screen_radius * ball_scale_x, screen_radius * ball_scale_y * 2);
  }
  p.draw_image(image, screen_x, screen_y);
  p.set_scale(1, 1);
  p.set_alpha(1);
}

void tball::draw_facing(const tview& view, const tball& other) {
  platform& p = plat();
  to_screen(view);
  p.set_scale(screen_radius * face_scale_x, screen_radius * face_scale_y * 2);
  int r = 0, g = 0, b = 0;
  p.get_colour(r, g, b);
  p.set_colour(255, 255, 255);
  // The top of the face image points away from the other ball (the neck).
  p.set_rotation(atan2_deg(y - other.y, x - other.x) + 90);
  p.draw_image(image, screen_x, screen_y);
  p.set_scale(1, 1);
  p.set_alpha(1);
  p.set_colour(r, g, b);
  p.set_rotation(0);
}
