/*
 * Checks that quads gather into one run while their settings agree, that a quad becomes four
 * vertices already placed, scaled and coloured, and that a quad wholly outside the canvas is
 * recognised. A draw state and a position make a transform; the batch takes it with the quad's
 * box, and the state again for the colour.
 */
#include "platform/quad_batch.h"

#include <gtest/gtest.h>

namespace {

tquad_transform at(double x, double y, const tdraw_state& s = {}) { return tquad_transform(s, x, y); }

TEST(quad_batch, QuadsWithTheSameSettingsShareARun) {
  tquad_batch batch;
  const tquad_settings font{7, true}, ball{8, true}, unblended{7, false}, rect{0, true};
  EXPECT_FALSE(batch.breaks_run(font));  // nothing queued: anything may start
  batch.add(font, at(0, 0), {0, 0, 1, 1}, {});
  batch.add(font, at(5, 0), {0, 0, 1, 1}, {});
  EXPECT_EQ(batch.quad_count(), 2);
  EXPECT_FALSE(batch.breaks_run(font));
  EXPECT_TRUE(batch.breaks_run(ball));
  EXPECT_TRUE(batch.breaks_run(unblended));
  EXPECT_TRUE(batch.breaks_run(rect));
  batch.clear();
  EXPECT_TRUE(batch.empty());
  EXPECT_FALSE(batch.breaks_run(ball));
}

TEST(quad_batch, VerticesCarryCornersTextureAndColour) {
  tdraw_state s;
  s.r = 300;  // drawn clamped
  s.g = 20;
  s.b = -4;
  s.alpha = 0.5;
  s.scale_x = 2;
  tquad_batch batch;
  // The box is two corners with their texture coordinates, not a corner and a size. Scaling x by 2
  // turns -1..4 into -2..8, so around (10, 20) the quad spans x 8 to 18 and y 18 to 26.
  batch.add({3, true}, at(10, 20, s), {-1, -2, 4, 6, 0.25, 0.5, 0.75, 1}, s);
  ASSERT_EQ(batch.vertices().size(), 4u);
  // Top-left, top-right, bottom-right, bottom-left of the quad's own area.
  const float want[4][4] = {{8, 18, 0.25f, 0.5f}, {18, 18, 0.75f, 0.5f}, {18, 26, 0.75f, 1}, {8, 26, 0.25f, 1}};
  for (int i = 0; i < 4; ++i) {
    const tquad_vertex& v = batch.vertices()[i];
    EXPECT_EQ(v.x, want[i][0]) << i;
    EXPECT_EQ(v.y, want[i][1]) << i;
    EXPECT_EQ(v.u, want[i][2]) << i;
    EXPECT_EQ(v.v, want[i][3]) << i;
    EXPECT_EQ(v.r, 255);
    EXPECT_EQ(v.g, 20);
    EXPECT_EQ(v.b, 0);
    // 0.5 of 255 is 127.5, which rounds up to 128.
    EXPECT_EQ(v.a, 128);
  }
  EXPECT_EQ(batch.settings(), (tquad_settings{3, true}));
}

struct reach_case {
  const char* what;
  double x, y, rotation;
  bool reaches;
};

TEST(quad_batch, OnlyQuadsWhollyBeyondAnEdgeOfTheCanvasAreLeftOut) {
  // A 20 x 10 quad with its top-left at (x, y), on a 100 x 50 canvas.
  const reach_case cases[] = {
      {"inside", 40, 20, 0, true},
      {"over the left edge", -15, 20, 0, true},
      {"beyond the left edge", -21, 20, 0, false},
      {"touching the left edge", -20, 20, 0, true},
      {"beyond the right edge", 101, 20, 0, false},
      {"beyond the top", 40, -11, 0, false},
      {"beyond the bottom", 40, 51, 0, false},
      {"turned back in from beyond the right edge", 110, 20, 180, true},
      {"turned out past the top", 40, -1, 180, false},
  };
  for (const reach_case& c : cases) {
    tdraw_state s;
    // The quad turns about its top-left corner: at 180 degrees the one at (110, 20) covers x 90 to
    // 110 and is seen, while the one at (40, -1) covers y -11 to -1 and is not.
    s.rotation = c.rotation;
    EXPECT_EQ(quad_reaches_canvas(at(c.x, c.y, s), {0, 0, 20, 10}, 100, 50), c.reaches) << c.what;
  }
}

}  // namespace
