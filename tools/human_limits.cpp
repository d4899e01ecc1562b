/*
 * Delays decided controls through a queue and scatters a pointer with seeded Gaussian noise, so
 * equal seeds and calls give equal results.
 */
#include "human_limits.h"

#include <algorithm>
#include <cmath>
#include <numbers>

const tcontrols& tdelay_line::reach_game(int64_t now_us) {
  if (!queue_.empty() && queue_.front().due_us <= now_us) {
    in_game_ = queue_.front().controls;
    queue_.pop_front();
  }
  return in_game_;
}

bool tdelay_line::press_pending() const {
  // Starts from what the game has now and looks for a change from up to down: held with down
  // queued is false, held with up then down queued is true.
  bool down = in_game_.button;
  for (const tpending& p : queue_) {
    if (p.controls.button && !down) return true;
    down = p.controls.button;
  }
  return false;
}

void taim_noise::shake(int& x, int& y, int screen_width, int screen_height) {
  if (!(spread_ > 0)) return;
  const double nx = x + spread_ * normal();
  const double ny = y + spread_ * normal();
  x = static_cast<int>(std::lround(std::clamp(nx, 0.0, screen_width - 1.0)));
  y = static_cast<int>(std::lround(std::clamp(ny, 0.0, screen_height - 1.0)));
}

// splitmix64: small, fast and the same on every platform, unlike the
// distributions of the standard library.
double taim_noise::uniform() {
  state_ += 0x9E3779B97F4A7C15ull;
  uint64_t z = state_;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  // The added half keeps the result above 0, so the logarithm in normal stays finite.
  return (static_cast<double>(z >> 11) + 0.5) / 9007199254740992.0;  // 2^53
}

double taim_noise::normal() {
  const double u1 = uniform(), u2 = uniform();
  return std::sqrt(-2 * std::log(u1)) * std::cos(2 * std::numbers::pi * u2);
}
