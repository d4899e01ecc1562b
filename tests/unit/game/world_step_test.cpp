// The rising water, the banana energy, eating, the sparks, the relaxation and
// the settle step.
#include "physics/sparks_fx.h"
#include "support/game_world_fixture.h"
#include "world/pace.h"

namespace {

// SetUp() makes the world's parts and then refreshes the monkey's centre, so a test can place the
// water relative to it before any step has run. Tests that settle the world make the parts again
// with 150, 250 and call build_world() themselves.
class world_step_test : public world_test {
 protected:
  void SetUp() override {
    world_test::SetUp();
    make_world_parts(*world, 0, 0);
    world->monkey->update_centre();
  }
  // Recomputes the centre on each call, because the tests shift the balls directly and the stored
  // centre_y would still describe the place before the shift.
  double centre_y() {
    world->monkey->update_centre();
    return world->monkey->centre_y;
  }
};

// One row per difficulty. For difficulty 1 the rise is 0.5 x 1.13 x 1.12 = 0.6328 and the drain
// 0.33 x 1.13 = 0.3729: the factor 1.12 enters the rise but not the drain.
struct trate_case {
  int difficulty;
  double rise, drain;  // per frame at the start of a game
};

class rate_test : public world_step_test, public testing::WithParamInterface<trate_case> {};

TEST_P(rate_test, each_difficulty_raises_the_water_and_drains_the_energy_at_its_rate) {
  const trate_case c = GetParam();
  world->difficulty = c.difficulty;
  world->frame = 11;
  // y grows downwards, so the surface starts 500 under the monkey. That is inside the distance of
  // 1000 at which the surface gets dragged along, so the measured change is the rise alone.
  world->water_y = centre_y() + 500;
  const double before = world->water_y;
  world->raise_water();
  EXPECT_NEAR(before - world->water_y, c.rise, 1e-9);
  // The tolerance is wider than for the water because the energy is a float: near 700 its
  // neighbouring values lie about 0.00006 apart.
  EXPECT_NEAR(700 - world->monkey->energy, c.drain, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(difficulties, rate_test,
                         testing::Values(trate_case{0, 0, 0},
                                         trate_case{1, 0.5 * f32(1.13) * f32(1.12), f32(0.33) * f32(1.13)},
                                         trate_case{2, 1.0 * f32(1.13) * f32(1.12), f32(0.66) * f32(1.13)},
                                         trate_case{3, 1.5 * f32(1.13) * f32(1.12), 1.0 * f32(1.13)}));

TEST_F(world_step_test, the_difficulty_table) {
  EXPECT_EQ(difficulty_rates(0).water_rise, 0);
  EXPECT_EQ(difficulty_rates(0).energy_drain, 0);
  EXPECT_EQ(difficulty_rates(1).water_rise, 0.5);
  EXPECT_EQ(difficulty_rates(1).energy_drain, f32(0.33));
  EXPECT_EQ(difficulty_rates(2).energy_drain, f32(0.66));
  EXPECT_EQ(difficulty_rates(3).water_rise, 1.5);
  EXPECT_EQ(difficulty_rates(3).energy_drain, 1.0);
}

TEST_F(world_step_test, the_pace_doubles_at_frame_60_x_4_x_60) {
  EXPECT_EQ(pace_of_frame(0), f32(1.13));
  EXPECT_EQ(pace_of_frame(60 * 4 * 60), 2 * pace_of_frame(0));
  EXPECT_EQ(pace_of_frame(2 * 60 * 4 * 60), 3 * pace_of_frame(0));
  world->difficulty = difficulty_hard;
  // Puts the water and the energy back before measuring, so the second call does not start from
  // what the first one left behind.
  auto rates_at = [this](int frame) {
    world->frame = frame;
    world->water_y = centre_y() + 500;
    world->monkey->energy = 700;
    const double before = world->water_y;
    world->raise_water();
    return std::pair<double, double>(before - world->water_y, 700 - world->monkey->energy);
  };
  const auto start = rates_at(11);
  const auto later = rates_at(60 * 4 * 60);
  EXPECT_NEAR(later.first, 2 * start.first, 1e-9);
  EXPECT_NEAR(later.second, 2 * start.second, 1e-4);
}

TEST_F(world_step_test, practice_never_drains_and_the_water_only_follows_the_monkey) {
  world->difficulty = difficulty_practice;
  world->frame = 5000;
  world->water_y = 10000;
  world->raise_water();
  EXPECT_EQ(world->water_y, centre_y() + 1000);
  EXPECT_EQ(world->monkey->energy, 700);
  for (int i = 0; i < 1000; ++i) world->raise_water();
  EXPECT_EQ(world->water_y, centre_y() + 1000);
  EXPECT_EQ(world->monkey->energy, 700);
  // Climbing drags the surface up; falling back does not lower it.
  for (const auto& b : world->monkey->balls) b->y -= 300;
  // centre_y() runs only after this call, so the check below holds only if raise_water() works
  // from the moved balls and not from the centre stored earlier.
  world->raise_water();
  EXPECT_EQ(world->water_y, centre_y() + 1000);
  // The monkey drops to 300 below its first height. The surface, set while it was 300 above that
  // height, is now 400 under it and has to stay there.
  for (const auto& b : world->monkey->balls) b->y += 600;
  const double surface = world->water_y;
  world->raise_water();
  EXPECT_EQ(world->water_y, surface);
}

TEST_F(world_step_test, the_energy_never_goes_below_zero) {
  world->difficulty = difficulty_hard;
  world->frame = 100;
  // One hard frame drains 1.13, which would leave -0.63 without the lower bound. The second call
  // starts from exactly zero.
  world->monkey->energy = 0.5f;
  world->raise_water();
  EXPECT_EQ(world->monkey->energy, 0.0f);
  world->raise_water();
  EXPECT_EQ(world->monkey->energy, 0.0f);
}

TEST_F(world_step_test, on_hard_the_start_energy_lasts_about_620_frames) {
  world->difficulty = difficulty_hard;
  int frames = 0;
  for (world->frame = 11; world->monkey->energy > 0; ++world->frame) {
    world->raise_water();
    ++frames;
  }
  // 619 frames drain 699.47 of the 700, so a little is left and the 620th call empties it. The
  // frames counted stay far below 14400, so the pace does not change on the way.
  EXPECT_EQ(frames, 620);
}

// Puts a banana exactly on a ball, so the two surely overlap, and adds it to near_bananas. The old
// position equals the new one, so it starts without motion.
ref<tbanana> banana_on(tworld& w, const tball& ball) {
  auto b = std::make_shared<tbanana>();
  b->x = b->old_x = b->anchor_x = ball.x;
  b->y = b->old_y = b->anchor_y = ball.y;
  b->radius = 25;
  b->pinned = 1;
  b->name = "banana";
  w.near_bananas.push_back(b);
  return b;
}

// 500 + 300 is cut to 700, while 100 + 2 x 300 reaches 700 exactly. With no banana the energy
// stays as it was.
struct teat_case {
  float energy_before;
  int bananas;
  float energy_after;
};

class eat_test : public world_step_test, public testing::WithParamInterface<teat_case> {};

TEST_P(eat_test, a_banana_adds_300_up_to_700) {
  world->monkey->energy = GetParam().energy_before;
  std::vector<ref<tbanana>> eaten;
  // Both bananas of a two-banana case sit on the same ball, and a single eat_bananas() call must
  // take both, with 20 sparks and two sounds.
  for (int i = 0; i < GetParam().bananas; ++i) eaten.push_back(banana_on(*world, *world->monkey->balls[3]));
  world->eat_bananas();
  EXPECT_EQ(world->monkey->energy, GetParam().energy_after);
  for (const auto& b : eaten) EXPECT_EQ(b->state, 1);
  EXPECT_EQ(world->sparks.size(), 10u * GetParam().bananas);
  const auto sounds = hp.played_sounds("ban");
  ASSERT_EQ(sounds.size(), static_cast<size_t>(GetParam().bananas));
  for (const auto& s : sounds) EXPECT_NEAR(s.volume, 0.5 * 0.92 * 0.7, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(energies, eat_test,
                         testing::Values(teat_case{500, 1, 700}, teat_case{100, 2, 700}, teat_case{100, 1, 400},
                                         teat_case{0, 1, 300}, teat_case{300, 0, 300}));

TEST_F(world_step_test, a_banana_out_of_reach_is_not_eaten_and_silence_at_volume_zero) {
  world->sound_volume = 0;
  auto far = banana_on(*world, *world->monkey->balls[3]);
  // Moved after it was listed, so it is still in near_bananas and distance alone must spare it.
  // Its state stays 2, while an eaten banana gets 1.
  far->x += 1000;
  auto near = banana_on(*world, *world->monkey->balls[3]);
  world->monkey->energy = 10;
  world->eat_bananas();
  EXPECT_EQ(far->state, 2);
  EXPECT_EQ(near->state, 1);
  EXPECT_EQ(world->monkey->energy, 310);
  EXPECT_TRUE(hp.played_sounds("ban").empty());
}

TEST_F(world_step_test, sparks_fall_with_a_quarter_gravity_and_go_20_below_the_water) {
  world->water_y = 100;
  world->gravity = f32(0.197);
  auto spark = [&](double y) {
    auto s = std::make_shared<tspark>();
    s->y = s->old_y = y;
    s->colour[0] = 100;
    s->colour_step[0] = 5;
    world->sparks.push_back(s);
    return s;
  };
  auto above = spark(0);
  auto deep = spark(121);  // created more than 20 under: gone at once
  // Starts just inside the limit of 120. One step adds 0.197 / 4 = 0.04925 and takes it to about
  // 120.04, so it goes only if the depth is tested after the move.
  auto sinking = spark(119.99);
  world->update_sparks();
  ASSERT_EQ(world->sparks.size(), 1u);
  EXPECT_EQ(world->sparks[0], above);
  EXPECT_DOUBLE_EQ(above->vy, f32(0.197) / 4);
  EXPECT_DOUBLE_EQ(above->y, f32(0.197) / 4);
  EXPECT_NE(above->colour[0], 100.0f);  // the colour drifts
  (void)deep;
  (void)sinking;
}

TEST_F(world_step_test, the_settle_steps_hang_the_monkey_without_gravity) {
  make_world_parts(*world, 150, 250);
  world->build_world();
  const double before = centre_y();
  for (int i = 0; i < 21; ++i) world->settle_step();
  // Nothing falls: with no gravity only the rope pulls the hand to it.
  const auto& hand = world->rope_hand;
  const auto& end = world->rope->balls.back();
  // The hand may hang a little away from the last rope ball, so the check allows a distance below
  // 40 instead of asking for equal positions.
  EXPECT_LT(std::hypot(hand->x - end->x, hand->y - end->y), 40);
  EXPECT_TRUE(std::isfinite(centre_y()));
  EXPECT_EQ(world->rope->attached, 1);
  EXPECT_FALSE(world->visible_mainballs.empty());
  (void)before;
}

TEST_F(world_step_test, a_grab_ball_knocked_off_its_anchor_is_put_back_by_the_step) {
  make_world_parts(*world, 150, 250);
  world->build_world();
  // The test takes a ball from visible_mainballs before the first settle step, so the list is
  // refreshed here.
  world->refresh_nearby();
  ASSERT_FALSE(world->visible_mainballs.empty());
  tmainball& ball = *world->visible_mainballs.front();
  ball.x += 7;
  ball.y -= 3;
  ball.vx = 2;
  world->settle_step();
  EXPECT_EQ(ball.x, ball.anchor_x);
  EXPECT_EQ(ball.y, ball.anchor_y);
  // The old position has to return to the anchor too; otherwise the difference between old and new
  // would remain as motion.
  EXPECT_EQ(ball.old_x, ball.anchor_x);
  EXPECT_EQ(ball.vx, 0);
}

// The counterpart of the settle test above, where the rope is still attached after 21 steps with
// no button down.
TEST_F(world_step_test, a_button_held_at_the_start_drops_the_starting_rope_in_the_first_settle_step) {
  make_world_parts(*world, 150, 250);
  world->build_world();
  hp.set_mouse_down(true);
  world->settle_step();
  EXPECT_EQ(world->rope->attached, 0);
  EXPECT_EQ(world->hook->state, 0);
}

}  // namespace
