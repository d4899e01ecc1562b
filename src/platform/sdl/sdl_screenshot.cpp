// F12 saves the frame about to be shown as a PNG in the screenshots folder,
// and a short label says so for a moment. The label is drawn over the frames
// after the saved one, never into a picture.
#include <SDL_image.h>
#include <SDL_opengl.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <vector>

#include "platform/screenshot_name.h"
#include "platform/sdl/sdl_platform.h"

namespace {

constexpr uint64_t label_shown_us = 3000000;     // long enough to be read
constexpr double label_height_share = 1.0 / 30;  // of the canvas height
constexpr double label_margin = 8;               // canvas pixels from the corner

// A name not yet taken in the folder (screenshot_name.h).
std::filesystem::path free_name(const std::filesystem::path& folder) {
  const std::time_t now = std::time(nullptr);
  std::filesystem::path name = folder / screenshot_name(now);
  for (int n = 2; std::filesystem::exists(name); ++n) name = folder / screenshot_name(now, n);
  return name;
}

}  // namespace

void tsdl_platform::set_screenshot_folder(const std::string& folder) { screenshot_folder_ = folder; }

void tsdl_platform::screenshot_before_swap() {
  if (!window_) return;
  if (screenshot_asked_) {
    screenshot_asked_ = false;
    const bool saved = save_screenshot();
    screenshot_label_ = saved ? "SCREENSHOT SAVED" : "SCREENSHOT FAILED";
    screenshot_label_until_us_ = now_us() + label_shown_us;
  }
  if (now_us() < screenshot_label_until_us_) draw_screenshot_label();
}

bool tsdl_platform::save_screenshot() {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  if (w <= 0 || h <= 0) return false;
  const size_t row_bytes = static_cast<size_t>(w) * 4;
  std::vector<unsigned char> pixels(row_bytes * static_cast<size_t>(h));
  flush_quads();
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  if (!picture) return false;
  // OpenGL's rows run bottom-up; the picture is opaque whatever alpha the
  // drawing left behind.
  for (int y = 0; y < h; ++y) {
    unsigned char* row = static_cast<unsigned char*>(picture->pixels) + static_cast<size_t>(y) * picture->pitch;
    std::memcpy(row, pixels.data() + static_cast<size_t>(h - 1 - y) * row_bytes, row_bytes);
    for (int x = 0; x < w; ++x) row[x * 4 + 3] = 255;
  }
  std::error_code error;
  std::filesystem::create_directories(screenshot_folder_, error);
  const std::filesystem::path name = free_name(screenshot_folder_);
  // Written under a temporary name and then renamed, so a picture that is
  // there is whole.
  const std::filesystem::path part = name.string() + ".part";
  bool saved = IMG_SavePNG(picture, part.string().c_str()) == 0;
  SDL_FreeSurface(picture);
  if (saved) {
    std::filesystem::rename(part, name, error);
    saved = !error;
  }
  if (!saved) {
    std::fprintf(stderr, "could not save the screenshot %s: %s\n", name.string().c_str(), SDL_GetError());
    std::filesystem::remove(part, error);
    return false;
  }
  last_screenshot_ = name.string();
  return true;
}

void tsdl_platform::draw_screenshot_label() {
  if (!font_ || canvas_h_ <= 0) return;
  const double height = text_height(screenshot_label_);
  if (height <= 0) return;
  // The game's drawing state is put back afterwards.
  const tdraw_state kept = draw_state();
  const double s = canvas_h_ * label_height_share / height;
  set_scale(s, s);
  set_rotation(0);
  set_alpha(1);
  set_colour(0, 0, 0);  // a shadow, so the label reads on any picture
  draw_text(screenshot_label_, label_margin + 1, label_margin + 1);
  set_colour(255, 255, 255);
  draw_text(screenshot_label_, label_margin, label_margin);
  set_colour(kept.r, kept.g, kept.b);
  set_alpha(kept.alpha);
  set_scale(kept.scale_x, kept.scale_y);
  set_rotation(kept.rotation);
}
