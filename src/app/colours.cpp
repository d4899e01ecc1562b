#include "app/colours.h"

#include <cmath>

#include "platform/platform.h"

namespace {
constexpr float menu_step = 2.0f;           // colour units per frame
constexpr double turn_draw_range = 1000.0;  // a draw in [0, 1000) ...
constexpr double turn_threshold = 990.0;    // ... above this turns the channel
constexpr float top_turn = 253.0f;          // at or above: head down
constexpr float bottom_turn = 3.0f;         // at or below: head up
}  // namespace

void reset_color_steps(tcolour_table& steps) {
  for (auto& row : steps)
    for (float& step : row) step = menu_step;
}

void drift_colors(tcolour_table& colours, tcolour_table& steps) {
  const size_t rows = colours.size() < steps.size() ? colours.size() : steps.size();
  for (size_t row = 0; row < rows; ++row) {
    for (int channel = 0; channel < 3; ++channel) {
      float& value = colours[row][channel];
      float& step = steps[row][channel];
      if (plat().rng().rnd(0.0, turn_draw_range) > turn_threshold) step = -step;
      if (value >= top_turn) step = -std::fabs(step);
      if (value <= bottom_turn) step = std::fabs(step);
      value += step;
    }
  }
}
