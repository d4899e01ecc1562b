// Spark bursts and drifting colours.
#include <gtest/gtest.h>

#include <cmath>

#include "physics/sparks_fx.h"
#include "physics_builders.h"
#include "support/headless_fixture.h"

namespace {

// Exercises bursts, which append sparks with a scattered velocity to a list, and the drift that
// walks a colour up and down between limits. A burst gives its sparks copies of the caller's
// colour, while the drift changes the caller's arrays in place. Random outcomes are tested by
// bounds or over many seeds, and exact values are expected where chance has no say.
class sparks : public headless_test {};

TEST_F(sparks, a_coloured_burst_starts_at_the_truncated_colour_with_five_fold_steps) {
  tlist<tspark> list;
  list.push_back(std::make_shared<tspark>());  // appended after what is there
  float colour[3] = {12.7f, 200.2f, 3.9f};
  float step[3] = {1, -1, 1};
  auto img = test_image("media/star.png");
  spark_burst(10, 20, 1, -2, 10, img, list, 0, colour, step);
  ASSERT_EQ(list.size(), 11u);
  for (std::size_t i = 1; i < list.size(); ++i) {
    const tspark& s = *list[i];
    EXPECT_EQ(s.x, 10);
    EXPECT_EQ(s.y, 20);
    EXPECT_EQ(s.radius, 25);
    EXPECT_EQ(s.alpha, 1.0f);
    EXPECT_EQ(s.water, 0);
    EXPECT_EQ(s.image, img);
    EXPECT_EQ(s.colour[0], 12.0f);
    EXPECT_EQ(s.colour[1], 200.0f);
    EXPECT_EQ(s.colour[2], 3.0f);
    EXPECT_EQ(s.colour_step[0], 5.0f);
    EXPECT_EQ(s.colour_step[1], -5.0f);
    // The scatter is added to the given velocity (1, -2) and stays shorter than 3.
    EXPECT_LT(std::hypot(s.vx - 1, s.vy + 2), 3.0);
  }
  // Each spark has its own colour.
  list[1]->colour[0] = 99;
  EXPECT_EQ(list[2]->colour[0], 12.0f);
  EXPECT_EQ(colour[0], 12.7f);
}

TEST_F(sparks, the_directions_cover_the_circle) {
  tlist<tspark> list;
  float colour[3] = {0, 0, 0}, step[3] = {0, 0, 0};
  spark_burst(0, 0, 0, 0, 400, nullptr, list, 0, colour, step);
  int quadrant[4] = {0, 0, 0, 0};
  // A negative vx adds 1 to the slot and a negative vy adds 2. An even spread would put about 100
  // of the 400 sparks in each slot, so 50 leaves room for chance.
  for (const auto& s : list) quadrant[(s->vx >= 0 ? 0 : 1) + (s->vy >= 0 ? 0 : 2)]++;
  for (int q : quadrant) EXPECT_GT(q, 50);
}

TEST_F(sparks, water_drops_are_blue_and_small_and_need_no_colours) {
  tlist<tspark> list;
  spark_burst(0, 0, 0, 0, 2, nullptr, list, 1, nullptr, nullptr);
  ASSERT_EQ(list.size(), 2u);
  for (const auto& s : list) {
    EXPECT_EQ(s->radius, 7);
    EXPECT_EQ(s->water, 1);
    EXPECT_EQ(s->colour[0], 0);
    EXPECT_EQ(s->colour[2], 255);
    EXPECT_EQ(s->colour_step[2], 0);
  }
}

TEST_F(sparks, drift_init_gives_channels_0_to_255_and_steps_of_one) {
  for (int seed = 1; seed < 50; ++seed) {
    hp.rng().seed(seed);
    float colour[3], step[3];
    colour_drift_init(colour, step);
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(colour[i], 0);
      EXPECT_LE(colour[i], 255);
      EXPECT_TRUE(step[i] == 1 || step[i] == -1);
    }
  }
}

struct drift_case {
  float colour, step;
  float colour_after, step_after;
};

class drift_limits : public sparks, public ::testing::WithParamInterface<drift_case> {};

// At the limits the turn decides the step whatever the random turn did.
TEST_P(drift_limits, turn_back_at_3_and_253) {
  const drift_case& c = GetParam();
  // With a random turn about once in a hundred, 199 seeds and three channels give about six,
  // enough to show that the limit overrides it.
  for (int seed = 1; seed < 200; ++seed) {
    hp.rng().seed(seed);
    float colour[3] = {c.colour, c.colour, c.colour};
    float step[3] = {c.step, c.step, c.step};
    colour_drift_step(colour, step);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(colour[i], c.colour_after);
      EXPECT_EQ(step[i], c.step_after);
    }
  }
}

// The step keeps its size, takes the sign that leads back inside and is then added: 253 with step
// 5 becomes 248 with -5, so 253 itself already counts as a limit.
INSTANTIATE_TEST_SUITE_P(cases, drift_limits,
                         ::testing::Values(drift_case{254, 1, 253, -1}, drift_case{3, -1, 4, 1},
                                           drift_case{253, 5, 248, -5}, drift_case{0, -5, 5, 5}));

TEST_F(sparks, the_drift_turns_on_its_own_about_once_in_a_hundred) {
  hp.rng().seed(99);
  float colour[3] = {128, 128, 128}, step[3] = {1, 1, 1};
  int turns = 0;
  for (int i = 0; i < 20000; ++i) {
    float before = step[0];
    colour_drift_step(colour, step);
    if (step[0] != before) ++turns;
    for (int c = 0; c < 3; ++c) {
      EXPECT_GE(colour[c], 2);
      EXPECT_LE(colour[c], 254);
    }
  }
  // About 200 random turns are expected from 20000 steps. Turns at the limits are counted too,
  // hence the wide range.
  EXPECT_GT(turns, 100);
  EXPECT_LT(turns, 600);
}

}  // namespace
