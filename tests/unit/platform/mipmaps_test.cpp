#include "platform/mipmaps.h"

#include <gtest/gtest.h>

namespace {

struct size_case {
  int w, h;
  std::vector<std::pair<int, int>> levels;
};

TEST(mipmaps, EachLevelHalvesDownToOnePixel) {
  const size_case cases[] = {
      {1, 1, {}},
      {2, 2, {{1, 1}}},
      {4, 4, {{2, 2}, {1, 1}}},
      {5, 3, {{2, 1}, {1, 1}}},
      {1, 8, {{1, 4}, {1, 2}, {1, 1}}},
      {300, 300, {{150, 150}, {75, 75}, {37, 37}, {18, 18}, {9, 9}, {4, 4}, {2, 2}, {1, 1}}},
  };
  for (const size_case& c : cases) {
    std::vector<uint8_t> pixels(static_cast<size_t>(c.w) * c.h * 4, 200);
    auto levels = make_mipmaps(pixels.data(), c.w, c.h, 4);
    ASSERT_EQ(levels.size(), c.levels.size()) << c.w << "x" << c.h;
    for (size_t i = 0; i < levels.size(); ++i) {
      EXPECT_EQ(levels[i].width, c.levels[i].first);
      EXPECT_EQ(levels[i].height, c.levels[i].second);
      EXPECT_EQ(levels[i].pixels.size(), static_cast<size_t>(levels[i].width) * levels[i].height * 4);
      EXPECT_EQ(levels[i].pixels[0], 200);  // a flat picture stays flat
    }
  }
}

TEST(mipmaps, ColoursAreWeightedByAlpha) {
  // One opaque red pixel among three see-through black ones: the smaller
  // picture is a quarter as opaque but still red, not a dark red.
  const uint8_t px[16] = {255, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  auto levels = make_mipmaps(px, 2, 2, 4);
  ASSERT_EQ(levels.size(), 1u);
  const auto& p = levels[0].pixels;
  EXPECT_EQ(p[0], 255);
  EXPECT_EQ(p[1], 0);
  EXPECT_EQ(p[2], 0);
  EXPECT_EQ(p[3], 64);
  // Fully see-through pixels average plainly.
  const uint8_t clear[16] = {100, 0, 0, 0, 200, 0, 0, 0, 100, 0, 0, 0, 200, 0, 0, 0};
  EXPECT_EQ(make_mipmaps(clear, 2, 2, 4)[0].pixels[0], 150);
}

TEST(mipmaps, AlphaOnlyLevelsAverage) {
  const uint8_t px[4] = {0, 255, 255, 255};
  auto levels = make_mipmaps(px, 2, 2, 1);
  ASSERT_EQ(levels.size(), 1u);
  EXPECT_EQ(levels[0].pixels, std::vector<uint8_t>{191});
  // An odd edge repeats its last row or column instead of reading past it.
  const uint8_t row[3] = {10, 20, 250};
  auto odd = make_mipmaps(row, 3, 1, 1);
  ASSERT_EQ(odd.size(), 1u);
  EXPECT_EQ(odd[0].pixels, std::vector<uint8_t>{15});
}

TEST(mipmaps, BadInputGivesNoLevels) {
  const uint8_t px[4] = {};
  EXPECT_TRUE(make_mipmaps(nullptr, 2, 2, 4).empty());
  EXPECT_TRUE(make_mipmaps(px, 0, 2, 1).empty());
  EXPECT_TRUE(make_mipmaps(px, 2, -1, 1).empty());
  EXPECT_TRUE(make_mipmaps(px, 1, 1, 3).empty());
}

}  // namespace
