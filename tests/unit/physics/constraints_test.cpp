// Links, tensions and the angle wrapping they rest on.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/degrees.h"
#include "physics_builders.h"
#include "platform/numbers.h"

namespace {

// Checks the two corrections that hold a body in shape, links pulled to their rest length and
// three-ball joints turned to their rest angle, and the angle wrapping the joint measure uses. The
// body tests fill a tbody by hand, set the pins, call prepare_masses and then run the solver, in
// that order. Link sweeps and relax_tensions_once are judged by the ball positions they leave,
// while solve_tensions is judged by the pushes it stores on the balls. The wrapping functions are
// called directly.
double distance(const tball& a, const tball& b) { return std::hypot(b.x - a.x, b.y - a.y); }

// Both expected moves are positive and point towards the other ball: a moves right, b moves left.
struct link_case {
  const char* what;
  int pinned_a;  // the first ball pinned (solve mass 99)
  double expect_move_a;
  double expect_move_b;
};

class link_relax : public ::testing::TestWithParam<link_case> {};

// Distance 12 against rest 10 leaves an error of 2, of which one sweep takes out 0.6. With a
// pinned at mass 99 against 1, a moves 0.6 * 1 / 100 = 0.006 and b 0.594, so a pinned ball still
// gives way a little.
TEST_P(link_relax, each_end_takes_the_other_ends_share_of_thirty_percent) {
  const link_case& c = GetParam();
  tbody body;
  auto a = make_ball(0, 0);
  auto b = make_ball(12, 0);
  a->pinned = c.pinned_a;
  body.balls = {a, b};
  body.links = {make_link(a, b, 10)};
  body.prepare_masses();
  relax_links_once(body);
  EXPECT_NEAR(a->x, c.expect_move_a, 1e-12) << c.what;
  EXPECT_NEAR(b->x, 12 - c.expect_move_b, 1e-12) << c.what;
  EXPECT_EQ(a->y, 0);
  EXPECT_EQ(b->y, 0);
}

// Stretched by 2: 30 % of the error is 0.6 (0.3 as the float 0.30000001).
INSTANTIATE_TEST_SUITE_P(cases, link_relax,
                         ::testing::Values(link_case{"equal masses", 0, 2 * f32(0.3) / 2, 2 * f32(0.3) / 2},
                                           link_case{"first pinned", 1, 2 * f32(0.3) * 1 / 100,
                                                     2 * f32(0.3) * 99 / 100}));

TEST(link_relax, equal_balls_at_12_with_rest_10_end_11_4_apart) {
  tbody body;
  auto a = make_ball(3, 4);
  // The direction (0.6, 0.8) has length 1, so b is exactly 12 away and both coordinates take part
  // in the correction.
  auto b = make_ball(3 + 12 * 0.6, 4 + 12 * 0.8);  // not along an axis
  body.balls = {a, b};
  body.links = {make_link(a, b, 10)};
  body.prepare_masses();
  relax_links_once(body);
  // The sweep uses 0.3 as a float, which puts the result a hair off 11.4; the tolerance has to
  // allow for that.
  EXPECT_NEAR(distance(*a, *b), 11.4, 1e-6);
}

// The link is 10 too short, but with both ends on one spot it has no direction to push along. The
// sweep leaves them there instead of dividing by zero, unlike colliding balls, which are forced
// apart.
TEST(link_relax, coincident_ends_move_nothing_and_stay_numbers) {
  tbody body;
  auto a = make_ball(5, 5);
  auto b = make_ball(5, 5);
  body.balls = {a, b};
  body.links = {make_link(a, b, 10)};
  body.prepare_masses();
  relax_links_once(body);
  for (const auto& ball : body.balls) {
    EXPECT_EQ(ball->x, 5);
    EXPECT_EQ(ball->y, 5);
  }
}

TEST(link_relax, a_link_with_an_empty_end_is_skipped) {
  tbody body;
  auto a = make_ball(0, 0);
  body.balls = {a};
  // A link may hold a null end; both prepare_masses and the sweep have to cope with it.
  body.links = {make_link(a, nullptr, 10)};
  body.prepare_masses();
  relax_links_once(body);
  EXPECT_EQ(a->x, 0);
}

TEST(link_relax, repeated_sweeps_reach_the_rest_length) {
  tbody body;
  auto a = make_ball(0, 0);
  auto b = make_ball(30, 40);
  body.balls = {a, b};
  body.links = {make_link(a, b, 20)};
  body.prepare_masses();
  // Each sweep leaves 70 percent of the error: 30 becomes 21, then 14.7. After 200 sweeps the rest
  // is far below the tolerance.
  for (int i = 0; i < 200; ++i) relax_links_once(body);
  EXPECT_NEAR(distance(*a, *b), 20, 1e-9);
}

// The bend at b as the joint measures it.
double bend_at(const tball& a, const tball& b, const tball& c) {
  // The x difference is negated in both angles, so equal directions cancel and a straight joint
  // gives 180. For a (0, 0), b (10, 0), c (10, 10) the angles are 180 and 90, which makes a bend
  // of 270.
  double ang1 = atan2_deg(b.y - a.y, -(b.x - a.x));
  double ang2 = atan2_deg(c.y - b.y, -(c.x - b.x));
  return wrap_360(ang1 - ang2 + 180);
}

struct tension_case {
  const char* what;
  double cx, cy;  // third ball; a at (0, 0), b at (10, 0)
  double angle;
  double stiffness;
  int pins;  // how many of the three balls are pinned
  bool moves;
};

class tension_solve : public ::testing::TestWithParam<tension_case> {};

TEST_P(tension_solve, moves_only_when_it_should) {
  const tension_case& c = GetParam();
  tbody body;
  auto a = make_ball(0, 0);
  auto b = make_ball(10, 0);
  auto cc = make_ball(c.cx, c.cy);
  body.balls = {a, b, cc};
  // Pins go to the balls in order, a first, and before prepare_masses, so that the masses can take
  // them into account.
  for (int i = 0; i < c.pins; ++i) body.balls[i]->pinned = 1;
  body.tensions = {make_tension(a, b, cc, c.angle, c.stiffness)};
  body.prepare_masses();
  // Pushes add up on the balls, so they are cleared to make the sum below show this one solve.
  body.clear_pushes();
  body.solve_tensions(1.0);
  double total = 0;
  // Absolute values, because pushes in opposite directions would cancel in a plain sum.
  for (const auto& ball : body.balls) total += std::fabs(ball->push_x) + std::fabs(ball->push_y);
  if (c.moves) {
    EXPECT_GT(total, 1e-6) << c.what;
  } else {
    // Exactly 0: the joint must be skipped, not merely pushed very little.
    EXPECT_EQ(total, 0) << c.what;
  }
}

// A stiffness of 1.0 or less does nothing even on a bent joint, while 2.5 does. Three pinned balls
// stop the correction, but two do not, as the third can still move.
INSTANTIATE_TEST_SUITE_P(cases, tension_solve,
                         ::testing::Values(tension_case{"straight at rest 180", 20, 0, 180, 10, 0, false},
                                           tension_case{"bent, stiffness 1.0", 10, 10, 180, 1.0, 0, false},
                                           tension_case{"bent, stiffness 0.5", 10, 10, 180, 0.5, 0, false},
                                           tension_case{"bent, all pinned", 10, 10, 180, 10, 3, false},
                                           tension_case{"bent, two pinned", 10, 10, 180, 10, 2, true},
                                           tension_case{"bent, stiffness 2.5", 10, 10, 180, 2.5, 0, true},
                                           tension_case{"straight, rest 90", 20, 0, 90, 10, 0, true}));

// Tests the bend_at helper itself, on a sloping line, since the next test relies on it.
TEST(tension_solve, a_straight_joint_has_bend_180) {
  auto a = make_ball(0, 0);
  auto b = make_ball(10, 5);
  auto c = make_ball(20, 10);
  EXPECT_NEAR(bend_at(*a, *b, *c), 180, 1e-9);
}

TEST(tension_solve, corrections_turn_the_joint_towards_its_rest_angle) {
  // Rest angles on both sides of 180, so a correction with the wrong sign would fail on one side
  // or the other.
  for (double rest : {90.0, 150.0, 210.0, 270.0}) {
    tbody body;
    auto a = make_ball(0, 0);
    auto b = make_ball(10, 0);
    auto c = make_ball(20, 0);
    body.balls = {a, b, c};
    body.tensions = {make_tension(a, b, c, rest, 50)};
    body.prepare_masses();
    // The difference is wrapped to get the shorter way round. One sweep has to shrink it, not
    // remove it.
    double before = std::fabs(wrap_180(bend_at(*a, *b, *c) - rest));
    relax_tensions_once(body);
    double after = std::fabs(wrap_180(bend_at(*a, *b, *c) - rest));
    EXPECT_LT(after, before) << "rest " << rest;
  }
}

TEST(tension_solve, a_tension_with_an_empty_ball_does_nothing) {
  tbody body;
  auto a = make_ball(0, 0);
  auto b = make_ball(10, 0);
  body.balls = {a, b};
  // The third ball is null while the rest angle of 90 asks for a turn, so the other two would move
  // if the tension were not skipped.
  body.tensions = {make_tension(a, b, nullptr, 90, 10)};
  body.prepare_masses();
  relax_tensions_once(body);
  EXPECT_EQ(a->x, 0);
  EXPECT_EQ(b->x, 10);
}

struct wrap_case {
  // A function pointer lets one table drive both wrapping functions.
  double (*fn)(double);
  const char* name;
  double in;
  double out;
};

class wrap_angles : public ::testing::TestWithParam<wrap_case> {};

TEST_P(wrap_angles, lands_in_range) {
  const wrap_case& c = GetParam();
  EXPECT_EQ(c.fn(c.in), c.out) << c.name << "(" << c.in << ")";
}

constexpr double inf = std::numeric_limits<double>::infinity();

// wrap_180 keeps both of its limits, -180 and 180, while wrap_360 includes 0 but turns 360 into 0.
// Several turns come off at once: 900 - 2 * 360 = 180.
INSTANTIATE_TEST_SUITE_P(
    cases, wrap_angles,
    ::testing::Values(wrap_case{wrap_180, "wrap_180", 190, -170}, wrap_case{wrap_180, "wrap_180", -180, -180},
                      wrap_case{wrap_180, "wrap_180", 180, 180}, wrap_case{wrap_180, "wrap_180", -190, 170},
                      wrap_case{wrap_180, "wrap_180", 900, 180}, wrap_case{wrap_180, "wrap_180", 0, 0},
                      wrap_case{wrap_360, "wrap_360", -30, 330}, wrap_case{wrap_360, "wrap_360", 720, 0},
                      wrap_case{wrap_360, "wrap_360", 360, 0}, wrap_case{wrap_360, "wrap_360", 359.5, 359.5},
                      wrap_case{wrap_360, "wrap_360", -720, 0},
                      // Angles that the loops could not bring home are not numbers to spread.
                      wrap_case{wrap_360, "wrap_360", inf, 0}, wrap_case{wrap_180, "wrap_180", -inf, 0}));

TEST(wrap_angles, far_angles_end_in_range_without_hanging) {
  // Taking off 360 at a time would need billions of steps for 1e12. At 1e300 a double does not
  // change at all when 360 is subtracted, so such a loop would not end.
  for (double a : {1e12, -1e12, 3.6e6 + 10, 1e300, -1e300}) {
    double w = wrap_360(a);
    EXPECT_GE(w, 0);
    EXPECT_LT(w, 360);
    double v = wrap_180(a);
    EXPECT_GE(v, -180);
    EXPECT_LE(v, 180);
  }
  // 3.6e6 is exactly 10000 turns, which leaves 10.
  EXPECT_NEAR(wrap_360(3.6e6 + 10), 10, 1e-6);
}

// NaN fails every ordered comparison, so a plain range check would let it pass through unchanged.
TEST(wrap_angles, not_a_number_becomes_zero) {
  EXPECT_EQ(wrap_360(std::nan("")), 0);
  EXPECT_EQ(wrap_180(std::nan("")), 0);
}

}  // namespace
