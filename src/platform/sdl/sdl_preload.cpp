/*
 * Decodes pictures and prepares the font on a worker thread, whose result comes back through one
 * future. The worker fills a result of its own, and wait() moves it into done_. Both lookups wait
 * first, so they read done_ only once the worker has ended.
 */
#include "platform/sdl/sdl_preload.h"

#include <SDL_image.h>

#include <algorithm>

bool decode_picture(const std::string& path, tdecoded_picture& out) {
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (!loaded) return false;
  // Noted before the conversion, because the converted surface has an alpha channel either way.
  const bool has_alpha = loaded->format->Amask != 0 || SDL_HasColorKey(loaded);
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);  // bytes R, G, B, A
  SDL_FreeSurface(loaded);
  if (!rgba) return false;
  out.width = rgba->w;
  out.height = rgba->h;
  out.rgba.assign(static_cast<size_t>(rgba->w) * rgba->h * 4, 0);
  SDL_LockSurface(rgba);
  for (int y = 0; y < rgba->h; ++y) {
    const auto* row = static_cast<const uint8_t*>(rgba->pixels) + static_cast<ptrdiff_t>(y) * rgba->pitch;
    // Copied row by row, since pitch may exceed width * 4 while out.rgba has no padding.
    std::copy(row, row + rgba->w * 4, out.rgba.begin() + static_cast<ptrdiff_t>(y) * rgba->w * 4);
  }
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  if (!has_alpha) {
    for (size_t i = 0; i < out.rgba.size(); i += 4) {
      // Only exact black becomes transparent: 0, 0, 0 gets alpha 0, but 1, 0, 0 stays opaque.
      if (out.rgba[i] == 0 && out.rgba[i + 1] == 0 && out.rgba[i + 2] == 0) out.rgba[i + 3] = 0;
    }
  }
  return true;
}

void tmedia_preload::start(const std::vector<std::string>& pictures, const std::string& font_path,
                           int font_pixel_size) {
  wait();
  // SDL_image readies its PNG reader on first use; done here, not on two
  // threads at once.
  IMG_Init(IMG_INIT_PNG);
  pending_ = std::async(std::launch::async, [pictures, font_path, font_pixel_size] {
    tread r;
    for (const std::string& path : pictures) {
      tdecoded_picture p;
      if (decode_picture(path, p)) r.pictures[path] = std::move(p);
    }
    r.font = shared_font_atlas(font_path, font_pixel_size, true);  // kept in the atlas cache for load_font
    if (r.font && r.font->atlas_width() > 0 && r.font->atlas_height() > 0)
      r.font_mipmaps = make_mipmaps(r.font->pixels().data(), r.font->atlas_width(), r.font->atlas_height(), 1);
    return r;
  });
}

void tmedia_preload::wait() {
  // get() leaves the future invalid, so later calls return at once and keep done_.
  if (pending_.valid()) done_ = pending_.get();
}

bool tmedia_preload::take_picture(const std::string& path, tdecoded_picture& out) {
  wait();
  auto it = done_.pictures.find(path);
  if (it == done_.pictures.end()) return false;
  // Moved out and erased, so asking again for the same path gives false.
  out = std::move(it->second);
  done_.pictures.erase(it);
  return true;
}

const std::vector<tmip_level>* tmedia_preload::font_mipmaps(const tfont_atlas* font) {
  wait();
  return font && done_.font.get() == font && !done_.font_mipmaps.empty() ? &done_.font_mipmaps : nullptr;
}
