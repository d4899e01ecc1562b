// The ASSIST rules on plain values: the game speeds on offer and their frame
// times, and the reach of the hook magnet.
#include "world/assists.h"

#include <gtest/gtest.h>

namespace {

TEST(assists, game_speed_steps_between_the_speeds_on_offer_and_stops_at_the_ends) {
  struct tcase {
    int from, step, to;
  };
  const tcase cases[] = {
      {100, -1, 75}, {75, -1, 50}, {50, -1, 40}, {40, -1, 40},   // slower, down to 40 %
      {40, 1, 50},   {50, 1, 75},  {75, 1, 100}, {100, 1, 100},  // faster, up to 100 %
      {60, -1, 75},  {0, 1, 100},                                // not on offer: from the normal speed
  };
  for (const tcase& c : cases) EXPECT_EQ(next_game_speed(c.from, c.step), c.to) << c.from << " by " << c.step;
  EXPECT_TRUE(game_speed_on_offer(75));
  EXPECT_FALSE(game_speed_on_offer(60));
}

TEST(assists, a_slower_game_speed_stretches_the_frame) {
  EXPECT_NEAR(assisted_frame_ms(100), 1000.0 / 60, 1e-9);
  EXPECT_NEAR(assisted_frame_ms(75), 1000.0 / 45, 1e-9);
  EXPECT_NEAR(assisted_frame_ms(50), 1000.0 / 30, 1e-9);
  EXPECT_NEAR(assisted_frame_ms(40), 1000.0 / 24, 1e-9);
  EXPECT_NEAR(assisted_frame_ms(33), 1000.0 / 60, 1e-9) << "a speed not on offer plays at the normal speed";
}

TEST(assists, any_is_on_when_one_option_is) {
  EXPECT_FALSE(tassists{}.any());
  EXPECT_TRUE((tassists{75, false, false}.any()));
  EXPECT_TRUE((tassists{100, true, false}.any()));
  EXPECT_TRUE((tassists{100, false, true}.any()));
}

TEST(assists, the_magnet_catches_within_its_reach_of_the_ball_edge) {
  // A ball of radius 50 at the origin and a hook of radius 5 on the x axis:
  // touching below 55, the magnet's reach 50 beyond that.
  struct tcase {
    double hook_x;
    bool caught;
  };
  const tcase cases[] = {{0, true}, {54, true}, {80, true}, {104.9, true}, {105.1, false}, {300, false}};
  for (const tcase& c : cases) EXPECT_EQ(magnet_catches(c.hook_x, 0, 5, 0, 0, 50), c.caught) << "hook at " << c.hook_x;
  EXPECT_EQ(magnet_catches(0, -104.9, 5, 0, 0, 50), true) << "the same in every direction";
}

}  // namespace
