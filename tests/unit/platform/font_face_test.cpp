// The two font readers (FreeType on the desktop, stb_truetype in the web
// page) must give the same line and advance metrics, so that every text is
// laid out alike on both; and both refuse what is no font.
#include "platform/font_face.h"

#include <gtest/gtest.h>

#include <map>

#include "support/headless_fixture.h"
#include "test_files.h"

namespace {

struct tread_face {
  bool ok = false;
  tface_lines lines;
  std::map<int, tface_glyph> glyphs;
};

template <typename treader>
tread_face read_with(treader reader, const std::string& path, int pixel_size) {
  tread_face f;
  f.ok = reader(path, pixel_size, true, 32, 255, f.lines, [&](int c, tface_glyph&& g) {
    f.glyphs[c] = std::move(g);
    return true;
  });
  return f;
}

TEST(font_face, both_readers_measure_the_games_font_alike) {
  const std::string font = "media/zekton__.ttf";
  // The menu's sizes and the atlas's 128 px, and a few in between.
  for (int px : {14, 20, 24, 32, 48, 64, 128}) {
    const tread_face ft = read_with(read_font_face_freetype, font, px);
    const tread_face stb = read_with(read_font_face_stb, font, px);
    ASSERT_TRUE(ft.ok && stb.ok) << px;
    EXPECT_EQ(ft.lines.ascender, stb.lines.ascender) << px;
    EXPECT_EQ(ft.lines.descender, stb.lines.descender) << px;
    ASSERT_EQ(ft.glyphs.size(), stb.glyphs.size()) << px;
    int different_boxes = 0;
    for (const auto& [c, g] : ft.glyphs) {
      const tface_glyph& s = stb.glyphs.at(c);
      EXPECT_EQ(g.advance, s.advance) << "character " << c << " at " << px << " px";
      // The rasterisers round a glyph's edges each their own way: a pixel
      // at most, and on few glyphs.
      EXPECT_LE(std::abs(g.w - s.w), 1) << c;
      EXPECT_LE(std::abs(g.h - s.h), 1) << c;
      EXPECT_LE(std::abs(g.left - s.left), 1) << c;
      EXPECT_LE(std::abs(g.top - s.top), 1) << c;
      if (g.w != s.w || g.h != s.h || g.left != s.left || g.top != s.top) different_boxes += 1;
      EXPECT_EQ(s.coverage.size(), static_cast<size_t>(s.w) * s.h) << c;
    }
    EXPECT_LE(different_boxes, 3) << px;
  }
}

TEST(font_face, both_readers_refuse_what_is_no_font) {
  tscoped_temp_dir dir(false);
  write_bytes("broken.ttf", std::string("\0\1\0\0 this is no font", 20));
  write_bytes("empty.ttf", "");
  for (const char* p : {"missing.ttf", "broken.ttf", "empty.ttf"}) {
    EXPECT_FALSE(read_with(read_font_face_freetype, p, 32).ok) << p;
    EXPECT_FALSE(read_with(read_font_face_stb, p, 32).ok) << p;
  }
}

}  // namespace
