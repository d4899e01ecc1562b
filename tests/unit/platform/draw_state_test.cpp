/*
 * Tests the arithmetic between a drawing state and the screen: where a quad's points land, how far
 * it is shrunk, which bytes its colour and alpha become and where an image's handle lies. Nothing
 * is drawn; the tests work on plain values.
 */
#include "platform/draw_state.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/platform.h"

namespace {

struct transform_case {
  const char* what;
  double scale_x, scale_y, rotation;
  double lx, ly;          // a point relative to the drawing position
  double want_x, want_y;  // where it lands, drawn at (100, 50)
};

TEST(draw_state, QuadPointsAreScaledThenRotatedThenMoved) {
  const transform_case cases[] = {
      {"as is", 1, 1, 0, 10, 20, 110, 70},
      {"scaled", 2, 0.5, 0, 10, 20, 120, 60},
      {"mirrored", -1, 1, 0, 10, 20, 90, 70},
      // y points down, so a positive angle turns clockwise on the screen:
      // the right-hand side of the quad turns to point down.
      {"a quarter turn", 1, 1, 90, 10, 0, 100, 60},
      {"a quarter turn, down side", 1, 1, 90, 0, 10, 90, 50},
      {"scaled before turning", 2, 3, 90, 10, 10, 70, 70},
      {"half a turn", 1, 1, 180, 10, 20, 90, 30},
  };
  // For the scaled turn, (10, 10) becomes (20, 30), then (-30, 20), and lands on (70, 70). Turning
  // first would give (80, 80) instead, so that case fixes the order.
  for (const transform_case& c : cases) {
    tdraw_state s;
    s.scale_x = c.scale_x;
    s.scale_y = c.scale_y;
    s.rotation = c.rotation;
    const tquad_transform t(s, 100, 50);
    EXPECT_NEAR(t.x(c.lx, c.ly), c.want_x, 1e-9) << c.what;
    EXPECT_NEAR(t.y(c.lx, c.ly), c.want_y, 1e-9) << c.what;
  }
}

TEST(draw_state, SmallestScaleTellsWhenAQuadIsMinified) {
  // Mirroring does not count as shrinking, so signs are dropped: 2 and -0.25 give 0.25. A scale
  // that is not a number counts as 0.
  const double cases[][3] = {{1, 1, 1}, {0.5, 2, 0.5}, {2, -0.25, 0.25}, {-3, -2, 2}, {NAN, 1, 0}, {0, 1, 0}};
  for (const auto& c : cases) {
    tdraw_state s;
    s.scale_x = c[0];
    s.scale_y = c[1];
    s.rotation = 33;  // turning keeps lengths
    EXPECT_EQ(tquad_transform(s, 0, 0).smallest_scale(), c[2]) << c[0] << " x " << c[1];
  }
}

TEST(draw_state, ColoursAndAlphaBecomeTheBytesDrawn) {
  const int colours[][2] = {{-5, 0}, {0, 0}, {128, 128}, {255, 255}, {300, 255}};
  for (const auto& c : colours) EXPECT_EQ(tdraw_state::colour_byte(c[0]), c[1]) << c[0];
  // Out-of-range values are held at the ends, and an alpha that is not a number becomes fully
  // transparent.
  const double alphas[][2] = {{-1, 0}, {0, 0}, {0.5, 128}, {0.999, 255}, {1, 255}, {4, 255}, {NAN, 0}};
  for (const auto& a : alphas) {
    tdraw_state s;
    s.alpha = a[0];
    EXPECT_EQ(s.alpha_byte(), a[1]) << a[0];
  }
}

TEST(draw_state, TheHandleIsTheTopLeftUntilCentred) {
  timage image;
  image.width = 31;
  image.height = 20;
  EXPECT_EQ(image_handle(image).x, 0);
  EXPECT_EQ(image_handle(image).y, 0);
  image.centred = true;
  // Half of 31 keeps its fraction; whole-number division would give 15.
  EXPECT_EQ(image_handle(image).x, 15.5);
  EXPECT_EQ(image_handle(image).y, 10);
}

}  // namespace
