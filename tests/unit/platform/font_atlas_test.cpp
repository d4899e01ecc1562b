/*
 * Loads a TrueType font into tfont_atlas and checks the numbers that text is laid out by, then the
 * bitmap that glyphs are drawn from. A load takes a path, a pixel size and whether to build the
 * bitmap; the metrics must come out the same either way. The fixture finds a font on the machine
 * first, and shared_font_atlas is tested as the cache in front of such loads.
 */
#include "platform/font_atlas.h"

#include <gtest/gtest.h>

#include "support/headless_fixture.h"
#include "test_files.h"

namespace {

class font_atlas_test : public ::testing::Test {
 protected:
  void SetUp() override {
    font = test_font_path();
    // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests below can rely on
    // a font path.
    ASSERT_FALSE(font.empty()) << "no TrueType font on this machine";
  }
  std::string font;
};

TEST_F(font_atlas_test, MissingOrBrokenFontMeasuresZeroWithoutCrashing) {
  tscoped_temp_dir dir(false);
  // The length of 20, four leading bytes and 16 of text, keeps the zero bytes, the first of which
  // would otherwise end the string.
  write_bytes("broken.ttf", std::string("\0\1\0\0 this is no font", 20));
  for (const char* p : {"missing.ttf", "broken.ttf", ""}) {
    tfont_atlas a;
    EXPECT_FALSE(a.load(p, 128)) << p;
    EXPECT_FALSE(a.loaded());
    EXPECT_EQ(a.text_width("HELLO"), 0);
    EXPECT_EQ(a.text_height("HELLO"), 0);
    EXPECT_TRUE(a.pixels().empty());
  }
  // The cache reports a failed load as a null pointer, not as an empty atlas.
  EXPECT_EQ(shared_font_atlas("missing.ttf", 128, false), nullptr);
}

TEST_F(font_atlas_test, BadPixelSizesAreRefused) {
  for (int size : {0, -5, 100000}) {
    tfont_atlas a;
    EXPECT_FALSE(a.load(font, size)) << size;
  }
}

TEST_F(font_atlas_test, WidthIsTheSumOfAdvancesAndHeightTheLineHeight) {
  tfont_atlas a;
  ASSERT_TRUE(a.load(font, 128, false));
  // The plain sum is the rule: no kerning and no extra space between letters, so widths of parts
  // can be added up.
  double expect = 0;
  for (unsigned char c : std::string("Zimbozar 1!")) expect += a.glyph(c).advance;
  EXPECT_DOUBLE_EQ(a.text_width("Zimbozar 1!"), expect);
  EXPECT_GT(a.glyph('W').advance, a.glyph('i').advance);
  EXPECT_EQ(a.text_width(""), 0);
  EXPECT_EQ(a.text_width(std::string("\n\t\x01", 3)), 0);  // control bytes take no room
  EXPECT_GT(a.text_width("\xe9"), 0);                      // Latin-1 e acute has a glyph
  EXPECT_DOUBLE_EQ(a.text_height("x"), a.ascender() - a.descender());
  // The height belongs to the font and not to the text, so even an empty string has it.
  EXPECT_DOUBLE_EQ(a.text_height(""), a.text_height("TALL"));
  EXPECT_GT(a.ascender(), 64);
  // The descender is negative, so subtracting it in the height above adds the part below the
  // baseline.
  EXPECT_LT(a.descender(), 0);
}

TEST_F(font_atlas_test, MetricsMatchWithAndWithoutTheBitmap) {
  tfont_atlas metrics, full;
  ASSERT_TRUE(metrics.load(font, 128, false));
  ASSERT_TRUE(full.load(font, 128, true));
  // The counter is an int because an unsigned char could not step past 255, and the loop would not
  // end if last_char were that.
  for (int c = tfont_atlas::first_char; c <= tfont_atlas::last_char; ++c) {
    EXPECT_EQ(metrics.glyph(static_cast<unsigned char>(c)).advance, full.glyph(static_cast<unsigned char>(c)).advance)
        << c;
  }
  EXPECT_EQ(metrics.line_height(), full.line_height());
  EXPECT_TRUE(metrics.pixels().empty());
}

TEST_F(font_atlas_test, GlyphsLieInsideTheAtlasWithoutOverlapping) {
  tfont_atlas a;
  ASSERT_TRUE(a.load(font, 128, true));
  // One element per pixel, with no padding at the end of a row; the index into pixels below
  // depends on this.
  ASSERT_EQ(a.pixels().size(), static_cast<size_t>(a.atlas_width()) * a.atlas_height());
  std::vector<const tglyph*> drawn;
  for (int c = tfont_atlas::first_char; c <= tfont_atlas::last_char; ++c) {
    const tglyph& g = a.glyph(static_cast<unsigned char>(c));
    // A glyph without width has no place in the bitmap to check.
    if (g.w == 0) continue;
    EXPECT_GE(g.atlas_x, 0);
    EXPECT_GE(g.atlas_y, 0);
    EXPECT_LE(g.atlas_x + g.w, a.atlas_width());
    EXPECT_LE(g.atlas_y + g.h, a.atlas_height());
    for (const tglyph* o : drawn) {
      // Two boxes are apart when one ends at or before the start of the other on either axis.
      // Touching is allowed: a box at x 0 with width 10 and one at x 10 pass.
      bool apart = g.atlas_x + g.w <= o->atlas_x || o->atlas_x + o->w <= g.atlas_x || g.atlas_y + g.h <= o->atlas_y ||
                   o->atlas_y + o->h <= g.atlas_y;
      EXPECT_TRUE(apart) << "glyph " << c;
    }
    drawn.push_back(&g);
  }
  EXPECT_GT(drawn.size(), 90u);  // every printable ASCII character at least
  EXPECT_EQ(a.glyph(' ').w, 0);  // a space has nothing to draw but an advance
  EXPECT_GT(a.glyph(' ').advance, 0);
  // The letter H is solid somewhere: its coverage reaches full.
  const tglyph& h = a.glyph('H');
  // Pixels are stored row by row, so a glyph's pixel is found at (atlas_y + y) * atlas_width +
  // atlas_x + x.
  int peak = 0;
  for (int y = 0; y < h.h; ++y)
    for (int x = 0; x < h.w; ++x)
      peak = std::max<int>(peak, a.pixels()[(h.atlas_y + y) * a.atlas_width() + h.atlas_x + x]);
  EXPECT_EQ(peak, 255);
  // Capital letters sit between the line's top and the baseline.
  EXPECT_GE(h.top, 0);
  // top counts down from the top of the line, so top + h is the foot of the letter, which stands
  // on the baseline, ascender pixels down. Two pixels are left for rounding.
  EXPECT_NEAR(h.top + h.h, a.ascender(), 2);
}

TEST_F(font_atlas_test, SharedAtlasIsLoadedOnce) {
  auto a = shared_font_atlas(font, 64, false);
  auto b = shared_font_atlas(font, 64, false);
  // Needed before the comparison, since two failed loads would both be null and compare equal.
  ASSERT_TRUE(a);
  EXPECT_EQ(a.get(), b.get());
  // The size is part of what the cache tells fonts apart by. Holding a meanwhile keeps its address
  // from being used again for the new atlas.
  EXPECT_NE(shared_font_atlas(font, 32, false).get(), a.get());
}

}  // namespace
