// The two layers of a play frame that belong to no object: the water over
// everything below its surface, and the banana bar on top.
#include <algorithm>

#include "game/world.h"
#include "physics/monkey.h"
#include "physics/view.h"
#include "platform/platform.h"

namespace {

// The water rectangle starts at most this far above the screen, pixels, and
// overlaps the screen edges by a pixel.
constexpr double water_top_limit = -2;
constexpr int water_red = 0, water_green = 0, water_blue = 255;

// The banana bar is laid out on a screen 1024 wide and scaled by the width
// on both axes: a translucent frame behind a two-tone bar.
constexpr double hud_layout_width = 1024;
constexpr int bar_margin = 300;  // left and right of the bar
constexpr int bar_frame_top = 18;
constexpr int bar_frame_height = 24;
constexpr double bar_frame_border = 2;  // pixels, not scaled
constexpr int bar_top = 20;
constexpr int bar_upper_height = 9;
constexpr int bar_lower_top = 29;
constexpr int bar_lower_height = 11;
constexpr double bar_frame_alpha = f32(0.2);
// 50 / 0.2 in single precision falls just short of 250.
constexpr int bar_frame_grey = static_cast<int>(50 / f32(0.2));
constexpr int bar_upper_red = 255, bar_upper_green = 241, bar_upper_blue = 134;
constexpr int bar_lower_red = 255, bar_lower_green = 226, bar_lower_blue = 0;

// A layout value in pixels: the integer product first, then the division.
double hud(int layout, int screen_width) { return (layout * screen_width) / hud_layout_width; }

}  // namespace

double tworld::water_top_on_screen() const {
  return std::max(world_to_screen(water_y, camera_y, zoom, screen_height), water_top_limit);
}

// The water is opaque and drawn over everything but the aiming cross and the
// banana bar: what lies wholly below its surface need not be drawn at all.
void tworld::cover_below_water() { plat().set_covered_below(water_top_on_screen()); }

void tworld::draw_water() {
  platform& p = plat();
  p.set_covered_below(platform::uncovered);
  const double y = water_top_on_screen();
  if (y >= screen_height) return;
  p.set_colour(water_red, water_green, water_blue);
  p.draw_rect(-1, y, screen_width + 2, screen_height - y + 1);
}

void tworld::draw_banana_bar() {
  if (difficulty == difficulty_practice) return;
  platform& p = plat();
  const int w = screen_width;
  const double left = hud(bar_margin, w);
  const double full_width = w - hud(2 * bar_margin, w);

  p.set_scale(1, 1);
  p.set_alpha(bar_frame_alpha);
  p.set_colour(bar_frame_grey, bar_frame_grey, bar_frame_grey);
  p.draw_rect(left - bar_frame_border, hud(bar_frame_top, w), full_width + 2 * bar_frame_border,
              hud(bar_frame_height, w));

  const double filled = static_cast<double>(monkey->energy) / monkey->max_energy * full_width;
  p.set_alpha(1);
  p.set_colour(bar_upper_red, bar_upper_green, bar_upper_blue);
  p.draw_rect(left, hud(bar_top, w), filled, hud(bar_upper_height, w));
  p.set_colour(bar_lower_red, bar_lower_green, bar_lower_blue);
  p.draw_rect(left, hud(bar_lower_top, w), filled, hud(bar_lower_height, w));
}
