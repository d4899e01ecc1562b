/*
 * Builds a chain of ever smaller pictures, each made by half() from the one before, until both
 * sides are 1. Bad arguments give an empty chain, and so does a 1 x 1 picture.
 */
#include "platform/mipmaps.h"

#include <algorithm>

namespace {

tmip_level half(const uint8_t* src, int sw, int sh, int channels) {
  tmip_level out;
  out.width = std::max(1, sw / 2);
  out.height = std::max(1, sh / 2);
  out.pixels.resize(static_cast<size_t>(out.width) * out.height * channels);
  for (int y = 0; y < out.height; ++y) {
    // The clamp matters when a side is already 1: the single row or column is then read twice, so
    // the sum still has four terms.
    int y0 = std::min(2 * y, sh - 1), y1 = std::min(2 * y + 1, sh - 1);
    for (int x = 0; x < out.width; ++x) {
      int x0 = std::min(2 * x, sw - 1), x1 = std::min(2 * x + 1, sw - 1);
      const uint8_t* p[4] = {
          src + (static_cast<size_t>(y0) * sw + x0) * channels, src + (static_cast<size_t>(y0) * sw + x1) * channels,
          src + (static_cast<size_t>(y1) * sw + x0) * channels, src + (static_cast<size_t>(y1) * sw + x1) * channels};
      uint8_t* d = out.pixels.data() + (static_cast<size_t>(y) * out.width + x) * channels;
      if (channels == 1) {
        d[0] = static_cast<uint8_t>((p[0][0] + p[1][0] + p[2][0] + p[3][0] + 2) / 4);
        continue;
      }
      // One opaque red pixel beside three clear black ones gives alpha (255 + 2) / 4 = 64 but red
      // (65025 + 127) / 255 = 255, so the edge fades without darkening. A zero sum takes the plain
      // average, which avoids dividing by zero.
      unsigned alpha = p[0][3] + p[1][3] + p[2][3] + p[3][3];
      d[3] = static_cast<uint8_t>((alpha + 2) / 4);
      for (int c = 0; c < 3; ++c) {
        if (alpha == 0) {
          d[c] = static_cast<uint8_t>((p[0][c] + p[1][c] + p[2][c] + p[3][c] + 2) / 4);
        } else {
          unsigned sum = p[0][c] * p[0][3] + p[1][c] * p[1][3] + p[2][c] * p[2][3] + p[3][c] * p[3][3];
          d[c] = static_cast<uint8_t>((sum + alpha / 2) / alpha);
        }
      }
    }
  }
  return out;
}

}  // namespace

std::vector<tmip_level> make_mipmaps(const uint8_t* pixels, int width, int height, int channels) {
  std::vector<tmip_level> levels;
  if (!pixels || width <= 0 || height <= 0 || (channels != 1 && channels != 4)) return levels;
  const uint8_t* src = pixels;
  int w = width, h = height;
  while (w > 1 || h > 1) {
    // half() has finished reading src before push_back can move the levels, and src is then set
    // anew from the stored level.
    levels.push_back(half(src, w, h, channels));
    src = levels.back().pixels.data();
    w = levels.back().width;
    h = levels.back().height;
  }
  return levels;
}
