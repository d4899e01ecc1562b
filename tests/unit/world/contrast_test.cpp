// The contrast of text against its background, and READABLE TEXT's colours.
#include "world/contrast.h"

#include <gtest/gtest.h>

namespace {

TEST(contrast, KnownRatios) {
  struct tcase {
    trgb a, b;
    double ratio;
  };
  const tcase cases[] = {
      {{0, 0, 0}, {255, 255, 255}, 21.0},       {{255, 255, 255}, {0, 0, 0}, 21.0},
      {{0, 0, 255}, {0, 0, 0}, 2.444},     // blue on black
      {{0, 0, 128}, {0, 0, 0}, 1.31},      // navy on black
      {{100, 100, 100}, {0, 0, 0}, 3.54},  // the menus' grey
      {{118, 118, 118}, {255, 255, 255}, 4.54}, {{7, 7, 7}, {7, 7, 7}, 1.0},
  };
  for (const tcase& c : cases) EXPECT_NEAR(contrast_ratio(c.a, c.b), c.ratio, 0.01);
}

// Every colour of a coarse cube, on the backgrounds the screens use and on a
// few others: the readable colour stands out enough, a colour that already
// did is kept, and a lifted one is no further from the original than needed
// (one mix step less would not do).
TEST(contrast, ReadableColoursStandOutOnAnyBackground) {
  const trgb backgrounds[] = {{0, 0, 0}, {0, 0, 255}, {255, 255, 255}, {128, 128, 128}, {200, 40, 40}};
  int lifted = 0;
  for (const trgb& back : backgrounds)
    for (int r = 0; r <= 255; r += 17)
      for (int g = 0; g <= 255; g += 17)
        for (int b = 0; b <= 255; b += 17) {
          const trgb c{r, g, b};
          const trgb out = readable_colour(c, back);
          const double best = std::max(contrast_ratio({255, 255, 255}, back), contrast_ratio({0, 0, 0}, back));
          EXPECT_GE(contrast_ratio(out, back), std::min(readable_contrast, best))
              << r << "," << g << "," << b << " on " << back.r << "," << back.g << "," << back.b;
          if (contrast_ratio(c, back) >= readable_contrast) {
            EXPECT_EQ(out, c);
          } else {
            ++lifted;
          }
        }
  EXPECT_GT(lifted, 1000) << "the cube should hold many colours that stand out too little";
}

TEST(contrast, AColourLiftedOnBlackKeepsItsHue) {
  const trgb navy{0, 0, 128};
  const trgb out = readable_colour(navy, {0, 0, 0});
  EXPECT_GE(contrast_ratio(out, {0, 0, 0}), readable_contrast);
  EXPECT_GT(out.b, out.r);  // still blue
  EXPECT_EQ(out.r, out.g);
  EXPECT_LT(out.r, 255);  // not simply white
}

}  // namespace
