// SEE-THROUGH WATER and SHOW HEIGHT: what they draw, and nothing with them off.
#include <string>
#include <vector>

#include "game/readable_drawing.h"
#include "support/game_world_fixture.h"

namespace {

class readable_drawing_test : public world_test {
 protected:
  void SetUp() override {
    world_test::SetUp();
    make_world_parts(*world);  // the monkey from y = -59 (its face) down to 88.6 (its feet)
    world->camera_y = 0;
    for (const auto& b : world->monkey->balls) b->image = test_image(b->name == "face" ? "face" : "ball");
    auto rope_ball = std::make_shared<tball>();
    rope_ball->image = test_image("rope");
    world->rope->balls.push_back(rope_ball);
  }
  std::vector<const tdraw_call*> drawn(tdraw_kind kind) { return hp.current_frame().of_kind(kind); }
};

// The monkey is drawn again over the water, see-through, only with the option
// on and once a part of it is under the surface; the rope with it while it
// hangs from a grab ball.
TEST_F(readable_drawing_test, the_monkey_shows_through_the_water_once_it_is_under) {
  struct tcase {
    const char* what;
    bool on;
    double water_y;
    bool rope_attached;
    bool drawn;
  };
  const tcase cases[] = {
      {"off, wholly under", false, -1000, false, false},
      {"on, wholly under", true, -1000, false, true},
      {"on, the feet in the water", true, 80, false, true},
      {"on, just above the surface", true, 95, false, false},
      {"on, far above", true, 5000, false, false},
      {"on, under, hanging from the rope", true, -1000, true, true},
  };
  const size_t monkey_images = world->monkey->balls.size();
  for (const tcase& c : cases) {
    hp.flip(false);  // a frame of its own
    world->readable.see_through_water = c.on;
    world->water_y = c.water_y;
    world->rope->attached = c.rope_attached ? 1 : 0;
    draw_monkey_through_water(*world);
    const auto images = drawn(tdraw_kind::image);
    if (!c.drawn) {
      EXPECT_TRUE(hp.current_frame().calls.empty()) << c.what;
      continue;
    }
    size_t faces = 0, see_through = 0;
    for (const tdraw_call* i : images) {
      faces += i->image_path == "face" ? 1 : 0;
      see_through += i->alpha > 0.3 && i->alpha < 0.9 ? 1 : 0;
    }
    EXPECT_EQ(faces, 1u) << c.what;
    EXPECT_EQ(see_through, images.size()) << c.what << ": every picture see-through";
    if (c.rope_attached)
      EXPECT_GT(images.size(), monkey_images) << c.what << ": the rope too";
    else
      EXPECT_EQ(images.size(), monkey_images) << c.what;
    EXPECT_EQ(hp.draw_state().fade, 1) << c.what << ": the fade is taken back";
  }
}

// SHOW HEIGHT: the height reached and the table's best in the top right
// corner, under the ghost's readout's line when there is a ghost; no best in
// a game of no table; nothing with the option off.
TEST_F(readable_drawing_test, the_height_and_the_tables_best_show_in_the_top_right_corner) {
  world->best_height = 123;
  world->readable.show_height = false;
  world->table_best = 593;
  hp.flip(false);  // a frame of its own
  draw_height_note(*world);
  EXPECT_TRUE(hp.current_frame().calls.empty()) << "off";

  world->readable.show_height = true;
  hp.flip(false);  // a frame of its own
  draw_height_note(*world);
  auto texts = drawn(tdraw_kind::text);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0]->text, "HEIGHT 123 FT");
  EXPECT_EQ(texts[1]->text, "BEST 593 FT");
  for (const tdraw_call* t : texts) {
    const double right = t->x + t->w * t->scale_x;
    EXPECT_GT(t->x, 724) << t->text << ": right of the banana bar";
    EXPECT_NEAR(right, 1024 - 14, 1) << t->text << ": against the right margin";
  }
  const double top = texts[0]->y;
  EXPECT_LT(top, 40) << "at the top";
  EXPECT_GT(texts[1]->y, top + texts[0]->h * texts[0]->scale_y) << "the best under the height";

  world->table_best.reset();
  hp.flip(false);  // a frame of its own
  draw_height_note(*world);
  texts = drawn(tdraw_kind::text);
  ASSERT_EQ(texts.size(), 1u) << "no table, no best";
  EXPECT_EQ(texts[0]->y, top);
}

}  // namespace
