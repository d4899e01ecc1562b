// The font face read by stb_truetype (the web page's reader: the browser
// build has no FreeType). It gives what FreeType gives the desktop for the
// same face: line and advance metrics on whole pixels, as hinting rounds
// them, so the same text takes the same room on both.
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb_truetype.h>

#include <cstdint>
#include <fstream>
#include <iterator>

#include "platform/font_face.h"

namespace {

// A font file larger than this is not one of ours (guards the read).
constexpr std::streamoff max_font_bytes = 32L * 1024 * 1024;

bool read_whole_file(const std::string& path, std::vector<unsigned char>& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  if (size <= 0 || size > max_font_bytes) return false;
  in.seekg(0);
  bytes.resize(static_cast<size_t>(size));
  return static_cast<bool>(in.read(reinterpret_cast<char*>(bytes.data()), size));
}

// FreeType's 16.16 fixed-point scale from font units to 26.6 pixels, and its
// rounded product, so that metrics round where the desktop's do.
int64_t fixed_scale(int pixel_size, int units_per_em) {
  return ((static_cast<int64_t>(pixel_size) << 22) + units_per_em / 2) / units_per_em;
}
int64_t scaled_26_6(int units, int64_t scale) {
  const int64_t p = static_cast<int64_t>(units) * scale;
  return p >= 0 ? (p + 0x8000) >> 16 : -((-p + 0x8000) >> 16);
}
double whole_pixels_up(int64_t v) { return static_cast<double>((v + 63) & ~int64_t{63}) / 64.0; }
double whole_pixels_down(int64_t v) { return static_cast<double>(v & ~int64_t{63}) / 64.0; }
double nearest_whole_pixels(int64_t v) { return static_cast<double>((v + 32) & ~int64_t{63}) / 64.0; }

uint32_t big_endian_u32(const std::vector<unsigned char>& b, size_t at) {
  return (uint32_t{b[at]} << 24) | (uint32_t{b[at + 1]} << 16) | (uint32_t{b[at + 2]} << 8) | b[at + 3];
}

// stb_truetype trusts the file: it reads wherever the table directory
// points. A face is read only when its directory and every table lie inside
// the file.
bool tables_inside(const std::vector<unsigned char>& bytes) {
  constexpr size_t directory_start = 12, table_entry = 16;
  if (bytes.size() < directory_start) return false;
  const size_t tables = (size_t{bytes[4]} << 8) | bytes[5];
  if (directory_start + tables * table_entry > bytes.size()) return false;
  for (size_t t = 0; t < tables; ++t) {
    const size_t entry = directory_start + t * table_entry;
    const uint64_t offset = big_endian_u32(bytes, entry + 8), length = big_endian_u32(bytes, entry + 12);
    if (offset + length > bytes.size()) return false;
  }
  return true;
}

}  // namespace

bool read_font_face_stb(const std::string& path, int pixel_size, bool with_bitmap, int first, int last,
                        tface_lines& lines, const tglyph_read& glyph_read) {
  std::vector<unsigned char> bytes;
  if (!read_whole_file(path, bytes)) return false;
  // A plain face (no collection), its tables inside the file.
  if (!tables_inside(bytes) || stbtt_GetFontOffsetForIndex(bytes.data(), 0) != 0) return false;
  stbtt_fontinfo font;
  if (!stbtt_InitFont(&font, bytes.data(), 0)) return false;
  // The pixel size is the em's, as FreeType's FT_Set_Pixel_Sizes takes it.
  const float scale = stbtt_ScaleForMappingEmToPixels(&font, static_cast<float>(pixel_size));
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&font, &ascent, &descent, &gap);
  const int units_per_em = ttUSHORT(font.data + font.head + 18);
  if (units_per_em <= 0) return false;
  const int64_t metric_scale = fixed_scale(pixel_size, units_per_em);
  lines.ascender = whole_pixels_up(scaled_26_6(ascent, metric_scale));
  lines.descender = whole_pixels_down(scaled_26_6(descent, metric_scale));

  for (int c = first; c <= last; ++c) {
    const int index = stbtt_FindGlyphIndex(&font, c);  // 0, the missing-glyph box, when the face lacks it
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&font, index, &advance, &bearing);
    tface_glyph g;
    g.advance = nearest_whole_pixels(scaled_26_6(advance, metric_scale));
    if (with_bitmap && !stbtt_IsGlyphEmpty(&font, index)) {
      int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
      stbtt_GetGlyphBitmapBox(&font, index, scale, scale, &x0, &y0, &x1, &y1);
      if (x1 > x0 && y1 > y0) {
        g.w = x1 - x0;
        g.h = y1 - y0;
        g.left = x0;
        g.top = -y0;
        g.coverage.resize(static_cast<size_t>(g.w) * g.h);
        stbtt_MakeGlyphBitmap(&font, g.coverage.data(), g.w, g.h, g.w, scale, scale, index);
      }
    }
    if (!glyph_read(c, std::move(g))) return false;
  }
  return true;
}
