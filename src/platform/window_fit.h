#pragma once
// The size a window opens at: the size asked for, or, when that is larger
// than the room the desktop has for windows, the largest size of the same
// shape that fits in it.

struct twindow_size {
  int width = 0;
  int height = 0;
};

// room: the usable part of the desktop (without task bars); a room of zero
// width or height is unknown and the size is kept.
twindow_size fit_window(twindow_size wanted, twindow_size room);
