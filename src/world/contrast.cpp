#include "world/contrast.h"

#include <cmath>

namespace {
constexpr int mix_steps = 64;  // steps from the colour to white (or black)

double channel_luminance(int v) {
  const double c = (v < 0 ? 0 : (v > 255 ? 255 : v)) / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

int mixed(int from, int to, int step) {
  return static_cast<int>(std::lround(from + (to - from) * static_cast<double>(step) / mix_steps));
}

// The first mix toward the end colour that is readable and on the end's side
// of the background; false when none is.
bool first_readable_mix(const trgb& colour, const trgb& background, int end, trgb& out) {
  const double behind = relative_luminance(background);
  for (int step = 1; step <= mix_steps; ++step) {
    const trgb c{mixed(colour.r, end, step), mixed(colour.g, end, step), mixed(colour.b, end, step)};
    const double l = relative_luminance(c);
    const bool on_end_side = end > 0 ? l >= behind : l <= behind;
    if (on_end_side && contrast_ratio(c, background) >= readable_contrast) {
      out = c;
      return true;
    }
  }
  return false;
}
}  // namespace

double relative_luminance(const trgb& c) {
  return 0.2126 * channel_luminance(c.r) + 0.7152 * channel_luminance(c.g) + 0.0722 * channel_luminance(c.b);
}

double contrast_ratio(const trgb& a, const trgb& b) {
  const double la = relative_luminance(a), lb = relative_luminance(b);
  const double light = la > lb ? la : lb, dark = la > lb ? lb : la;
  return (light + 0.05) / (dark + 0.05);
}

trgb readable_colour(const trgb& colour, const trgb& background) {
  if (contrast_ratio(colour, background) >= readable_contrast) return colour;
  trgb out;
  if (first_readable_mix(colour, background, 255, out)) return out;
  if (first_readable_mix(colour, background, 0, out)) return out;
  // Neither white nor black stands out that much: the better of the two.
  const trgb white{255, 255, 255}, black{0, 0, 0};
  return contrast_ratio(white, background) >= contrast_ratio(black, background) ? white : black;
}
