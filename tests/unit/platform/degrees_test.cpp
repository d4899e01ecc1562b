/*
 * Compares the degree-based trigonometry helpers with known angles, including negative ones and
 * one beyond a full turn. The small tolerance absorbs the rounding of pi.
 */
#include "platform/degrees.h"

#include <gtest/gtest.h>

namespace {

struct angle_case {
  double degrees, sin, cos;
};

TEST(degrees, SineAndCosineTakeDegrees) {
  const angle_case cases[] = {{0, 0, 1},  {30, 0.5, 0.8660254037844386}, {90, 1, 0}, {180, 0, -1}, {-90, -1, 0},
                              {450, 1, 0}};
  for (const angle_case& c : cases) {
    EXPECT_NEAR(sin_deg(c.degrees), c.sin, 1e-12) << c.degrees;
    EXPECT_NEAR(cos_deg(c.degrees), c.cos, 1e-12) << c.degrees;
  }
}

struct atan2_case {
  double y, x, degrees;
};

TEST(degrees, ArcTangentsGiveDegreesWithYFirst) {
  // The signs of both arguments pick the quadrant: (-1, -1) gives -135, although its ratio alone
  // would give 45. The origin gives 0.
  const atan2_case cases[] = {{0, 1, 0}, {1, 0, 90}, {0, -1, 180}, {-1, 0, -90}, {1, 1, 45}, {-1, -1, -135}, {0, 0, 0}};
  for (const atan2_case& c : cases) EXPECT_NEAR(atan2_deg(c.y, c.x), c.degrees, 1e-12) << c.y << "," << c.x;
  EXPECT_NEAR(atan_deg(1), 45, 1e-12);
  EXPECT_NEAR(atan_deg(-1e300), -90, 1e-12);
  EXPECT_EQ(atan_deg(0), 0);
}

}  // namespace
