// Contact tests and responses: ball against ball, ball against link.
#include <gtest/gtest.h>

#include <cmath>

#include "physics/collision.h"
#include "physics_builders.h"
#include "platform/numbers.h"
#include "support/headless_fixture.h"

namespace {

// Pins down when two balls, a ball and a link, or a ball and a whole body count as touching, and
// what the collide functions then do to positions and speeds. Each test builds its balls and links
// by hand, calls a touch or collide function directly, and reads the changed objects back. Tests
// on the bump fixture also pass an effects bundle that points at the fixture's own spark list and
// sound pause, so side effects can be checked there. Vertical positions grow downwards, so a
// negative y is above a level link.
struct touch_case {
  const char* what;
  double gap;      // centre distance along x
  double closing;  // relative speed, positive when closing in
  bool touch;
};

class balls_touching : public ::testing::TestWithParam<touch_case> {};

TEST_P(balls_touching, by_overlap_or_by_closing_speed) {
  const touch_case& c = GetParam();
  auto a = make_ball(0, 0, 1, 10);
  auto b = make_ball(c.gap, 0, 1, 10);
  // Ball a rests and b sits to its right, so a positive closing speed has to become a negative vx.
  b->vx = -c.closing;
  EXPECT_EQ(balls_touch(*a, *b), c.touch) << c.what;
  // The answer must not depend on which ball is passed first.
  EXPECT_EQ(balls_touch(*b, *a), c.touch) << c.what << " (swapped)";
}

// Both radii are 10, so resting balls touch below 20 and no longer at exactly 20. Speed is held
// against the centre distance, not the free space: closing at 99 would cover the 80 between the
// surfaces, yet it is no contact because the centres are 100 apart.
INSTANTIATE_TEST_SUITE_P(cases, balls_touching,
                         ::testing::Values(touch_case{"19 apart at rest", 19, 0, true},
                                           touch_case{"20 apart at rest", 20, 0, false},
                                           touch_case{"100 apart closing at 150", 100, 150, true},
                                           touch_case{"100 apart moving apart at 150", 100, -150, false},
                                           touch_case{"100 apart closing at 99", 100, 99, false},
                                           touch_case{"coincident at rest", 0, 0, true}));

// A grab ball (mass 99, radius 50) at rest and a monkey ball (mass 1,
// radius 5) 50 away, coming straight at it.
class bump : public headless_test {
 protected:
  // fx refers to members of the fixture, so whatever a collision adds to sparks or writes to
  // cooldown shows up in the test. At 50 apart with radii 50 and 5 the balls already overlap by 5.
  void SetUp() override {
    headless_test::SetUp();
    main = make_pinned(0, 0, 50);
    monkey = make_ball(50, 0, 1, 5);
    fx.sparks = &sparks;
    fx.spark_image = test_image("media/star.png");
    fx.spark_colour = colour;
    fx.spark_colour_step = step;
    fx.block_sound = std::make_shared<tsound>();
    fx.block_sound->path = "media/block.wav";
    fx.sound_volume = 10;
    fx.block_sound_cooldown = &cooldown;
  }

  ref<tball> main, monkey;
  tlist<tspark> sparks;
  // The fractions are there to show truncation: a spark must start at 100 and 30, not at 100.7 and
  // 30.9.
  float colour[3] = {100.7f, 20.2f, 30.9f};
  float step[3] = {1, -1, 1};
  int cooldown = 0;
  teffects fx;
};

// The overlap of 5 plus a margin of 0.1 gives a push of 5.1, shared by the opposite mass out of
// 100: the monkey ball moves 5.049 and the pinned ball 0.051 the other way. The speed change of 5
// * 1.76 = 8.8 is split likewise, 8.712 and 0.088, which keeps the total momentum at -5.
TEST_F(bump, at_speed_5_the_balls_end_55_1_apart_and_the_monkey_ball_bounces) {
  monkey->vx = -5;
  EXPECT_TRUE(collide_balls(*main, *monkey, fx));
  EXPECT_NEAR(monkey->x - main->x, 55.1, 1e-6);
  EXPECT_NEAR(monkey->x, 50 + 5.1 * 99 / 100, 1e-6);
  EXPECT_NEAR(main->x, -5.1 / 100, 1e-6);
  // f32 gives the constant as a float holds it, to match the factor used in the collision.
  const double restitution2 = f32(0.88) * 2;
  EXPECT_NEAR(monkey->vx, -5 + 5 * restitution2 * 0.99, 1e-6);  // about +3.71
  EXPECT_NEAR(monkey->vx, 3.71, 0.01);
  EXPECT_NEAR(main->vx, -5 * restitution2 / 100, 1e-6);
  // Speed 5 is below the limit for a hard bump, so there are no effects and the sound pause is not
  // started either.
  EXPECT_TRUE(sparks.empty());
  EXPECT_TRUE(hp.played_sounds().empty());
  EXPECT_EQ(cooldown, 0);
}

// The pause is counted in frames. cooldown_after is 60 where the sound was played and equals
// cooldown_before where it was not.
struct hard_bump_case {
  const char* what;
  int volume;
  int cooldown_before;
  bool sound;
  int cooldown_after;
};

class hard_bump : public bump, public ::testing::WithParamInterface<hard_bump_case> {};

TEST_P(hard_bump, at_speed_20_makes_5_sparks_and_the_sound_when_its_pause_is_over) {
  const hard_bump_case& c = GetParam();
  // SetUp has already filled fx with volume 10 and a pause of 0, so the case overwrites both
  // before the collision.
  fx.sound_volume = c.volume;
  cooldown = c.cooldown_before;
  monkey->vx = -20;
  EXPECT_TRUE(collide_balls(*main, *monkey, fx));
  // Sparks do not depend on the sound: all five are expected with the volume at 0 or the pause
  // still running.
  ASSERT_EQ(sparks.size(), 5u) << c.what;
  for (const auto& s : sparks) {
    // On the grab ball's surface towards the monkey ball, before anything moved.
    EXPECT_EQ(s->x, 50);
    EXPECT_NEAR(s->y, 0, 1e-3);
    EXPECT_EQ(s->colour[0], 100.0f);
    EXPECT_EQ(s->colour[2], 30.0f);
    // The fixture's step of -1 arrives multiplied by 5.
    EXPECT_EQ(s->colour_step[1], -5.0f);
    EXPECT_EQ(s->water, 0);
    // A spark flies at a quarter of the incoming speed, -20 / 4 = -5 along x, plus a scatter
    // shorter than 3 in some direction.
    EXPECT_LT(std::hypot(s->vx - (-20.0 / 4), s->vy), 3.0 + 1e-9);
  }
  auto played = hp.played_sounds("media/block.wav");
  EXPECT_EQ(played.size(), c.sound ? 1u : 0u) << c.what;
  // EXPECT_EQ above does not stop the test, so the list is checked again before its first entry is
  // read.
  if (c.sound && !played.empty()) {
    // Volume 10 gives 1 * 0.4 * 0.7 = 0.28 and volume 5 gives half of that, 0.14.
    EXPECT_NEAR(played[0].volume, c.volume / 10.0 * f32(0.4) * f32(0.7), 1e-12);
  }
  EXPECT_EQ(cooldown, c.cooldown_after) << c.what;
}

// A pause of 0 or less lets the sound through, and 1 still blocks it. A blocked bump leaves the
// pause as it was, so the collision itself neither counts it down nor restarts it.
INSTANTIATE_TEST_SUITE_P(cases, hard_bump,
                         ::testing::Values(hard_bump_case{"pause over", 10, 0, true, 60},
                                           hard_bump_case{"pause counted below 0", 5, -1, true, 60},
                                           hard_bump_case{"pause 1 frame left", 10, 1, false, 1},
                                           hard_bump_case{"just played", 10, 60, false, 60},
                                           hard_bump_case{"sound off", 0, 0, false, 0}));

TEST_F(bump, a_second_hard_bump_within_the_pause_is_silent) {
  monkey->vx = -20;
  collide_balls(*main, *monkey, fx);
  // The first bump left the balls 55.1 apart and separating, which is no contact. Position and
  // speeds are set back so that the second call is a hard bump too, now with the pause at 60.
  monkey->x = 50;
  monkey->vx = -20;
  main->vx = 0;
  collide_balls(*main, *monkey, fx);
  // Five sparks per bump, since the pause holds back just the sound.
  EXPECT_EQ(sparks.size(), 10u);
  EXPECT_EQ(hp.played_sounds().size(), 1u);
}

TEST_F(bump, balls_that_do_not_touch_are_left_alone) {
  // The radii add up to 55 and both balls rest, so 80 is out of reach.
  monkey->x = 80;
  EXPECT_FALSE(collide_balls(*main, *monkey, fx));
  EXPECT_EQ(monkey->x, 80);
  EXPECT_EQ(monkey->vx, 0);
}

// With equal centres there is no direction to push in, and dividing by the zero distance would
// spread NaN. The balls must still end further apart than the sum of their radii, 55.
TEST_F(bump, coincident_balls_are_pushed_apart_to_numbers) {
  monkey->x = 0;
  EXPECT_TRUE(collide_balls(*main, *monkey, fx));
  EXPECT_TRUE(std::isfinite(monkey->x) && std::isfinite(monkey->y));
  EXPECT_TRUE(std::isfinite(monkey->vx) && std::isfinite(monkey->vy));
  EXPECT_GT(std::hypot(monkey->x - main->x, monkey->y - main->y), 55);
}

struct link_touch_case {
  const char* what;
  double x, y;
  bool touch;
};

// The plain TESTs below reuse this name without the fixture. The parameterised ones are registered
// as cases/ball_near_link, so the two suites do not clash.
class ball_near_link : public ::testing::TestWithParam<link_touch_case> {};

// A link from (0, 0) to (100, 0), thickness 3; a ball of radius 10 at rest.
TEST_P(ball_near_link, touches_only_inside_the_span) {
  const link_touch_case& c = GetParam();
  auto link = make_link(make_ball(0, 0, 1, 5), make_ball(100, 0, 1, 5), 100, 3);
  auto ball = make_ball(c.x, c.y, 1, 10);
  EXPECT_EQ(ball_touches_link(*ball, *link), c.touch) << c.what;
  // Swapping the ends changes nothing.
  std::swap(link->ball_a, link->ball_b);
  EXPECT_EQ(ball_touches_link(*ball, *link), c.touch) << c.what << " (ends swapped)";
}

// Reach is radius plus thickness, 10 + 3 = 13, measured at right angles to the link and only
// between its ends. At (105, 2) the ball overlaps the end ball but lies past the span, so this
// test leaves it out.
INSTANTIATE_TEST_SUITE_P(cases, ball_near_link,
                         ::testing::Values(link_touch_case{"above the middle, 12 away", 50, -12, true},
                                           link_touch_case{"below the middle, 12 away", 50, 12, true},
                                           link_touch_case{"13.1 away (beyond radius + thickness)", 50, 13.1, false},
                                           link_touch_case{"beyond the end, over its ball", 105, 2, false},
                                           link_touch_case{"before the start", -3, 1, false},
                                           link_touch_case{"on the line", 50, 0, true}));

// A vertical link has no finite slope. The reach is still 13, so x = 10 touches and x = 14 does
// not, while y = 105 is past the end at 100.
TEST(ball_near_link, a_vertical_link_works_as_well) {
  auto link = make_link(make_ball(0, 0), make_ball(0, 100), 100, 3);
  EXPECT_TRUE(ball_touches_link(*make_ball(10, 50, 1, 10), *link));
  EXPECT_FALSE(ball_touches_link(*make_ball(14, 50, 1, 10), *link));
  EXPECT_FALSE(ball_touches_link(*make_ball(5, 105, 1, 10), *link));
}

// The ball stays 40 above the link, beyond the reach of 13; only its speed changes between the
// three checks.
TEST(ball_near_link, closing_speed_counts_as_reach) {
  auto link = make_link(make_ball(0, 0), make_ball(100, 0), 100, 3);
  auto ball = make_ball(50, -40, 1, 10);
  EXPECT_FALSE(ball_touches_link(*ball, *link));
  ball->vy = 60;  // towards both ends faster than the gap
  EXPECT_TRUE(ball_touches_link(*ball, *link));
  ball->vy = -60;  // moving away
  EXPECT_FALSE(ball_touches_link(*ball, *link));
}

TEST(ball_near_link, a_link_with_an_empty_end_touches_nothing) {
  auto link = make_link(make_ball(0, 0), nullptr, 100, 3);
  // The ball sits right on the one end that exists, so a false answer comes from the missing end
  // and not from distance.
  auto ball = make_ball(0, 0, 1, 10);
  EXPECT_FALSE(ball_touches_link(*ball, *link));
  EXPECT_FALSE(collide_ball_link(*ball, *link));
}

// A ball of radius 10 sliding along a horizontal link (ends of mass 1, a
// thickness of 3) while sinking into it.
struct slide_result {
  double vx, vy, y;
};

// Runs one collision and returns the state of the ball after it. It starts 12 above the line, 1
// too deep for the contact distance of 13, moving 5 along the link and 1 into it.
slide_result slide(int frictionless) {
  auto a = make_ball(0, 0);
  auto b = make_ball(100, 0);
  auto link = make_link(a, b, 100, 3);
  auto ball = make_ball(50, -12, 1, 10);
  ball->frictionless = frictionless;
  ball->vx = 5;
  ball->vy = 1;
  EXPECT_TRUE(collide_ball_link(*ball, *link));
  return {ball->vx, ball->vy, ball->y};
}

TEST(ball_on_link, a_frictionless_ball_keeps_its_speed_along_the_link) {
  slide_result r = slide(1);
  EXPECT_NEAR(r.vx, 5, 1e-6);  // the slope guard of a level link leaves a trace
  EXPECT_LT(r.vy, 0);          // bounced back up
  EXPECT_LE(r.y, -13);         // out of contact
}

TEST(ball_on_link, friction_takes_part_of_the_speed_along_the_link) {
  slide_result r = slide(0);
  // The bounds ask for a noticeable loss but no reversal: friction may slow the ball, not send it
  // back.
  EXPECT_LT(r.vx, 5 - 0.1);
  EXPECT_GT(r.vx, 0);
  EXPECT_LT(r.vy, 0);
}

// The ball lands 20 from a and 80 from b, so both ends are driven down, a more than b, in speed as
// well as in position.
TEST(ball_on_link, the_nearer_end_takes_the_larger_share) {
  auto a = make_ball(0, 0);
  auto b = make_ball(100, 0);
  auto link = make_link(a, b, 100, 3);
  auto ball = make_ball(20, -10, 1, 10);
  ball->vy = 4;
  EXPECT_TRUE(collide_ball_link(*ball, *link));
  EXPECT_GT(a->vy, b->vy);
  EXPECT_GT(b->vy, 0);
  EXPECT_GT(a->y, b->y);
  EXPECT_GT(std::fabs(ball->y), 13);
}

// At distance 0 the ball is on neither side of the link, so the push direction has to come from
// the link itself. The ends cover a level, a sloping, a vertical and a left-leaning link.
TEST(ball_on_link, a_ball_right_on_the_line_is_pushed_along_the_normal) {
  struct {
    double bx, by;
  } ends[] = {{100, 0}, {100, 50}, {0, 100}, {-70, 70}};
  for (const auto& e : ends) {
    auto a = make_ball(0, 0);
    auto b = make_ball(e.bx, e.by);
    auto link = make_link(a, b, 100, 3);
    auto ball = make_ball(e.bx / 2, e.by / 2, 1, 10);
    EXPECT_TRUE(collide_ball_link(*ball, *link)) << e.bx << "," << e.by;
    // The ends are checked as well, because the collision moves them along with the ball.
    for (const tball* t : {ball.get(), a.get(), b.get()}) {
      EXPECT_TRUE(std::isfinite(t->x) && std::isfinite(t->y) && std::isfinite(t->vx) && std::isfinite(t->vy));
    }
    // Measured against the ends where they are now; 12.9 leaves a little slack under the contact
    // distance of 13.
    EXPECT_GT(distance_to_line({ball->x, ball->y}, {a->x, a->y}, {b->x, b->y}), 12.9) << e.bx << "," << e.by;
  }
}

// Level and vertical lines are measured with their zero difference replaced
// by 0.00001, which is off by about that much.
TEST(line_functions, distance_and_foot_of_the_perpendicular) {
  EXPECT_NEAR(distance_to_line({5, 7}, {0, 0}, {10, 0}), 7, 1e-4);
  EXPECT_NEAR(distance_to_line({3, 4}, {0, 0}, {0, 10}), 3, 1e-4);
  // A sloping line needs no replaced difference, hence the tight tolerance. From (0, 2) to the
  // diagonal is 2 / sqrt(2), with the foot at (1, 1).
  EXPECT_NEAR(distance_to_line({0, 2}, {0, 0}, {10, 10}), std::sqrt(2.0), 1e-9);
  tpoint f = project_on_line({0, 2}, {0, 0}, {10, 10});
  EXPECT_NEAR(f.x, 1, 1e-9);
  EXPECT_NEAR(f.y, 1, 1e-9);
  tpoint g = project_on_line({5, 7}, {0, 0}, {10, 0});
  EXPECT_NEAR(g.x, 5, 1e-4);
  EXPECT_NEAR(g.y, 0, 1e-4);
  // A degenerate line (both ends equal) still gives numbers.
  tpoint h = project_on_line({5, 7}, {1, 1}, {1, 1});
  EXPECT_TRUE(std::isfinite(h.x) && std::isfinite(h.y));
  EXPECT_TRUE(std::isfinite(distance_to_line({5, 7}, {1, 1}, {1, 1})));
}

TEST(touching_a_body, by_a_ball_or_by_a_link) {
  tbody body;
  auto a = make_ball(0, 0, 1, 5);
  auto b = make_ball(200, 0, 1, 5);
  body.balls = {a, b};
  body.links = {make_link(a, b, 200, 3)};
  // At 20 from the link the ball is inside 25 + 3 = 28, while both end balls are over 100 away.
  // The next ball is 28.3 from a, inside 25 + 5 = 30, but before the link's span.
  EXPECT_TRUE(touches_body(*make_ball(100, 20, 1, 25), body));   // the link only
  EXPECT_TRUE(touches_body(*make_ball(-20, -20, 1, 25), body));  // ball a only
  EXPECT_FALSE(touches_body(*make_ball(100, 40, 1, 25), body));
}

TEST_F(bump, colliding_with_a_body_reports_any_contact_and_moves_the_ball_out) {
  tbody body;
  auto a = make_ball(60, 0, 1, 5);
  auto b = make_ball(160, 0, 1, 5);
  body.balls = {a, b};
  body.links = {make_link(a, b, 100, 3)};
  body.prepare_masses();
  // 50 above the link's level would be free of the end balls, which are 70.7 away with a reach of
  // 55. The link reaches 50 + 3 = 53, so it alone makes the contact.
  auto grab = make_pinned(110, 50, 50);
  EXPECT_TRUE(collide_ball_body(*grab, body, fx));
  // Touching also counts closing speed, so this needs the ball out of reach and no longer heading
  // in fast.
  EXPECT_FALSE(ball_touches_link(*grab, *body.links[0]));
  auto far = make_pinned(500, 500, 50);
  EXPECT_FALSE(collide_ball_body(*far, body, fx));
}

}  // namespace
