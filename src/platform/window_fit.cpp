/*
 * Plain arithmetic on pairs of width and height: each function compares the sides and returns a
 * new size, keeping no state.
 */
#include "platform/window_fit.h"

#include <algorithm>

twindow_size fit_window(twindow_size wanted, twindow_size room) {
  if (room.width <= 0 || room.height <= 0) return wanted;
  if (wanted.width <= room.width && wanted.height <= room.height) return wanted;
  // Scale by the tighter side, rounding down so the result stays inside.
  const double s =
      std::min(static_cast<double>(room.width) / wanted.width, static_cast<double>(room.height) / wanted.height);
  // 1600x1200 in a room of 1000x600 takes s = 0.5 and opens at 800x600; a side never falls below
  // 1.
  return {std::max(1, static_cast<int>(wanted.width * s)), std::max(1, static_cast<int>(wanted.height * s))};
}

twindow_size smallest_window(twindow_size opened) {
  return {std::min(smallest_readable_window.width, opened.width),
          std::min(smallest_readable_window.height, opened.height)};
}

twindow_size at_least(twindow_size made, twindow_size smallest) {
  return {std::max(made.width, smallest.width), std::max(made.height, smallest.height)};
}
