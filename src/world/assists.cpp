/*
 * Stateless arithmetic for the assists: checking and stepping speeds, stretching the frame time,
 * widening the catch distance.
 */
#include "world/assists.h"

#include <cmath>
#include <iterator>

#include "platform/portable_math.h"

namespace {
constexpr double normal_frame_ms = 1000.0 / 60.0;
}  // namespace

bool game_speed_on_offer(int percent) {
  for (int s : game_speeds)
    if (s == percent) return true;
  return false;
}

int next_game_speed(int percent, int step) {
  constexpr int count = static_cast<int>(std::size(game_speeds));
  // An unlisted percent counts as entry 0, so 60 with step -1 gives 75.
  int at = 0;
  for (int i = 0; i < count; ++i)
    if (game_speeds[i] == percent) at = i;
  // The list runs from fast to slow: a step slower is the next entry.
  at -= step;
  if (at < 0) at = 0;
  if (at >= count) at = count - 1;
  return game_speeds[at];
}

double assisted_frame_ms(int game_speed) {
  // Also keeps a zero speed out of the division below.
  if (!game_speed_on_offer(game_speed)) game_speed = normal_game_speed;
  return normal_frame_ms * normal_game_speed / game_speed;
}

bool magnet_catches(double hx, double hy, double hr, double bx, double by, double br) {
  // With radii 10 and 40, centres exactly 100 apart just miss.
  return portable::hypot(hx - bx, hy - by) < hr + br + magnet_reach;
}
