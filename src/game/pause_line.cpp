// The line over a paused game: "PAUSED" and the key that carries on, white
// on a dark band across the frozen picture, so it reads over any of it; after
// P, two targets under it for the pointer (a finger has no P or Esc): RESUME
// and LEAVE GAME, white on dark boxes with a white rim.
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
// The targets: two boxes side by side under the band, about the middle.
constexpr double target_top = 470;     // layout units
constexpr double target_height = 80;   // layout units
constexpr double target_width = 300;   // layout units
constexpr double target_gap = 60;      // layout units between them
constexpr double target_rim = 3;       // layout units
constexpr double target_scale = 0.25;  // factor of W / 1024
const char* const resume_text = "RESUME";
const char* const leave_text = "LEAVE GAME";

// The left edge of a target's box, layout units: RESUME left of the middle.
double target_left(tpause_target t) {
  const double middle = layout_width / 2;
  return t == tpause_target::resume ? middle - target_gap / 2 - target_width : middle + target_gap / 2;
}

void draw_centred(const std::string& text, double scale, double y, int w) {
  platform& p = plat();
  p.set_scale(scale, scale);
  p.draw_text(text, (w - p.text_width(text) * scale) / 2, y);
}
}  // namespace

std::string paused_hint(bool any_key) {
  return any_key ? "PRESS ANY KEY TO CARRY ON" : "PRESS " + key_label(taction::pause) + " TO CARRY ON";
}

tpause_target paused_target_at(int screen_width, int x, int y) {
  const double unit = screen_width / layout_width;
  for (tpause_target t : {tpause_target::resume, tpause_target::leave}) {
    const double left = target_left(t) * unit;
    if (x >= left && x < left + target_width * unit && y >= target_top * unit &&
        y < (target_top + target_height) * unit)
      return t;
  }
  return tpause_target::none;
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
  if (!any_key) {
    for (tpause_target t : {tpause_target::resume, tpause_target::leave}) {
      const double left = target_left(t) * unit, top = target_top * unit;
      const double w = target_width * unit, h = target_height * unit, rim = target_rim * unit;
      p.set_scale(1, 1);
      p.set_colour(255, 255, 255);
      p.draw_rect(left, top, w, h);
      p.set_colour(0, 0, 0);
      p.set_alpha(band_alpha);
      p.draw_rect(left + rim, top + rim, w - 2 * rim, h - 2 * rim);
      p.set_alpha(1);
      p.set_colour(255, 255, 255);
      const std::string text = t == tpause_target::resume ? resume_text : leave_text;
      const double s = target_scale * unit;
      p.set_scale(s, s);
      p.draw_text(text, left + (w - p.text_width(text) * s) / 2, top + (h - p.text_height(text) * s) / 2);
    }
  }
  p.set_colour(kept.r, kept.g, kept.b);
  p.set_alpha(kept.alpha);
  p.set_scale(kept.scale_x, kept.scale_y);
  p.set_rotation(kept.rotation);
}
