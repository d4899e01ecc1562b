#include "platform/window_fit.h"

#include <algorithm>

twindow_size fit_window(twindow_size wanted, twindow_size room) {
  if (room.width <= 0 || room.height <= 0) return wanted;
  if (wanted.width <= room.width && wanted.height <= room.height) return wanted;
  // Scale by the tighter side, rounding down so the result stays inside.
  const double s =
      std::min(static_cast<double>(room.width) / wanted.width, static_cast<double>(room.height) / wanted.height);
  return {std::max(1, static_cast<int>(wanted.width * s)), std::max(1, static_cast<int>(wanted.height * s))};
}
