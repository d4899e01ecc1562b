/*
 * Turns the stored drawing settings into clamped bytes, one combined alpha and the matrix that
 * places a quad's corners.
 */
#include "platform/draw_state.h"

#include <algorithm>
#include <cmath>

#include "platform/platform.h"
#include "platform/portable_math.h"

namespace {
// Tested before the clamp, which would let a value that is not a number through to the rounding.
double unit_range(double v) { return std::isnan(v) ? 0.0 : std::clamp(v, 0.0, 1.0); }
}  // namespace

double tdraw_state::drawn_alpha() const { return unit_range(alpha) * unit_range(fade); }

uint8_t tdraw_state::colour_byte(int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }

// Alpha 0.5 under fade 0.5 gives 0.25, and 63.75 rounds to 64.
uint8_t tdraw_state::alpha_byte() const { return static_cast<uint8_t>(std::lround(drawn_alpha() * 255)); }

tquad_transform::tquad_transform(const tdraw_state& state, double x, double y) : x_(x), y_(y) {
  const double r = state.rotation * (M_PI / 180.0);
  const double c = portable::cos(r), s = portable::sin(r);
  // At 90 degrees and scale 1 the local point (1, 0) lands at (0, 1), below the position.
  ix_ = c * state.scale_x;
  iy_ = -s * state.scale_y;
  jx_ = s * state.scale_x;
  jy_ = c * state.scale_y;
  smallest_ = std::min(std::fabs(state.scale_x), std::fabs(state.scale_y));
  if (std::isnan(smallest_)) smallest_ = 0;
}

timage_handle image_handle(const timage& image) {
  if (!image.centred) return {};
  return {image.width / 2.0, image.height / 2.0};
}
