#pragma once
// Mipmap chains made on the CPU: each level half the size of the one above
// (rounded down, at least 1), every pixel the average of the 2 x 2 (or at an
// odd edge 2 x 1, 1 x 1) pixels under it. RGBA levels average colours
// weighted by alpha, so see-through pixels do not darken the edges of a
// sprite. OpenGL 2.1 has no mipmap generation call of its own that is not
// deprecated, and a software renderer generates them slowly.
#include <cstdint>
#include <vector>

struct tmip_level {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // rows top-down, no padding
};

// The levels below a picture of channels 4 (RGBA) or 1 (alpha) bytes a
// pixel, down to 1 x 1; the picture itself is not included.
std::vector<tmip_level> make_mipmaps(const uint8_t* pixels, int width, int height, int channels);
