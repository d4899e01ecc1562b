#include "app/menu_text.h"

#include "app/app.h"
#include "platform/platform.h"

namespace {
constexpr double layout_width = 1024.0;  // pixels of the widest display mode
}

double layout_unit(const tapp& app) { return app.screen_width / layout_width; }

void set_row_colour(const tapp& app, int row) {
  if (row < 0 || row >= static_cast<int>(app.menu_color.size())) return;
  const auto& c = app.menu_color[row];
  plat().set_colour(static_cast<int>(c[0]), static_cast<int>(c[1]), static_cast<int>(c[2]));
}

void set_grey() { plat().set_colour(menu_grey, menu_grey, menu_grey); }

void draw_centred(const tapp& app, const std::string& text, double y, double scale_factor) {
  const double s = scale_factor * app.screen_width / layout_width;
  plat().set_scale(s, s);
  const double x = (app.screen_width - plat().text_width(text) * s) / 2;
  plat().draw_text(text, x, y);
}

void draw_centred_fitted(const tapp& app, const std::string& text, double y, double scale_factor) {
  constexpr double fitted_share = 0.9;  // of the screen width
  const double width = plat().text_width(text) * app.screen_width / layout_width;
  const double room = fitted_share * app.screen_width;
  if (width * scale_factor > room) scale_factor = room / width;
  draw_centred(app, text, y, scale_factor);
}
