/*
 * Turns placed quads into canvas vertices and tells which quads cannot show. Adding stores four
 * vertices and the run's settings; the reach test touches no batch, so a caller can run it first.
 */
#include "platform/quad_batch.h"

#include <algorithm>

void tquad_batch::add(const tquad_settings& settings, const tquad_transform& t, const tquad_area& area,
                      const tdraw_state& state) {
  // Replaces the settings of the whole run, queued quads included, hence the breaks_run check
  // beforehand.
  settings_ = settings;
  tquad_vertex v;
  v.r = tdraw_state::colour_byte(state.r);
  v.g = tdraw_state::colour_byte(state.g);
  v.b = tdraw_state::colour_byte(state.b);
  v.a = state.alpha_byte();
  const double xs[4] = {area.x0, area.x1, area.x1, area.x0};
  const double ys[4] = {area.y0, area.y0, area.y1, area.y1};
  const double us[4] = {area.u0, area.u1, area.u1, area.u0};
  const double vs[4] = {area.v0, area.v0, area.v1, area.v1};
  for (int i = 0; i < 4; ++i) {
    v.x = static_cast<float>(t.x(xs[i], ys[i]));
    v.y = static_cast<float>(t.y(xs[i], ys[i]));
    v.u = static_cast<float>(us[i]);
    v.v = static_cast<float>(vs[i]);
    vertices_.push_back(v);
  }
}

// Compares the bounding box of the transformed corners, so a rotated quad just outside a canvas
// corner may still be kept.
bool quad_reaches_canvas(const tquad_transform& t, const tquad_area& area, double canvas_w, double canvas_h) {
  const double xs[4] = {t.x(area.x0, area.y0), t.x(area.x1, area.y0), t.x(area.x1, area.y1), t.x(area.x0, area.y1)};
  const double ys[4] = {t.y(area.x0, area.y0), t.y(area.x1, area.y0), t.y(area.x1, area.y1), t.y(area.x0, area.y1)};
  const auto [left, right] = std::minmax_element(xs, xs + 4);
  const auto [top, bottom] = std::minmax_element(ys, ys + 4);
  // Written so that a corner that is not a number keeps the quad.
  return !(*right < 0 || *left > canvas_w || *bottom < 0 || *top > canvas_h);
}
