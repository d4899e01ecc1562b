#include "game/aim_cross.h"

#include <cmath>

#include "game/world.h"
#include "physics/monkey.h"
#include "physics/view.h"
#include "platform/platform.h"
#include "platform/portable_math.h"

namespace {

// The cross: four bars around an open centre, white on a dark shadow so it
// shows on the sky and in the water, with a small golden sparkle turning in
// its centre; laid out on a screen 1024 wide.
constexpr double layout_width = 1024;
constexpr double bar_length = 15;
constexpr double bar_width = 5;
constexpr double centre_gap = 8;
constexpr double shadow_margin = 1.5;
constexpr double shadow_alpha = 0.5;
constexpr double cross_alpha = 0.9;
constexpr double sparkle_size = 30;  // pixels across
constexpr int sparkle_red = 255, sparkle_green = 214, sparkle_blue = 72;
constexpr double sparkle_turn = 3;  // degrees a frame
constexpr double sparkle_alpha = 0.85;

// The four bars, each as left, top, width, height around the centre.
void draw_bars(double cx, double cy, double length, double width, double gap) {
  platform& p = plat();
  p.draw_rect(cx - width / 2, cy - gap - length, width, length);
  p.draw_rect(cx - width / 2, cy + gap, width, length);
  p.draw_rect(cx - gap - length, cy - width / 2, length, width);
  p.draw_rect(cx + gap, cy - width / 2, length, width);
}

}  // namespace

void place_aim_cross(tworld& w) {
  platform& p = plat();
  w.aim_cross_shown = p.controller_aims() && w.monkey;
  if (!w.aim_cross_shown) return;
  const double sx = p.aim_stick_x(), sy = p.aim_stick_y();
  const double d = portable::hypot(sx, sy);
  if (d > 0.0) {
    w.aim_cross_dx = sx / d;
    w.aim_cross_dy = sy / d;
  }
  w.monkey->update_centre();
  const tview view = w.view();
  const double x = world_to_screen(w.monkey->centre_x + w.aim_cross_dx * aim_cross_distance, view.camera_x, view.zoom,
                                   view.screen_width);
  const double y = world_to_screen(w.monkey->centre_y + w.aim_cross_dy * aim_cross_distance, view.camera_y, view.zoom,
                                   view.screen_height);
  // Whole pixels, as a mouse pointer has them.
  w.aim_cross_x = static_cast<int>(std::lround(x));
  w.aim_cross_y = static_cast<int>(std::lround(y));
  p.place_pointer(w.aim_cross_x, w.aim_cross_y);
}

void draw_aim_cross(tworld& w) {
  if (!w.aim_cross_shown) return;
  platform& p = plat();
  const double unit = w.screen_width / layout_width;
  const double cx = w.aim_cross_x, cy = w.aim_cross_y;
  const double m = shadow_margin * unit;
  p.set_scale(1, 1);
  p.set_colour(0, 0, 0);
  p.set_alpha(shadow_alpha);
  draw_bars(cx, cy, (bar_length + 2 * shadow_margin) * unit, bar_width * unit + 2 * m, centre_gap * unit - m);
  p.set_colour(255, 255, 255);
  p.set_alpha(cross_alpha);
  draw_bars(cx, cy, bar_length * unit, bar_width * unit, centre_gap * unit);
  if (w.media.img_star && w.media.img_star->width > 0) {
    const double scale = sparkle_size * unit / w.media.img_star->width;
    p.set_colour(sparkle_red, sparkle_green, sparkle_blue);
    p.set_alpha(sparkle_alpha);
    p.set_scale(scale, scale);
    p.set_rotation(std::fmod(w.frame * sparkle_turn, 360.0));
    p.draw_image(w.media.img_star, cx, cy);
    p.set_rotation(0);
    p.set_scale(1, 1);
    p.set_colour(255, 255, 255);
  }
  p.set_alpha(1);
}
