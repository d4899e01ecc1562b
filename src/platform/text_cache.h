#pragma once
// Strings that stay on the screen kept as ready pixels. Drawing a string
// glyph by glyph from the font atlas filters every pixel it covers
// (trilinear when the text is smaller than the atlas's glyphs), and a
// software renderer pays for that in every frame. A string drawn again at
// the same size and at the same place within a pixel covers the same pixels
// by the same amounts, whatever its colour, so the drawer renders that
// coverage once into a cache texture of window pixels and copies it 1:1 in
// the frames after, tinted with each frame's colour and alpha.
//
// This file holds what needs no graphics library: which strings are kept
// and when, where their pixels lie in the cache texture, and which window
// pixels each one covers.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

// Whole pixels, rows top-down: x0 <= x < x1, y0 <= y < y1.
struct tpixel_rect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  int width() const { return x1 - x0; }
  int height() const { return y1 - y0; }
  bool operator==(const tpixel_rect& o) const { return x0 == o.x0 && y0 == o.y0 && x1 == o.x1 && y1 == o.y1; }
};

// A glyph's quad in window pixels (top-down), not yet rounded.
struct tpixel_box {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// Rectangles of whole pixels, side by side and never overlapping, that
// hold every pixel the boxes touch: neighbouring glyphs whose pixels
// overlap share one column. Drawn once each, they put every covered pixel
// on the screen exactly once. Empty boxes are left out; sorted left to right.
std::vector<tpixel_rect> covered_columns(const std::vector<tpixel_box>& boxes);

// Places rectangles in a texture shelf by shelf, left to right, each shelf
// as tall as its tallest rectangle.
class tshelf_packer {
 public:
  tshelf_packer(int width, int height) : width_(width), height_(height) {}
  // Where a w x h rectangle goes; false when it no longer fits.
  bool place(int w, int h, int& x, int& y);
  // Forgets every placed rectangle.
  void reset() { shelf_y_ = shelf_h_ = pen_x_ = 0; }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  int width_, height_;
  int shelf_y_ = 0, shelf_h_ = 0, pen_x_ = 0;
};

// What is drawn: the string and the font's generation, the size of one
// font pixel in window pixels, and where the string's origin lies within a
// window pixel (0 <= frac < 1). Strings that differ only by whole pixels
// share their coverage.
struct ttext_key {
  uint64_t font = 0;
  std::string text;
  double scale_x = 1, scale_y = 1;
  double frac_x = 0, frac_y = 0;
  bool operator==(const ttext_key& o) const {
    return font == o.font && text == o.text && scale_x == o.scale_x && scale_y == o.scale_y && frac_x == o.frac_x &&
           frac_y == o.frac_y;
  }
};

struct ttext_key_hash {
  size_t operator()(const ttext_key& k) const;
};

// A kept string: its pixels relative to the whole pixel under its origin,
// and where they lie in the cache texture once rendered.
struct ttext_entry {
  tpixel_rect bounds;                // all its pixels
  std::vector<tpixel_rect> columns;  // the pixels drawn, inside bounds
  int texture_x = 0, texture_y = 0;  // bounds' top-left corner in the texture
  bool ready = false;                // rendered into the texture
  bool keepable = true;              // false: too large for the texture, or nothing to draw
  int64_t last_frame = -1;           // the last frame that drew it
};

// How a string is drawn this frame.
enum class ttext_use {
  glyphs,  // glyph by glyph, as always
  render,  // render its pixels into the cache now, then copy them
  copy,    // copy its kept pixels
};

class ttext_cache {
 public:
  // Strings are rendered into the cache when drawn in two frames in a row,
  // so a string that changes every frame (a counter) costs nothing extra.
  // Each frame renders at most this many, so a screen full of new text
  // spreads its cost over a few frames.
  static constexpr int renders_per_frame = 16;
  // A full texture is emptied and filled again; when that happens this soon
  // after the last time, more text is on the screen than the texture holds,
  // and the cache rests for a while instead of rendering every frame.
  static constexpr int64_t crowded_frames = 60;
  static constexpr int64_t resting_frames = 600;
  // Strings not drawn for this long are forgotten.
  static constexpr int64_t forget_after_frames = 300;

  ttext_cache(int texture_width, int texture_height) : packer_(texture_width, texture_height) {}

  // Decides how the string is drawn in this frame; the entry is the
  // string's own (its bounds and columns are for the caller to fill when it
  // has none yet). After render, call place(); when it fails, draw glyphs.
  ttext_use use(const ttext_key& key, int64_t frame, ttext_entry*& entry);
  // Finds room in the texture for the entry's bounds; when the texture is
  // full it is emptied (every entry must be rendered again) and tried once
  // more. False when the string cannot be kept now.
  bool place(ttext_entry& entry, int64_t frame);
  // Ends the frame: forgets strings not drawn for a while.
  void end_frame(int64_t frame);
  // Forgets everything (a new font, a lost texture).
  void clear();

  size_t size() const { return entries_.size(); }
  // How often the texture was emptied, for the benchmarks and tests.
  int resets() const { return resets_; }

 private:
  std::unordered_map<ttext_key, ttext_entry, ttext_key_hash> entries_;
  tshelf_packer packer_;
  int64_t render_frame_ = -1;
  int renders_this_frame_ = 0;
  int64_t last_reset_frame_ = -1;
  int64_t rest_until_frame_ = -1;
  int resets_ = 0;
};
