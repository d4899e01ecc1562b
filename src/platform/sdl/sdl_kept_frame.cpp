// The paused picture: each play frame, just before its flip, is copied into a
// texture, so that a game that waits (the pause) can show it again whenever
// the window loses its pixels or changes size, with a line of its own on top.
#include <SDL_opengl.h>

#include "platform/sdl/sdl_platform.h"
#include "platform/sdl/sdl_texture.h"

void tsdl_platform::keep_frame() {
  if (!window_ || view_w_ <= 0 || view_h_ <= 0) return;
  flush_quads();
  if (!kept_texture_) glGenTextures(1, &kept_texture_);
  bind_texture(kept_texture_);
  if (kept_w_ != view_w_ || kept_h_ != view_h_) {
    upload_texture(nullptr, view_w_, view_h_, 4);
    kept_w_ = view_w_;
    kept_h_ = view_h_;
  }
  glReadBuffer(GL_BACK);
  glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, view_x_, view_y_, view_w_, view_h_);
  kept_valid_ = true;
}

bool tsdl_platform::draw_kept_frame() {
  if (!display_open_ || !kept_valid_) return false;
  // Over the whole canvas, as it was: white, opaque, unturned. OpenGL's
  // rows run bottom-up, so the texture is drawn upside down.
  const tdraw_state plain;
  const tquad_area area{0, 0, static_cast<double>(canvas_w_), static_cast<double>(canvas_h_), 0, 1, 1, 0};
  queue_quad(kept_texture_, tquad_transform(plain, 0, 0), area, plain);
  return true;
}

bool tsdl_platform::take_redraw_needed() {
  pump_events_now();
  const bool needed = redraw_needed_ || screenshot_asked_;
  redraw_needed_ = false;
  return needed;
}
