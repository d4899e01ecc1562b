#include "platform/text_cache.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <utility>

namespace {

struct tcolumns_case {
  const char* name;
  std::vector<tpixel_box> boxes;
  std::vector<tpixel_rect> want;
};

TEST(text_cache, ColumnsHoldThePixelsWhoseCentresTheBoxesCover) {
  const tcolumns_case cases[] = {
      // Centres at 1.5 and 2.5 lie in [1.2, 2.8); rows 0.5 to 2.5 in [0, 3).
      {"one box", {{1.2, 0.0, 2.8, 3.0}}, {{1, 0, 3, 3}}},
      // A centre a hair outside an edge may be snapped in: it is kept.
      {"edge within a snap", {{1.505, 0, 2.4, 1}}, {{1, 0, 2, 1}}},
      {"too thin for a centre", {{1.6, 0, 2.4, 1}}, {}},
      // Glyphs sharing a pixel column become one column over both heights.
      {"overlapping neighbours", {{0, 2, 3, 6}, {2.4, 0, 5, 4}}, {{0, 0, 5, 6}}},
      {"touching neighbours stay apart", {{0, 2, 3, 6}, {3, 0, 5, 4}}, {{0, 2, 3, 6}, {3, 0, 5, 4}}},
      {"drawn right to left", {{10, 0, 12, 2}, {0, 0, 2, 2}}, {{0, 0, 2, 2}, {10, 0, 12, 2}}},
      {"negative pixels", {{-3.0, -2.0, -1.0, 0.0}}, {{-3, -2, -1, 0}}},
  };
  for (const tcolumns_case& c : cases) {
    EXPECT_EQ(covered_columns(c.boxes), c.want) << c.name;
  }
}

TEST(text_cache, ColumnsNeverOverlapAndMissNoCoveredPixel) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> pos(0, 60), size(0, 9);
  for (int round = 0; round < 200; ++round) {
    std::vector<tpixel_box> boxes;
    for (int i = 0; i < 6; ++i) {
      const double x = pos(rng), y = pos(rng);
      boxes.push_back({x, y, x + size(rng), y + size(rng)});
    }
    const std::vector<tpixel_rect> columns = covered_columns(boxes);
    for (size_t i = 1; i < columns.size(); ++i) ASSERT_LE(columns[i - 1].x1, columns[i].x0) << round;
    for (const tpixel_box& b : boxes) {
      for (int x = 0; x < 80; ++x) {
        for (int y = 0; y < 80; ++y) {
          if (!(b.x0 <= x + 0.5 && x + 0.5 < b.x1 && b.y0 <= y + 0.5 && y + 0.5 < b.y1)) continue;
          int holders = 0;
          for (const tpixel_rect& c : columns) holders += c.x0 <= x && x < c.x1 && c.y0 <= y && y < c.y1;
          ASSERT_EQ(holders, 1) << "round " << round << " pixel " << x << "," << y;
        }
      }
    }
  }
}

TEST(text_cache, ShelvesFillLeftToRightThenDown) {
  tshelf_packer packer(10, 6);
  int x = -1, y = -1;
  ASSERT_TRUE(packer.place(4, 2, x, y));
  EXPECT_EQ(std::make_pair(x, y), std::make_pair(0, 0));
  ASSERT_TRUE(packer.place(5, 3, x, y));
  EXPECT_EQ(std::make_pair(x, y), std::make_pair(4, 0));
  ASSERT_TRUE(packer.place(2, 1, x, y));  // no room left on the shelf: the next, under the tallest
  EXPECT_EQ(std::make_pair(x, y), std::make_pair(0, 3));
  EXPECT_FALSE(packer.place(11, 1, x, y));
  EXPECT_FALSE(packer.place(9, 3, x, y));  // a third shelf would end below the texture
  EXPECT_FALSE(packer.place(0, 1, x, y));
  packer.reset();
  ASSERT_TRUE(packer.place(10, 6, x, y));
  EXPECT_EQ(std::make_pair(x, y), std::make_pair(0, 0));
}

ttext_key key(const std::string& text, double frac_x = 0) { return {1, text, 0.6, 0.6, frac_x, 0.25}; }

ttext_entry* sized(ttext_entry* e, int w, int h) {
  e->bounds = {0, 0, w, h};
  return e;
}

TEST(text_cache, AStringIsKeptOnceDrawnInTwoFramesInARow) {
  ttext_cache cache(64, 64);
  ttext_entry* e = nullptr;
  EXPECT_EQ(cache.use(key("PLAY"), 1, e), ttext_use::glyphs);
  EXPECT_EQ(cache.use(key("PLAY"), 1, e), ttext_use::glyphs);  // twice in one frame is not two frames
  ASSERT_EQ(cache.use(key("PLAY"), 2, e), ttext_use::render);
  ASSERT_TRUE(cache.place(*sized(e, 10, 5), 2));
  EXPECT_EQ(cache.use(key("PLAY"), 2, e), ttext_use::copy);  // drawn again at another whole pixel
  EXPECT_EQ(cache.use(key("PLAY"), 9, e), ttext_use::copy);
  // Another place within a pixel, a counter that changes every frame, a gap.
  EXPECT_EQ(cache.use(key("PLAY", 0.5), 9, e), ttext_use::glyphs);
  for (int frame = 10; frame < 14; ++frame)
    EXPECT_EQ(cache.use(key(std::to_string(frame) + " FT"), frame, e), ttext_use::glyphs);
  EXPECT_EQ(cache.use(key("QUIT"), 20, e), ttext_use::glyphs);
  EXPECT_EQ(cache.use(key("QUIT"), 22, e), ttext_use::glyphs);
}

TEST(text_cache, AFrameRendersOnlyAFewNewStrings) {
  ttext_cache cache(4096, 4096);
  ttext_entry* e = nullptr;
  const int strings = ttext_cache::renders_per_frame + 3;
  for (int i = 0; i < strings; ++i) cache.use(key("LINE " + std::to_string(i)), 1, e);
  int rendered = 0;
  for (int i = 0; i < strings; ++i) {
    if (cache.use(key("LINE " + std::to_string(i)), 2, e) != ttext_use::render) continue;
    ++rendered;
    ASSERT_TRUE(cache.place(*sized(e, 8, 8), 2));
  }
  EXPECT_EQ(rendered, ttext_cache::renders_per_frame);
  int rendered_next = 0, copied_next = 0;
  for (int i = 0; i < strings; ++i) {
    const ttext_use u = cache.use(key("LINE " + std::to_string(i)), 3, e);
    rendered_next += u == ttext_use::render;
    copied_next += u == ttext_use::copy;
  }
  EXPECT_EQ(rendered_next, 3);
  EXPECT_EQ(copied_next, ttext_cache::renders_per_frame);
}

// Renders the string in two frames in a row as the drawer would.
bool keep(ttext_cache& cache, const std::string& text, int64_t frame, int w, int h) {
  ttext_entry* e = nullptr;
  cache.use(key(text), frame - 1, e);
  return cache.use(key(text), frame, e) == ttext_use::render && cache.place(*sized(e, w, h), frame);
}

TEST(text_cache, AFullTextureIsEmptiedAndACrowdedOneRests) {
  ttext_cache cache(20, 10);
  ttext_entry* e = nullptr;
  ASSERT_TRUE(keep(cache, "A", 2, 20, 6));
  EXPECT_FALSE(keep(cache, "TOO WIDE", 2, 21, 1));
  EXPECT_EQ(cache.resets(), 0);
  // No room below A: the texture is emptied, and A must be rendered again.
  ASSERT_TRUE(keep(cache, "B", 100, 20, 6));
  EXPECT_EQ(cache.resets(), 1);
  EXPECT_EQ(cache.use(key("A"), 101, e), ttext_use::glyphs);
  EXPECT_EQ(cache.use(key("B"), 101, e), ttext_use::copy);
  // Full again soon after: more text than the texture holds. Nothing is
  // rendered for a while, and kept strings are still copied.
  EXPECT_FALSE(keep(cache, "C", 110, 20, 6));
  EXPECT_EQ(cache.resets(), 1);
  EXPECT_EQ(cache.use(key("D"), 111, e), ttext_use::glyphs);
  EXPECT_EQ(cache.use(key("D"), 112, e), ttext_use::glyphs);
  EXPECT_EQ(cache.use(key("B"), 112, e), ttext_use::copy);
  const int64_t rested = 110 + ttext_cache::resting_frames;
  cache.use(key("D"), rested, e);
  EXPECT_EQ(cache.use(key("D"), rested + 1, e), ttext_use::render);
}

TEST(text_cache, StringsNotDrawnForAWhileAreForgotten) {
  ttext_cache cache(64, 64);
  ttext_entry* e = nullptr;
  ASSERT_TRUE(keep(cache, "KEPT", 2, 8, 8));
  cache.use(key("SEEN ONCE"), 2, e);
  cache.end_frame(60);
  EXPECT_EQ(cache.size(), 1u);  // the string seen once is gone, the kept one stays
  cache.end_frame(2 + ttext_cache::forget_after_frames + 58);
  EXPECT_EQ(cache.size(), 0u);
  cache.use(key("KEPT"), 1000, e);
  EXPECT_FALSE(e->ready);
}

}  // namespace
