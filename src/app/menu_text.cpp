#include "app/menu_text.h"

#include "app/app.h"
#include "app/colours.h"
#include "app/menu_frame.h"
#include "platform/platform.h"
#include "world/contrast.h"

namespace {
constexpr double layout_width = 1024.0;  // pixels of the widest display mode
}

double layout_unit(const tapp& app) { return app.screen_width / layout_width; }

namespace {
// The colour as it is, or with READABLE TEXT on, as readable against the
// screen's clear colour, which is what lies behind every menu's text.
void set_text_colour(const tapp& app, const trgb& colour) {
  trgb c = colour;
  if (app.readable.text) {
    const tdraw_state& s = plat().draw_state();
    c = readable_colour(colour, {s.clear_r, s.clear_g, s.clear_b});
  }
  plat().set_colour(c.r, c.g, c.b);
}
}  // namespace

void set_row_colour(const tapp& app, int row) {
  if (row < 0 || row >= static_cast<int>(app.menu_color.size())) return;
  const auto& c = app.menu_color[row];
  set_text_colour(app, {static_cast<int>(c[0]), static_cast<int>(c[1]), static_cast<int>(c[2])});
}

void set_grey(const tapp& app) { set_text_colour(app, {menu_grey, menu_grey, menu_grey}); }

void draw_centred(const tapp& app, const std::string& text, double y, double scale_factor) {
  const double s = scale_factor * app.screen_width / layout_width;
  plat().set_scale(s, s);
  const double x = (app.screen_width - plat().text_width(text) * s) / 2;
  plat().draw_text(text, x, y);
}

namespace {
// The scale factor at which text keeps the fitted margins.
double fitted_factor(const tapp& app, const std::string& text, double scale_factor) {
  constexpr double fitted_share = 0.9;  // of the screen width
  const double width = plat().text_width(text) * app.screen_width / layout_width;
  const double room = fitted_share * app.screen_width;
  return width * scale_factor > room ? room / width : scale_factor;
}

const std::string marker_left = "> ";
const std::string marker_right = " <";
// The marks stay light whatever the drift makes of the chosen line's colour,
// which can fall as dark as the screen behind it.
constexpr int marker_grey = 255;
}  // namespace

void draw_centred_fitted(const tapp& app, const std::string& text, double y, double scale_factor) {
  draw_centred(app, text, y, fitted_factor(app, text, scale_factor));
}

void draw_menu_line(const tapp& app, const std::string& text, double y, double scale_factor, bool chosen,
                    tline_fit fit) {
  const bool marked = chosen && app.readable.line_marker;
  if (fit == tline_fit::fitted)
    scale_factor = fitted_factor(app, marked ? marker_left + text + marker_right : text, scale_factor);
  if (chosen)
    set_row_colour(app, body_row);
  else
    set_grey(app);
  draw_centred(app, text, y, scale_factor);
  if (!marked) return;
  const double s = scale_factor * app.screen_width / layout_width;
  const double left = (app.screen_width - plat().text_width(text) * s) / 2;
  draw_line_marks(app, left, left + plat().text_width(text) * s, y);
}

void draw_line_marks(const tapp& app, double left, double right, double y) {
  if (!app.readable.line_marker) return;
  platform& p = plat();
  set_text_colour(app, {marker_grey, marker_grey, marker_grey});
  const double s = p.draw_state().scale_x;
  p.draw_text(marker_left, left - p.text_width(marker_left) * s, y);
  p.draw_text(marker_right, right, y);
}

std::string menu_hint_text(const tmenu_hint& hint) {
  return std::string(hint.keys) + ", OR " + plat().pointer_press_word() + hint.pointer_target;
}

void draw_menu_hint(const tapp& app, const tmenu_hint& hint) { draw_menu_hint(app, menu_hint_text(hint)); }

void draw_menu_hint(const tapp& app, const std::string& text) {
  constexpr double hint_scale = 0.14;  // factor of W / 1024
  constexpr double hint_margin = 10;   // layout units from the corner
  platform& p = plat();
  const double unit = layout_unit(app);
  const double s = hint_scale * unit;
  constexpr int hint_grey = 150;  // lighter than the items' grey, told apart from it
  set_text_colour(app, {hint_grey, hint_grey, hint_grey});
  p.set_scale(s, s);
  p.draw_text(text, hint_margin * unit, app.screen_height - hint_margin * unit - p.text_height(text) * s);
}

void draw_waiting_screen(tapp& app, const std::string& title, const std::string& line, const std::string& keys) {
  constexpr double title_y = 30;  // layout units
  constexpr double line_y = 350;
  constexpr double line_scale = 0.25;  // factor of W / 1024
  constexpr double keys_y = 680;
  constexpr double keys_scale = 0.15;
  platform& p = plat();
  drift_colors(app.menu_color, app.menu_color_step);
  p.clear_screen();
  const double unit = layout_unit(app);
  set_row_colour(app, title_row);
  draw_centred(app, title, title_y * unit, menu_title_scale);
  set_row_colour(app, body_row);
  draw_centred_fitted(app, line, line_y * unit, line_scale);
  if (keys.empty()) return;
  set_grey(app);
  draw_centred(app, keys, keys_y * unit, keys_scale);
}
