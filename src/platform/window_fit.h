#pragma once
// The size a window opens at: the size asked for, or, when that is larger
// than the room the desktop has for windows, the largest size of the same
// shape that fits in it. And the smallest the player may make it.

struct twindow_size {
  int width = 0;
  int height = 0;
};

// room: the usable part of the desktop (without task bars); a room of zero
// width or height is unknown and the size is kept.
twindow_size fit_window(twindow_size wanted, twindow_size room);

// The game's smallest display mode: every menu line can still be read there.
inline constexpr twindow_size smallest_readable_window{640, 480};

// The smallest a window that opened at the given size may be made: the
// smallest readable one, or the size it opened at when the desktop had no
// room for that.
twindow_size smallest_window(twindow_size opened);

// The size a window the player made is put back to: at least the smallest.
twindow_size at_least(twindow_size made, twindow_size smallest);
