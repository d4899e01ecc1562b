#pragma once
// The window's icon, shown by the window manager and the task switcher.
#include <SDL.h>

#include <string>

// Gives the window the picture in the PNG file; a missing file leaves the
// window with the desktop's default icon.
void set_window_icon(SDL_Window* window, const std::string& png_path);
