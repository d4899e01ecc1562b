// The drifting menu colours.
#include <gtest/gtest.h>

#include "app/app.h"
#include "app/colours.h"
#include "support/headless_fixture.h"

namespace {

class colours_test : public headless_test {};

TEST_F(colours_test, ResetMakesEveryStepTwoAndKeepsTheComponents) {
  tapp app;
  app.menu_color[1] = {10.0f, 20.0f, 30.0f};
  app.menu_color_step[3] = {-2.0f, 0.0f, 7.0f};
  reset_color_steps(app.menu_color_step);
  ASSERT_EQ(app.menu_color_step.size(), 4u);
  for (const auto& row : app.menu_color_step)
    for (float s : row) EXPECT_EQ(s, 2.0f);
  EXPECT_EQ(app.menu_color[1][0], 10.0f);
  EXPECT_EQ(app.menu_color[1][2], 30.0f);
}

TEST_F(colours_test, TablesStartBlackWithColorRowsRows) {
  tapp app;
  EXPECT_EQ(app.color_rows, 4);
  ASSERT_EQ(app.menu_color.size(), 4u);
  ASSERT_EQ(app.menu_color_step.size(), 4u);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 3; ++c) {
      EXPECT_EQ(app.menu_color[r][c], 0.0f);
      EXPECT_EQ(app.menu_color_step[r][c], 0.0f);
    }
}

TEST_F(colours_test, FromBlackEveryChannelBrightensByTwoOnTheFirstFrames) {
  tapp app;
  reset_color_steps(app.menu_color_step);
  // Near the bottom the step is forced upward whatever the random turn says.
  drift_colors(app.menu_color, app.menu_color_step);
  for (const auto& row : app.menu_color)
    for (float v : row) EXPECT_EQ(v, 2.0f);
  drift_colors(app.menu_color, app.menu_color_step);
  for (const auto& row : app.menu_color)
    for (float v : row) EXPECT_EQ(v, 4.0f);
}

TEST_F(colours_test, ComponentsStayWithinRangeAndTurnAtRandom) {
  tapp app;
  hp.rng().seed(12345);
  reset_color_steps(app.menu_color_step);
  int turns = 0;
  float top = 0;
  for (int frame = 0; frame < 20000; ++frame) {
    const float before = app.menu_color_step[2][1];
    drift_colors(app.menu_color, app.menu_color_step);
    if (app.menu_color_step[2][1] != before) ++turns;
    for (const auto& row : app.menu_color)
      for (float v : row) {
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 255.0f);
        top = std::max(top, v);
      }
  }
  // A channel turns about once in 100 frames plus at the ends.
  EXPECT_GT(turns, 100);
  EXPECT_LT(turns, 1000);
  EXPECT_GE(top, 253.0f);
}

// A seed whose first three draws of 0..1000 turn (or do not turn) a channel.
int seed_where(tpark_miller& rng, bool first_turns) {
  for (int seed = 1; seed < 100000; ++seed) {
    rng.seed(seed);
    const bool a = rng.rnd(0.0, 1000.0) > 990.0;
    const bool b = rng.rnd(0.0, 1000.0) > 990.0;
    const bool c = rng.rnd(0.0, 1000.0) > 990.0;
    if (a == first_turns && !b && !c) return seed;
  }
  return -1;
}

TEST_F(colours_test, TheEndsAndTheRandomDrawTurnTheStep) {
  struct tcase {
    bool random_turn;  // the first channel's draw is above 990
    float value, step;
    float after_value, after_step;
  };
  const tcase cases[] = {
      {false, 253.0f, 2.0f, 251.0f, -2.0f},                                     // at the top: down
      {false, 254.0f, -2.0f, 252.0f, -2.0f}, {false, 3.0f, -2.0f, 5.0f, 2.0f},  // at the bottom: up
      {false, 100.0f, 2.0f, 102.0f, 2.0f},   {false, 100.0f, -2.0f, 98.0f, -2.0f},
      {true, 100.0f, 2.0f, 98.0f, -2.0f},                                           // a random turn
      {true, 100.0f, -2.0f, 102.0f, 2.0f},   {true, 254.0f, -2.0f, 252.0f, -2.0f},  // the top wins over the random turn
      {true, 2.0f, 2.0f, 4.0f, 2.0f},                                               // so does the bottom
  };
  for (const tcase& c : cases) {
    const int seed = seed_where(hp.rng(), c.random_turn);
    ASSERT_GT(seed, 0);
    tcolour_table colours(1, {c.value, 50.0f, 50.0f});
    tcolour_table steps(1, {c.step, 2.0f, 2.0f});
    hp.rng().seed(seed);
    drift_colors(colours, steps);
    EXPECT_EQ(colours[0][0], c.after_value) << c.random_turn << " " << c.value << " " << c.step;
    EXPECT_EQ(steps[0][0], c.after_step) << c.random_turn << " " << c.value << " " << c.step;
    EXPECT_EQ(colours[0][1], 52.0f);
    EXPECT_EQ(colours[0][2], 52.0f);
  }
}

}  // namespace
