/*
 * Runs a short-lived text through its life. After init, each update ages it and drifts its colour,
 * while draw works out size and opacity afresh from age over lifetime. Expiry is only reported by
 * update, so removal is up to the caller.
 */
#include "physics/label.h"

#include <algorithm>

#include "physics/sparks_fx.h"
#include "platform/numbers.h"
#include "platform/platform.h"

namespace {
constexpr double label_full_scale = f32(1.3);  // size at the end of the life
constexpr double label_scale_cap = 10;
// Alpha 3 - 3 x life fraction: opaque for two thirds, then fading out.
constexpr double label_fade = 3;
constexpr float label_colour_step = 2;
}  // namespace

void tlabel::init(double at_x, double at_y, const std::string& what) {
  x = at_x;
  y = at_y;
  text = what;
  age = 0;
  tpark_miller& rng = plat().rng();
  for (int i = 0; i < 3; ++i) {
    colour[i] = static_cast<float>(rng.rand(0, 255));
    // A draw of 0 gives -2 and 1 gives +2, so no channel starts without drift.
    colour_step[i] = static_cast<float>(rng.rand(0, 1) * 2 - 1) * label_colour_step;
  }
}

bool tlabel::update() {
  age += 1;
  colour_drift_step(colour, colour_step);
  return lifetime < static_cast<float>(age);
}

void tlabel::draw(const tview& view) {
  platform& p = plat();
  double sx = world_to_screen(x, view.camera_x, view.zoom, view.screen_width);
  double sy = world_to_screen(y, view.camera_y, view.zoom, view.screen_height);
  double life = static_cast<double>(age) / static_cast<double>(lifetime);
  scale = std::min(label_scale_cap, life) * label_full_scale;
  // At age 56 of 70, life is 0.8 and alpha 0.6.
  alpha = label_fade - life * label_fade;
  double s = scale * view.zoom;
  p.set_alpha(alpha);
  p.set_scale(s, s);
  p.set_colour(static_cast<int>(colour[0]), static_cast<int>(colour[1]), static_cast<int>(colour[2]));
  double w = p.text_width(text);
  double h = p.text_height(text);
  p.draw_text(text, sx - (w / 2) * scale * view.zoom, sy - (h / 2) * scale * view.zoom);
  // Scale and alpha are put back for later drawing, but the label's colour stays set.
  p.set_scale(1, 1);
  p.set_alpha(1);
}
