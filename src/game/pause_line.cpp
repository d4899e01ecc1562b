// The line over a paused game: "PAUSED" and the key that carries on, white
// on a dark band across the frozen picture, so it reads over any of it.
#include <string>

#include "game/key_label.h"
#include "game/world.h"
#include "platform/platform.h"

namespace {
constexpr double layout_width = 1024;  // pixels of the widest screen
constexpr double band_top = 300;       // layout units
constexpr double band_height = 140;    // layout units
constexpr double band_alpha = 0.7;
constexpr double paused_scale = 0.6;  // factor of W / 1024
constexpr double paused_top = 315;    // layout units
constexpr double hint_scale = 0.22;   // factor of W / 1024
constexpr double hint_top = 398;      // layout units

void draw_centred(const std::string& text, double scale, double y, int w) {
  platform& p = plat();
  p.set_scale(scale, scale);
  p.draw_text(text, (w - p.text_width(text) * scale) / 2, y);
}
}  // namespace

std::string paused_hint(bool any_key) {
  return any_key ? "PRESS ANY KEY TO CARRY ON" : "PRESS " + key_label(taction::pause) + " TO CARRY ON";
}

void tworld::draw_paused_line(bool any_key) {
  platform& p = plat();
  const tdraw_state kept = p.draw_state();
  const double unit = screen_width / layout_width;
  p.set_rotation(0);
  p.set_scale(1, 1);
  p.set_colour(0, 0, 0);
  p.set_alpha(band_alpha);
  p.draw_rect(0, band_top * unit, screen_width, band_height * unit);
  p.set_alpha(1);
  p.set_colour(255, 255, 255);
  draw_centred("PAUSED", paused_scale * unit, paused_top * unit, screen_width);
  draw_centred(paused_hint(any_key), hint_scale * unit, hint_top * unit, screen_width);
  p.set_colour(kept.r, kept.g, kept.b);
  p.set_alpha(kept.alpha);
  p.set_scale(kept.scale_x, kept.scale_y);
  p.set_rotation(kept.rotation);
}
