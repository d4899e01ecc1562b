#include "world/pace.h"

#include <algorithm>

#include "platform/numbers.h"
#include "world/difficulty.h"

namespace {

// The water never lags more than this far below the monkey's centre.
constexpr double water_lag = 1000;
// The pace of water and energy: 1.13 at the start, one more 1.13 for every
// whole 60 x 4 x 60 frames (four minutes at 60 frames per second). The
// frame count is divided as a whole number, so the pace steps up.
constexpr int frames_per_pace_step = 60 * 4 * 60;
constexpr double pace_factor = f32(1.13);
constexpr double water_rise_factor = f32(1.12);

}  // namespace

double pace_of_frame(int frame) { return (1 + frame / frames_per_pace_step) * pace_factor; }

double risen_water(double water_y, double monkey_y, int difficulty, int frame) {
  water_y = std::min(water_y, monkey_y + water_lag);
  return water_y - difficulty_rates(difficulty).water_rise * pace_of_frame(frame) * water_rise_factor;
}

float drained_energy(float energy, int difficulty, int frame) {
  energy = static_cast<float>(energy - difficulty_rates(difficulty).energy_drain * pace_of_frame(frame));
  return energy < 0 ? 0 : energy;
}
