/*
 * Draws a labelled box in either bottom corner of a screen and says which one was clicked. Drawing
 * and hit testing both take their place from corner_box, so they agree at any screen size. draw
 * notes which corners had a text and read accepts only those, so draw comes before read in each
 * frame.
 */
#include "app/corner_targets.h"

#include "app/app.h"
#include "app/colours.h"
#include "app/menu_text.h"
#include "platform/platform.h"

namespace {
constexpr double box_width = 180;    // layout units
constexpr double box_height = 40;    // layout units
constexpr double box_margin = 6;     // layout units from the screen's edges
constexpr double finger_reach = 16;  // layout units beside the box that still count
constexpr double box_rim = 2;        // layout units
constexpr double text_scale = 0.18;  // factor of W / 1024
constexpr int rim_grey = 150;
constexpr int fill_grey = 30;
}  // namespace

// With a unit of 1 and a screen 1024 wide, enter's box starts at x = 6 and escape's at 1024 - 6 -
// 180 = 838.
tcorner_box corner_box(const tapp& app, tcorner corner) {
  const double unit = layout_unit(app);
  const double w = box_width * unit, h = box_height * unit, m = box_margin * unit;
  const double x = corner == tcorner::enter ? m : app.screen_width - m - w;
  return {x, app.screen_height - m - h, w, h};
}

tcorner corner_at(const tapp& app, int x, int y) {
  const double reach = finger_reach * layout_unit(app);
  for (tcorner c : {tcorner::enter, tcorner::escape}) {
    const tcorner_box b = corner_box(app, c);
    // The left and top edges count, the right and bottom ones do not: in the same example enter
    // takes x from -10 up to, but not including, 202.
    if (x >= b.x - reach && x < b.x + b.w + reach && y >= b.y - reach && y < b.y + b.h + reach) return c;
  }
  return tcorner::none;
}

void tcorner_targets::draw(const tapp& app, const std::string& escape_text, const std::string& enter_text) {
  platform& p = plat();
  escape_shown_ = !escape_text.empty();
  enter_shown_ = !enter_text.empty();
  const double unit = layout_unit(app);
  for (tcorner c : {tcorner::enter, tcorner::escape}) {
    const std::string& text = c == tcorner::enter ? enter_text : escape_text;
    if (text.empty()) continue;
    const tcorner_box b = corner_box(app, c);
    const double rim = box_rim * unit;
    // The box is already in canvas pixels, and the previous box's text left the scale at s.
    p.set_scale(1, 1);
    p.set_colour(rim_grey, rim_grey, rim_grey);
    p.draw_rect(b.x, b.y, b.w, b.h);
    p.set_colour(fill_grey, fill_grey, fill_grey);
    p.draw_rect(b.x + rim, b.y + rim, b.w - 2 * rim, b.h - 2 * rim);
    set_row_colour(app, body_row);
    const double s = text_scale * unit;
    p.set_scale(s, s);
    // Sizes are multiplied by s to match the scaled text, and half the room left goes before it.
    p.draw_text(text, b.x + (b.w - p.text_width(text) * s) / 2, b.y + (b.h - p.text_height(text) * s) / 2);
  }
  p.set_scale(1, 1);
}

tcorner tcorner_targets::read(const tapp& app) {
  press_.read();
  if (!press_.pressed()) return tcorner::none;
  const tcorner c = corner_at(app, press_.x(), press_.y());
  if ((c == tcorner::escape && escape_shown_) || (c == tcorner::enter && enter_shown_)) return c;
  return tcorner::none;
}
