// The water and the banana bar.
#include <algorithm>

#include "support/game_world_fixture.h"

namespace {

class drawing_test : public world_test {
 protected:
  void SetUp() override {
    world_test::SetUp();
    make_world_parts(*world);
  }
  std::vector<const tdraw_call*> rects() { return hp.current_frame().of_kind(tdraw_kind::rect); }
};

struct twater_case {
  double surface_screen_y;  // where the surface would be on a 768 high screen
  bool drawn;
  double rect_y;
};

class water_test : public drawing_test, public testing::WithParamInterface<twater_case> {};

TEST_P(water_test, the_water_covers_the_screen_below_its_surface) {
  world->camera_y = 1000;
  world->zoom = 1;
  world->water_y = 1000 + GetParam().surface_screen_y - 384;
  world->cover_below_water();
  world->draw_water();
  // The platform is told, before anything is drawn, where the surface will
  // be, and the promise is taken back before the water's own rectangle.
  const auto& covers = hp.current_frame().covers;
  ASSERT_EQ(covers.size(), 2u);
  EXPECT_EQ(covers[0].first, 0u);
  EXPECT_EQ(covers[0].second, std::max(GetParam().surface_screen_y, -2.0));
  EXPECT_EQ(covers[1].first, 0u);
  EXPECT_EQ(covers[1].second, platform::uncovered);
  const auto r = rects();
  ASSERT_EQ(r.size(), GetParam().drawn ? 1u : 0u);
  if (!GetParam().drawn) return;
  EXPECT_EQ(r[0]->x, -1);
  EXPECT_EQ(r[0]->y, GetParam().rect_y);
  EXPECT_EQ(r[0]->w, 1024 + 2);
  EXPECT_EQ(r[0]->h, 768 - GetParam().rect_y + 1);
  EXPECT_EQ(r[0]->r, 0);
  EXPECT_EQ(r[0]->g, 0);
  EXPECT_EQ(r[0]->b, 255);
  EXPECT_EQ(r[0]->alpha, 1);
}

INSTANTIATE_TEST_SUITE_P(surfaces, water_test,
                         testing::Values(twater_case{300, true, 300}, twater_case{-1, true, -1},
                                         twater_case{-500, true, -2}, twater_case{767.5, true, 767.5},
                                         twater_case{768, false, 0}, twater_case{2000, false, 0}));

struct tbar_case {
  int width;
  int difficulty;
  double energy;
  // Expected rectangles: background, upper bar, lower bar.
  double bg_x, bg_y, bg_w, bg_h;
  double bar_x, bar_y, bar_w, upper_h, lower_y, lower_h;
};

class banana_bar_test : public drawing_test, public testing::WithParamInterface<tbar_case> {};

TEST_P(banana_bar_test, the_bar_scales_with_the_screen_width_and_the_energy) {
  const tbar_case c = GetParam();
  world->screen_width = c.width;
  world->difficulty = c.difficulty;
  world->monkey->energy = static_cast<float>(c.energy);
  world->draw_banana_bar();
  const auto r = rects();
  ASSERT_EQ(r.size(), 3u);
  EXPECT_DOUBLE_EQ(r[0]->x, c.bg_x);
  EXPECT_DOUBLE_EQ(r[0]->y, c.bg_y);
  EXPECT_DOUBLE_EQ(r[0]->w, c.bg_w);
  EXPECT_DOUBLE_EQ(r[0]->h, c.bg_h);
  EXPECT_NEAR(r[0]->alpha, 0.2, 1e-7);
  EXPECT_EQ(r[0]->r, 249);
  EXPECT_EQ(r[0]->g, 249);
  EXPECT_EQ(r[0]->b, 249);
  EXPECT_DOUBLE_EQ(r[1]->x, c.bar_x);
  EXPECT_DOUBLE_EQ(r[1]->y, c.bar_y);
  EXPECT_DOUBLE_EQ(r[1]->w, c.bar_w);
  EXPECT_DOUBLE_EQ(r[1]->h, c.upper_h);
  EXPECT_EQ(r[1]->alpha, 1);
  EXPECT_EQ(r[1]->r, 255);
  EXPECT_EQ(r[1]->g, 241);
  EXPECT_EQ(r[1]->b, 134);
  EXPECT_DOUBLE_EQ(r[2]->x, c.bar_x);
  EXPECT_DOUBLE_EQ(r[2]->y, c.lower_y);
  EXPECT_DOUBLE_EQ(r[2]->w, c.bar_w);
  EXPECT_DOUBLE_EQ(r[2]->h, c.lower_h);
  EXPECT_EQ(r[2]->g, 226);
  EXPECT_EQ(r[2]->b, 0);
  EXPECT_EQ(hp.alpha(), 1);
  EXPECT_EQ(hp.scale_x(), 1);
  EXPECT_EQ(hp.scale_y(), 1);
}

INSTANTIATE_TEST_SUITE_P(screens, banana_bar_test,
                         testing::Values(
                             // 1024 wide, full: background 428 x 24 at (298, 18), bar 424 x 20 at (300, 20).
                             tbar_case{1024, 1, 700, 298, 18, 428, 24, 300, 20, 424, 9, 29, 11},
                             // 640 wide: background from 185.5, the bar 265 wide.
                             tbar_case{640, 2, 700, 185.5, 11.25, 269, 15, 187.5, 12.5, 265, 5.625, 18.125, 6.875},
                             // Half the energy: half the bar, shrinking from the right.
                             tbar_case{1024, 3, 350, 298, 18, 428, 24, 300, 20, 212, 9, 29, 11},
                             // No energy: only the background shows (the bar has no width).
                             tbar_case{800, 1, 0, 232.375, 14.0625, 335.25, 18.75, 234.375, 15.625, 0, 7.03125,
                                       22.65625, 8.59375}));

TEST_F(drawing_test, practice_shows_no_bar_at_all) {
  world->difficulty = difficulty_practice;
  world->draw_banana_bar();
  EXPECT_TRUE(rects().empty());
}

}  // namespace
