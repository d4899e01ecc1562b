// The body step: integrate, hold pinned, relax, update velocities; the rope,
// the grip, the swing and the splash.
#include <gtest/gtest.h>

#include <cmath>

#include "physics/monkey.h"
#include "physics/rope.h"
#include "physics/step.h"
#include "physics_builders.h"
#include "platform/numbers.h"
#include "support/headless_fixture.h"

namespace {

// Checks that a step moves positions first and derives velocities afterwards from the distance
// moved, so a correction made by the link relaxation also shows up in the speed. The stages share
// the balls' current and old positions and their solve masses, which is why the tests that call
// stages by hand keep the order masses, save, integrate, hold, relax, velocities. The rope, grip
// and monkey tests then cover what is built on such bodies: construction, key input and water
// drops.
constexpr double gravity = f32(0.197);

TEST(physics_step, a_free_ball_falls_by_gravity_and_keeps_0_995_of_its_speed) {
  auto body = std::make_shared<tbody>();
  auto b = make_ball(40, 100);
  body->balls = {b};
  tlist<tbody> bodies = {body};
  physics_step(bodies, 1.0, gravity);
  EXPECT_EQ(b->y, 100 + gravity);
  // The expected speed starts from the rounded y, not from gravity itself: adding gravity to 100
  // loses low bits, and the exact comparison has to lose the same ones.
  EXPECT_EQ(b->vy, (b->y - 100) * f32(0.995));
  EXPECT_NEAR(b->vy, 0.197 * 0.995, 1e-8);
  EXPECT_EQ(b->x, 40);
  EXPECT_EQ(b->vx, 0);
  EXPECT_EQ(b->old_y, 100);
}

TEST(physics_step, gravity_is_added_per_step_before_moving) {
  tbody body;
  auto b = make_ball(0, 0);
  b->vx = 2;
  b->vy = 1;
  body.balls = {b};
  // Gravity is not multiplied by the time step, but the movement is: vy becomes 1 + 0.5 = 1.5,
  // then y moves 1.5 x 2 = 3 and x moves 2 x 2 = 4. No damping is applied at this stage.
  body.integrate(2.0, 0.5);
  EXPECT_EQ(b->vy, 1.5);
  EXPECT_EQ(b->x, 4);
  EXPECT_EQ(b->y, 3);
}

TEST(physics_step, a_pinned_ball_is_held_on_its_anchor) {
  tbody body;
  auto pin = make_pinned(0, 0);
  auto free = make_ball(30, 0);
  body.balls = {pin, free};
  body.links = {make_link(pin, free, 10)};
  pin->x = 5;  // knocked off its anchor by a collision
  pin->vx = 3;
  body.prepare_masses();
  EXPECT_EQ(pin->solve_mass, 99);
  EXPECT_EQ(free->solve_mass, 1);
  body.save_positions();
  body.integrate(1.0, gravity);
  // save_positions has just stored the knocked position, 5, as old_x. The hold must reset old_x
  // along with x, or the jump back to the anchor would be read as a speed of about -5 by
  // update_velocities.
  body.hold_pinned();
  EXPECT_EQ(pin->x, 0);
  EXPECT_EQ(pin->y, 0);
  EXPECT_EQ(pin->old_x, 0);
  EXPECT_EQ(pin->vx, 0);
  EXPECT_EQ(pin->vy, 0);
  // Relaxation moves it a little (mass 99, not infinite); the next hold puts it back.
  relax_links_once(body);
  body.update_velocities(1.0);
  EXPECT_GT(pin->x, 0);
  // The link is about 20 too long and a sweep corrects 0.3 of that, about 6. With masses 99 and 1
  // the pin's share is one hundredth, about 0.06, which fits under the bound.
  EXPECT_LT(pin->x, 0.1);
  body.hold_pinned();
  EXPECT_EQ(pin->x, 0);
  EXPECT_EQ(pin->vx, 0);
}

TEST(physics_step, only_pinned_equal_to_1_is_held_but_any_nonzero_pin_is_heavy) {
  tbody body;
  auto b = make_ball(10, 10);
  b->pinned = 2;
  // Moves the anchor away from the ball, so that a hold would show up as x = 0.
  b->anchor_x = 0;
  body.balls = {b};
  body.prepare_masses();
  EXPECT_EQ(b->solve_mass, 99);
  body.hold_pinned();
  EXPECT_EQ(b->x, 10);
}

// Two free balls 12 apart with rest length 10: twenty sweeps bring them to
// 10 + 2 x 0.7^20: each sweep takes 30 % off the error.
TEST(physics_step, relaxation_solves_links_of_all_bodies_from_the_same_positions) {
  auto body = std::make_shared<tbody>();
  auto a = make_ball(0, 0), b = make_ball(12, 0);
  // relax_bodies is called directly here, without prepare_masses, so the weights it shares
  // corrections by have to be in place beforehand.
  a->solve_mass = b->solve_mass = 1;
  body->balls = {a, b};
  body->links = {make_link(a, b, 10)};
  tlist<tbody> bodies = {body};
  relax_bodies(bodies, 1.0);
  // 0.7^20 is about 0.0008, so the link ends near 10.0016: relaxation comes close to the rest
  // length without reaching it.
  EXPECT_NEAR(b->x - a->x, 10 + 2 * std::pow(1 - 2 * 0.5 * f32(0.3), 20), 1e-9);
}

// The game puts its grab balls back between integration and relaxation: the
// hook sees the integrated positions, and the relaxation works from what the
// hook left.
TEST(physics_step, the_stage_after_integration_sees_moved_balls_and_is_relaxed) {
  auto body = std::make_shared<tbody>();
  auto a = make_ball(0, 0), b = make_ball(12, 0);
  b->vx = 1;
  body->balls = {a, b};
  body->links = {make_link(a, b, 10)};
  tlist<tbody> bodies = {body};
  double seen_x = 0;
  int calls = 0;
  physics_step(bodies, 1.0, 0.0, [&] {
    ++calls;
    seen_x = b->x;
    b->x = 20;
  });
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(seen_x, 13);
  // The error is counted from the hook's 20, not from the integrated 13: 10 too long at the start
  // leaves about 0.008 after twenty sweeps.
  EXPECT_NEAR(b->x - a->x, 10 + 10 * std::pow(1 - 2 * 0.5 * f32(0.3), 20), 1e-9);
}

TEST(physics_step, a_hanging_chain_settles_below_its_pin) {
  auto rope = std::make_shared<trope>();
  rope->build(0, 0, 90, 0, 5, 10, nullptr, nullptr);
  tlist<tbody> bodies = {rope};
  // The rope starts out level and has to swing to rest. Keeping 0.995 of the speed per step leaves
  // less than a millionth of it after 3000 steps, so the checks below see a settled rope.
  for (int i = 0; i < 3000; ++i) physics_step(bodies, 1.0, gravity);
  const tball& last = *rope->balls.back();
  EXPECT_NEAR(last.x, 0, 1.0);
  EXPECT_GT(last.y, 85);
  EXPECT_LT(last.y, 100);
  // The pin is nudged by the relaxation and put back at the next step.
  EXPECT_NEAR(rope->balls[0]->x, 0, 0.01);
  EXPECT_NEAR(rope->balls[0]->y, 0, 0.01);
}

TEST(rope_build, ten_balls_evenly_from_the_grab_point) {
  trope rope;
  auto ball_img = test_image("media/ball.png");
  auto rect_img = test_image("media/rect.png");
  // A leftover ball shows that build replaces the contents instead of adding to them.
  rope.balls = {make_ball(1, 1)};
  rope.build(0, 0, -300, 0, 5, 10, ball_img, rect_img);
  ASSERT_EQ(rope.balls.size(), 10u);
  ASSERT_EQ(rope.links.size(), 9u);
  for (int i = 0; i < 10; ++i) {
    const tball& b = *rope.balls[i];
    EXPECT_EQ(b.id, i);
    // Ten balls leave nine gaps, so ball 3 sits at -300 x 3 / 9 = -100 and the last one exactly on
    // the end point.
    EXPECT_NEAR(b.x, -300.0 * i / 9, 1e-9);
    EXPECT_EQ(b.y, 0);
    EXPECT_EQ(b.old_x, b.x);
    EXPECT_EQ(b.anchor_x, b.x);
    EXPECT_EQ(b.mass, f32(0.3));
    EXPECT_EQ(b.radius, 5);
    EXPECT_EQ(b.pinned, i == 0 ? 1 : 0);
    EXPECT_EQ(b.image, ball_img);
  }
  for (int i = 0; i < 9; ++i) {
    const tlink& l = *rope.links[i];
    EXPECT_EQ(l.ball_a, rope.balls[i]);
    EXPECT_EQ(l.ball_b, rope.balls[i + 1]);
    EXPECT_NEAR(l.rest_length, 33.333333333, 1e-6);
    EXPECT_EQ(l.thickness, 5);
    EXPECT_EQ(l.image, rect_img);
  }
  EXPECT_EQ(rope.attached, 0);
}

TEST(rope_build, degenerate_counts_give_no_non_numbers) {
  trope rope;
  // A single ball leaves no gaps to divide the length by, so it must land on the start point
  // without a 0 / 0 creeping into its position.
  rope.build(0, 0, 10, 10, 5, 1, nullptr, nullptr);
  ASSERT_EQ(rope.balls.size(), 1u);
  EXPECT_EQ(rope.balls[0]->x, 0);
  EXPECT_TRUE(rope.links.empty());
  rope.build(0, 0, 10, 10, 5, 0, nullptr, nullptr);
  EXPECT_TRUE(rope.balls.empty());
  rope.build(0, 0, 0, 0, 5, 10, nullptr, nullptr);  // zero length
  EXPECT_EQ(rope.links[0]->rest_length, 0);
}

TEST(grip_build, one_link_and_no_balls) {
  tgrip grip;
  auto hand = make_ball(0, 0);
  auto end = make_ball(0, 30);
  auto img = test_image("media/rect.png");
  grip.build(5, 20, hand, end, img);
  grip.build(5, 20, hand, end, img);  // rebuilding replaces
  ASSERT_EQ(grip.links.size(), 1u);
  // The grip only refers to balls that other bodies hold. If it listed them as its own, a step
  // over all bodies would integrate them twice.
  EXPECT_TRUE(grip.balls.empty());
  EXPECT_EQ(grip.links[0]->ball_a, hand);
  EXPECT_EQ(grip.links[0]->ball_b, end);
  EXPECT_EQ(grip.links[0]->rest_length, 20);
  EXPECT_EQ(grip.links[0]->thickness, 5);
  EXPECT_EQ(grip.links[0]->image, img);
}

TEST(body_means, centre_and_mean_velocity) {
  tbody body;
  // A mean over no balls would divide by zero, so the old centre has to stay.
  body.update_centre();  // no balls: unchanged
  EXPECT_EQ(body.centre_x, 0);
  auto a = make_ball(0, 10);
  auto b = make_ball(20, 30);
  a->vx = 1;
  b->vy = -4;
  body.balls = {a, b};
  body.update_centre();
  body.update_mean_velocity();
  EXPECT_EQ(body.centre_x, 10);
  EXPECT_EQ(body.centre_y, 20);
  EXPECT_EQ(body.mean_vx, 0.5);
  EXPECT_EQ(body.mean_vy, -2);
}

struct swing_case {
  const char* what;
  std::vector<tkey> held;
  double vx;
};

class swinging : public headless_test, public ::testing::WithParamInterface<swing_case> {};

TEST_P(swinging, pushes_the_second_ball) {
  const swing_case& c = GetParam();
  tmonkey m;
  m.balls = {make_ball(0, 0), make_ball(0, 10), make_ball(0, 20)};
  for (tkey k : c.held) hp.hold(k, true);
  // The push is added to the second ball alone; the links of a real body pass it on to the rest
  // during relaxation.
  m.swing();
  EXPECT_EQ(m.balls[1]->vx, c.vx) << c.what;
  EXPECT_EQ(m.balls[0]->vx, 0);
  EXPECT_EQ(m.balls[2]->vx, 0);
}

// Each direction counts as one input however many of its keys are down: Left with A gives -3, not
// -6. Opposite directions cancel, -3 + 3 = 0.
INSTANTIATE_TEST_SUITE_P(cases, swinging,
                         ::testing::Values(swing_case{"nothing", {}, 0}, swing_case{"A", {tkey::a}, -3},
                                           swing_case{"D", {tkey::d}, 3}, swing_case{"Left", {tkey::left}, -3},
                                           swing_case{"Right", {tkey::right}, 3},
                                           swing_case{"A and D", {tkey::a, tkey::d}, 0},
                                           swing_case{"Left and A count once", {tkey::left, tkey::a}, -3},
                                           swing_case{"Left and Right", {tkey::left, tkey::right}, 0}));

class splashing : public headless_test {};

TEST_F(splashing, one_burst_of_two_drops_when_a_ball_comes_back_out) {
  tmonkey m;
  auto b = make_ball(10, 0);
  b->vx = 4;
  b->vy = -6;
  m.balls = {b};
  tlist<tspark> drops;
  auto img = test_image("media/ball.png");
  const double water = 100;
  // y grows downwards, so 150 is the deepest point. Rising to 120 is still under the surface at
  // 100 and must not splash, and neither does lying exactly on it.
  for (double y : {50.0, 100.0, 150.0, 120.0}) {  // going in: no drops
    b->y = y;
    m.splash_check(water, img, drops);
    EXPECT_TRUE(drops.empty()) << y;
  }
  EXPECT_EQ(b->in_water, 1);
  b->y = 99;
  m.splash_check(water, img, drops);
  ASSERT_EQ(drops.size(), 2u);
  EXPECT_EQ(b->in_water, 0);
  for (const auto& d : drops) {
    EXPECT_EQ(d->water, 1);
    EXPECT_EQ(d->radius, 7);
    EXPECT_EQ(d->x, 10);
    EXPECT_EQ(d->y, 99);
    EXPECT_EQ(d->colour[2], 255);
    EXPECT_EQ(d->colour_step[0], 0);
    EXPECT_EQ(d->image, img);
    // Drops start with half the ball's velocity, (4, -6) / 2 = (2, -3), plus a scatter shorter
    // than 3.
    EXPECT_LT(std::hypot(d->vx - 2, d->vy + 3), 3);
  }
  b->y = 50;
  m.splash_check(water, img, drops);
  // in_water was cleared by the first burst, so staying above the surface adds no more drops until
  // the ball has been under again.
  EXPECT_EQ(drops.size(), 2u);
}

}  // namespace
