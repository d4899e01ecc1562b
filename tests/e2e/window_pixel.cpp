/*
 * Fetches a one-pixel image of an X11 window from the server and splits it into colour channels.
 */
#include "e2e/window_pixel.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

bool window_pixel(SDL_Window* window, int x, int y, int rgb[3]) {
  SDL_SysWMinfo wm;
  // SDL refuses the query below unless the version is filled in first.
  SDL_VERSION(&wm.version);
  if (!SDL_GetWindowWMInfo(window, &wm) || wm.subsystem != SDL_SYSWM_X11) return false;
  XSync(wm.info.x11.display, False);
  XImage* image = XGetImage(wm.info.x11.display, wm.info.x11.window, x, y, 1, 1, AllPlanes, ZPixmap);
  if (!image) return false;
  const unsigned long px = XGetPixel(image, 0, 0);
  // Red is taken from bits 16 to 23, so 0x102030 gives 16, 32, 48.
  rgb[0] = static_cast<int>((px >> 16) & 255);
  rgb[1] = static_cast<int>((px >> 8) & 255);
  rgb[2] = static_cast<int>(px & 255);
  XDestroyImage(image);
  return true;
}
