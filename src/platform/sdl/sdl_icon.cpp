/*
 * Loads a picture into a surface, hands it to the window and frees it.
 */
#include "platform/sdl/sdl_icon.h"

#include <SDL_image.h>

void set_window_icon(SDL_Window* window, const std::string& png_path) {
  if (!window) return;
  SDL_Surface* icon = IMG_Load(png_path.c_str());
  if (!icon) return;
  SDL_SetWindowIcon(window, icon);  // SDL keeps its own copy
  SDL_FreeSurface(icon);
}
