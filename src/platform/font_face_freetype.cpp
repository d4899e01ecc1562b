// The font face read by FreeType (the desktop's reader).
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

#include "platform/font_face.h"

namespace {

// FreeType's 26.6 fixed point counts 64ths of a pixel, so 1184 becomes 18.5.
double from_26_6(long v) { return static_cast<double>(v) / 64.0; }

struct tft_library {
  FT_Library lib = nullptr;
  tft_library() {
    if (FT_Init_FreeType(&lib) != 0) lib = nullptr;
  }
  ~tft_library() {
    if (lib) FT_Done_FreeType(lib);
  }
};

struct tft_face {
  FT_Face face = nullptr;
  ~tft_face() {
    if (face) FT_Done_Face(face);
  }
};

}  // namespace

bool read_font_face_freetype(const std::string& path, int pixel_size, bool with_bitmap, int first, int last,
                             tface_lines& lines, const tglyph_read& glyph_read) {
  // Declared before the face so that it is destroyed after it: FT_Done_FreeType also frees the
  // library's faces, and an FT_Done_Face after that would touch freed memory. Every return below
  // relies on this order.
  tft_library ft;
  if (!ft.lib) return false;
  tft_face f;
  if (FT_New_Face(ft.lib, path.c_str(), 0, &f.face) != 0) return false;
  // Latin-1 bytes are the first 256 Unicode code points.
  FT_Select_Charmap(f.face, FT_ENCODING_UNICODE);
  // A width of 0 means the same as the height.
  if (FT_Set_Pixel_Sizes(f.face, 0, static_cast<FT_UInt>(pixel_size)) != 0) return false;
  lines.ascender = from_26_6(f.face->size->metrics.ascender);
  lines.descender = from_26_6(f.face->size->metrics.descender);

  for (int c = first; c <= last; ++c) {
    // A character the face lacks gets the face's missing-glyph box (index 0),
    // so that it still takes room as in any text renderer.
    FT_UInt index = FT_Get_Char_Index(f.face, static_cast<FT_ULong>(c));
    if (FT_Load_Glyph(f.face, index, FT_LOAD_DEFAULT) != 0) continue;
    FT_GlyphSlot slot = f.face->glyph;
    tface_glyph g;
    g.advance = from_26_6(slot->advance.x);
    // When rendering fails, the glyph still goes out with its advance and w and h 0, so text keeps
    // its width.
    if (with_bitmap && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0) {
      const FT_Bitmap& bm = slot->bitmap;
      // A space renders to an empty bitmap and stops here, its size left at 0.
      if (bm.pixel_mode == FT_PIXEL_MODE_GRAY && bm.width > 0 && bm.rows > 0) {
        g.w = static_cast<int>(bm.width);
        g.h = static_cast<int>(bm.rows);
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        g.coverage.resize(static_cast<size_t>(g.w) * g.h);
        for (int row = 0; row < g.h; ++row) {
          // Rows are copied one by one because the pitch, the bytes from row to row, can exceed
          // the width. A negative pitch stores the bottom row first: with 3 rows and pitch -8, row
          // 0 is read at offset 16.
          const unsigned char* src = bm.buffer + static_cast<long>(row) * bm.pitch;
          if (bm.pitch < 0) src = bm.buffer + static_cast<long>(g.h - 1 - row) * -bm.pitch;
          std::copy(src, src + g.w, g.coverage.begin() + static_cast<long>(row) * g.w);
        }
      }
    }
    if (!glyph_read(c, std::move(g))) return false;
  }
  return true;
}
