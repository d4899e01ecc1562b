// Saving the canvas drawn so far as a PNG file: the picture tests compare
// frames of the real drawer with it, and tools take screenshots with it.
#include <SDL_image.h>
#include <SDL_opengl.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/sdl/sdl_platform.h"

bool tsdl_platform::save_canvas_png(const std::string& path) {
  if (!display_open_ || view_w_ <= 0 || view_h_ <= 0) return false;
  std::vector<uint8_t> rows(static_cast<size_t>(view_w_) * view_h_ * 4);
  flush_quads();
  glFinish();
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(view_x_, view_y_, view_w_, view_h_, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, view_w_, view_h_, 32, SDL_PIXELFORMAT_ABGR8888);
  if (!s) return false;
  // OpenGL reads rows bottom-up; the file is top-down and opaque.
  SDL_LockSurface(s);
  for (int y = 0; y < view_h_; ++y) {
    const uint8_t* src = rows.data() + static_cast<size_t>(view_h_ - 1 - y) * view_w_ * 4;
    auto* dst = static_cast<uint8_t*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch;
    std::memcpy(dst, src, static_cast<size_t>(view_w_) * 4);
    for (int x = 0; x < view_w_; ++x) dst[x * 4 + 3] = 255;
  }
  SDL_UnlockSurface(s);
  const bool saved = IMG_SavePNG(s, path.c_str()) == 0;
  if (!saved) std::fprintf(stderr, "%s: %s\n", path.c_str(), IMG_GetError());
  SDL_FreeSurface(s);
  return saved;
}
