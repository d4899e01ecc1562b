#pragma once
// One TrueType face read at a pixel size, glyph by glyph: what the font
// atlas (font_atlas.h) packs. Two readers give the same metrics: FreeType on
// the desktop (font_face_freetype.cpp) and stb_truetype in the web page
// (font_face_stb.cpp), which has no FreeType.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct tface_glyph {
  double advance = 0;  // pixels the pen moves right after this glyph
  // The coverage bitmap (w or h 0: none) and where its top-left sits: left
  // of the pen by left, above the baseline by top.
  int w = 0;
  int h = 0;
  int left = 0;
  int top = 0;
  std::vector<uint8_t> coverage;  // w * h bytes, rows top-down
};

struct tface_lines {
  double ascender = 0;   // pixels above the baseline
  double descender = 0;  // negative: below the baseline
};

using tglyph_read = std::function<bool(int code, tface_glyph&& glyph)>;

// Reads the face in path at pixel_size and hands each character code from
// first to last to glyph_read, with its bitmap when with_bitmap. A character
// the face lacks comes as the face's missing-glyph box; one that cannot be
// read at all is left out. Stops and answers false when the file is no face
// it can read or when glyph_read answers false.
bool read_font_face_freetype(const std::string& path, int pixel_size, bool with_bitmap, int first, int last,
                             tface_lines& lines, const tglyph_read& glyph_read);
bool read_font_face_stb(const std::string& path, int pixel_size, bool with_bitmap, int first, int last,
                        tface_lines& lines, const tglyph_read& glyph_read);

// The build's reader: FreeType where the build has it (ZB_FREETYPE).
inline bool read_font_face(const std::string& path, int pixel_size, bool with_bitmap, int first, int last,
                           tface_lines& lines, const tglyph_read& glyph_read) {
#ifdef ZB_FREETYPE
  return read_font_face_freetype(path, pixel_size, with_bitmap, first, last, lines, glyph_read);
#else
  return read_font_face_stb(path, pixel_size, with_bitmap, first, last, lines, glyph_read);
#endif
}
