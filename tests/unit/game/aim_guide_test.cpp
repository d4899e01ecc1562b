// The aim guide's prediction and the hook magnet in play: the guide names the
// grab ball a shot fired now would catch, and a shot fired with the same
// pointer from a hand held still catches exactly that ball.
#include "game/aim_guide.h"

#include "physics/rope.h"
#include "support/game_world_fixture.h"

namespace {

class aim_guide_test : public world_test {
 protected:
  void SetUp() override {
    world_test::SetUp();
    fresh_world();
  }
  void fresh_world() {
    world = std::make_unique<tworld>();
    give_test_media(*world);
    make_world_parts(*world, 1000, 1000);
    world->update_camera();
    // The monkey hangs in the air: keep its hands where they are.
    for (const auto& b : world->monkey->balls) b->vx = b->vy = 0;
  }
  ref<tmainball> grab_ball_at(double x, double y, double radius) {
    auto b = std::make_shared<tmainball>();
    b->x = b->old_x = b->anchor_x = x;
    b->y = b->old_y = b->anchor_y = y;
    b->radius = radius;
    b->pinned = 1;
    world->visible_mainballs.push_back(b);
    return b;
  }
  // The pointer straight to the right of the right hand, on the screen.
  void point_right() {
    const auto& hand = world->monkey->balls[16];
    const tview v = world->view();
    pointer_x = static_cast<int>(world_to_screen(hand->x, v.camera_x, v.zoom, v.screen_width)) + 300;
    pointer_y = static_cast<int>(world_to_screen(hand->y, v.camera_y, v.zoom, v.screen_height));
  }
  // Fires with the pointer and lets the hook fly out and back, the hand
  // held still; the ball the rope then hangs from, or none.
  const tmainball* shot_outcome() {
    hp.set_mouse(pointer_x, pointer_y);
    hp.set_mouse_down(true);
    world->button_released = 1;
    for (int i = 0; i < 60 && !world->rope->attached; ++i) world->update_rope();
    if (!world->rope->attached) return nullptr;
    const auto& pin = world->rope->balls.front();
    const tmainball* nearest = nullptr;
    double best = 1e18;
    for (const auto& b : world->visible_mainballs) {
      const double d = std::hypot(pin->x - b->x, pin->y - b->y) - b->radius;
      if (d < best) {
        best = d;
        nearest = b.get();
      }
    }
    return nearest;
  }
  int pointer_x = 0, pointer_y = 0;
};

// Balls placed along or beside the shot's line, the magnet on or off: the
// guide's catch is the shot's catch.
TEST_F(aim_guide_test, the_guide_lights_the_ball_the_shot_catches) {
  struct tcase {
    const char* what;
    double ahead;  // along the line from the hand, world units
    double aside;  // across it, from the line to the ball's edge
    bool magnet;
    bool caught;
  };
  const tcase cases[] = {
      {"on the line", 300, -50, false, true},
      {"grazed", 300, 3, false, true},
      {"passed close by", 300, 30, false, false},
      {"passed close by, magnet on", 300, 30, true, true},
      {"passed farther than the magnet reaches", 300, 70, true, false},
      {"beyond the hook's reach", 640, -50, false, false},
      {"beyond the hook's reach, magnet on", 640, -50, true, false},
  };
  for (const tcase& c : cases) {
    fresh_world();
    world->assists.hook_magnet = c.magnet;
    point_right();
    const auto& hand = world->monkey->balls[16];
    const double radius = 50;
    const auto ball = grab_ball_at(hand->x + c.ahead, hand->y + radius + c.aside, radius);
    const taim_guide g = aim_guide(*world, pointer_x, pointer_y);
    ASSERT_TRUE(g.shown) << c.what;
    EXPECT_EQ(g.caught == ball, c.caught) << c.what;
    EXPECT_EQ(shot_outcome(), c.caught ? ball.get() : nullptr) << c.what;
  }
}

TEST_F(aim_guide_test, the_path_runs_frame_by_frame_out_to_the_full_reach) {
  point_right();
  const taim_guide g = aim_guide(*world, pointer_x, pointer_y);
  ASSERT_TRUE(g.shown);
  EXPECT_FALSE(g.caught);
  // 20 units a frame from the hand, until the hook is past its reach of 500
  // units and turns back.
  ASSERT_GE(g.path.size(), 25u);
  ASSERT_LE(g.path.size(), 26u);
  for (size_t n = 0; n < g.path.size(); ++n) {
    const double d = std::hypot(g.path[n].x - g.hand_x, g.path[n].y - g.hand_y);
    EXPECT_NEAR(d, 20.0 * (n + 1), 1e-6) << "frame " << n + 1;
  }
  const auto& last = g.path.back();
  EXPECT_GT(std::hypot(last.x - g.hand_x, last.y - g.hand_y), 500);
  EXPECT_GT(last.x - g.hand_x, 490) << "towards the pointer";
}

TEST_F(aim_guide_test, no_guide_while_no_shot_can_be_fired) {
  point_right();
  struct tcase {
    const char* what;
    std::function<void()> make;
  };
  const tcase cases[] = {
      {"the rope held", [&] { world->rope->attached = 1; }},
      {"the hook out", [&] { world->hook->state = 1; }},
      {"no energy", [&] { world->monkey->energy = 0; }},
  };
  for (const tcase& c : cases) {
    world->rope->attached = 0;
    world->hook->state = 0;
    world->monkey->energy = world->monkey->max_energy;
    ASSERT_TRUE(aim_guide(*world, pointer_x, pointer_y).shown);
    c.make();
    EXPECT_FALSE(aim_guide(*world, pointer_x, pointer_y).shown) << c.what;
  }
}

TEST_F(aim_guide_test, the_magnet_hangs_the_rope_on_the_ball_edge) {
  world->assists.hook_magnet = true;
  point_right();
  const auto& hand = world->monkey->balls[16];
  const auto ball = grab_ball_at(hand->x + 300, hand->y + 50 + 30, 50);
  ASSERT_EQ(shot_outcome(), ball.get());
  const auto& pin = world->rope->balls.front();
  EXPECT_NEAR(std::hypot(pin->x - ball->x, pin->y - ball->y), 50, 1e-9);
}

}  // namespace
