#pragma once
// What a window shows, read back from the X server (the test's own pixels,
// not the frame buffer the program draws into).
#include <SDL.h>

// The colour of the window's pixel (x, y from the top-left) as r, g, b in
// 0..255; false when the window is no X11 window or cannot be read.
bool window_pixel(SDL_Window* window, int x, int y, int rgb[3]);
