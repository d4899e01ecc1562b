#pragma once
// The image font: one TrueType face rasterised once at a pixel size into a
// single 8-bit alpha atlas, with the metrics of every Latin-1 character
// (bytes 32..255). Both backends measure text with it, so layouts that centre
// text come out the same with and without a window.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct tglyph {
  // Where the glyph's coverage lies in the atlas (w or h 0: nothing to draw).
  int atlas_x = 0;
  int atlas_y = 0;
  int w = 0;
  int h = 0;
  // Offset of the bitmap's top-left from the pen: x from the pen position,
  // y down from the top of the line (the line's top is ascender above the
  // baseline).
  int left = 0;
  int top = 0;
  double advance = 0;  // pixels the pen moves right after this glyph
};

class tfont_atlas {
 public:
  static constexpr int first_char = 32;
  static constexpr int last_char = 255;

  // Rasterises the face at pixel_size. With_bitmap false keeps only the
  // metrics (enough for measuring). False when the file cannot be opened or
  // read as a font; the atlas is then empty and measures every text as 0.
  bool load(const std::string& path, int pixel_size, bool with_bitmap = true);

  bool loaded() const { return loaded_; }
  const std::string& path() const { return path_; }
  int pixel_size() const { return pixel_size_; }

  // Sum of the advances of the text's characters, in unscaled pixels.
  // Characters outside 32..255 have no glyph and add nothing.
  double text_width(const std::string& text) const;
  // The font's line height (ascender - descender), whatever the text.
  double text_height(const std::string& text) const;

  double ascender() const { return ascender_; }
  double descender() const { return descender_; }  // negative: below the baseline
  double line_height() const { return ascender_ - descender_; }

  const tglyph& glyph(unsigned char c) const { return glyphs_[c]; }
  int atlas_width() const { return atlas_w_; }
  int atlas_height() const { return atlas_h_; }
  // Coverage 0..255, atlas_width() * atlas_height() bytes, rows top-down.
  const std::vector<uint8_t>& pixels() const { return pixels_; }

 private:
  bool loaded_ = false;
  std::string path_;
  int pixel_size_ = 0;
  double ascender_ = 0;
  double descender_ = 0;
  std::array<tglyph, 256> glyphs_{};
  int atlas_w_ = 0;
  int atlas_h_ = 0;
  std::vector<uint8_t> pixels_;
};

// Loads through a small cache keyed by the file (its real path, size and
// time of writing), pixel size and bitmap, so that tests
// which open many displays rasterise each font once. Null when the font
// cannot be loaded.
std::shared_ptr<const tfont_atlas> shared_font_atlas(const std::string& path, int pixel_size, bool with_bitmap);
