#pragma once
// Media read ahead: while the window and its OpenGL context come up (most of
// a start-up's time, spent on one core), a second thread decodes the
// pictures, rasterises the font and makes the font's mipmaps, so the display
// only has to upload them. Only reading files and working on memory happens
// on that thread; everything that talks to OpenGL stays on the main one.
#include <future>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/font_atlas.h"
#include "platform/mipmaps.h"

// A picture as tightly packed RGBA bytes, rows top-down. A picture without
// an alpha channel is masked: its black is transparent.
struct tdecoded_picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
};

// Reads a picture file (PNG and the other formats SDL_image reads); false
// when it is missing or cannot be decoded.
bool decode_picture(const std::string& path, tdecoded_picture& out);

class tmedia_preload {
 public:
  ~tmedia_preload() { wait(); }
  // Starts reading the pictures and the font (rasterised at the pixel size,
  // with its mipmaps) on another thread.
  void start(const std::vector<std::string>& pictures, const std::string& font_path, int font_pixel_size);
  // Waits until the reading has ended (at once when none was started).
  void wait();
  // Hands over the picture read ahead for the path (waiting for it); false
  // when it was not read ahead or could not be read.
  bool take_picture(const std::string& path, tdecoded_picture& out);
  // The mipmaps made ahead for this font's atlas, or null.
  const std::vector<tmip_level>* font_mipmaps(const tfont_atlas* font);

 private:
  struct tread {
    std::map<std::string, tdecoded_picture> pictures;
    std::shared_ptr<const tfont_atlas> font;
    std::vector<tmip_level> font_mipmaps;
  };
  std::future<tread> pending_;
  tread done_;
};
