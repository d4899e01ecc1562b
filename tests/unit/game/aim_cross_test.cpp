// The controller's aiming cross in a played game: it stands around the
// monkey where the right stick points, keeps its direction when the stick
// rests, is drawn over the scene, the shot goes towards it, the movie
// records it as the pointer, and the mouse takes the aim back.
#include <cmath>
#include <fstream>
#include <optional>

#include "game/aim_cross.h"
#include "game/movie_file.h"
#include "support/game_world_fixture.h"

namespace {

tpad_state pad_with(double right_x, double right_y, bool a = false) {
  tpad_state s;
  s.set(tpad_axis::right_x, right_x);
  s.set(tpad_axis::right_y, right_y);
  s.set(tpad_button::a, a);
  return s;
}

// What one presented frame left behind.
struct tseen {
  bool shown = false;
  int x = 0, y = 0;               // the cross, screen pixels
  double want_x = 0, want_y = 0;  // where the cross belongs around the monkey
  int hook_state = 0;
  bool attached = false;  // the monkey hangs from the rope
  double hook_x = 0, hook_y = 0, hook_vx = 0, hook_vy = 0;
  double camera_x = 0, camera_y = 0, zoom = 1;
  int cross_rects = 0;  // white bars drawn around the cross
};

class aim_cross_test : public game_folder_test {
 protected:
  void SetUp() override {
    game_folder_test::SetUp();
    hp.set_frame_limit(2000);
  }

  tseen look(const tframe& f) const {
    const tworld& w = *world;
    tseen s;
    s.shown = w.aim_cross_shown;
    s.x = w.aim_cross_x;
    s.y = w.aim_cross_y;
    // The camera sits on the monkey's centre, 200 units above it.
    s.want_x = w.screen_width / 2.0 + w.aim_cross_dx * aim_cross_distance * w.zoom;
    s.want_y = w.screen_height / 2.0 + (200 + w.aim_cross_dy * aim_cross_distance) * w.zoom;
    s.hook_state = w.hook->state;
    s.attached = w.rope->attached != 0;
    s.hook_x = w.hook->x;
    s.hook_y = w.hook->y;
    s.hook_vx = w.hook->vx;
    s.hook_vy = w.hook->vy;
    s.camera_x = w.camera_x;
    s.camera_y = w.camera_y;
    s.zoom = w.zoom;
    for (const tdraw_call* c : f.of_kind(tdraw_kind::rect)) {
      const double mx = c->x + c->w / 2, my = c->y + c->h / 2;
      const bool white = c->r == 255 && c->g == 255 && c->b == 255 && c->alpha > 0.5;
      if (white && std::hypot(mx - w.aim_cross_x, my - w.aim_cross_y) < 30) s.cross_rects += 1;
    }
    return s;
  }

  std::vector<tseen> seen;
};

TEST_F(aim_cross_test, the_shot_goes_towards_the_cross_the_right_stick_turns) {
  // Up and to the left; then the stick rests; A lets go of the starting rope
  // and, pressed again, fires; at last the mouse moves.
  const double stick_x = -0.6, stick_y = -0.8;
  hp.on_frame = [&](theadless_platform& p, int64_t i) {
    seen.push_back(look(p.last_frame()));
    if (i == 2) p.set_pad(pad_with(stick_x, stick_y));
    if (i == 3) p.set_pad(pad_with(0, 0));
    if (i == 5) p.set_pad(pad_with(0, 0, true));
    if (i == 6) p.set_pad(pad_with(0, 0));
    if (i == 8) p.set_pad(pad_with(0, 0, true));
    if (i == 10) p.set_mouse(100, 100);
    if (i >= 12) p.hold(tkey::escape, true);
  };
  world->play(false);
  ASSERT_GE(seen.size(), 12u);

  for (int f = 0; f <= 2; ++f) {
    EXPECT_FALSE(seen[f].shown) << "frame " << f;
    EXPECT_EQ(seen[f].cross_rects, 0) << "frame " << f;
  }
  for (int f = 3; f <= 10; ++f) {
    const tseen& s = seen[f];
    EXPECT_TRUE(s.shown) << "frame " << f;
    EXPECT_EQ(s.cross_rects, 4) << "frame " << f;
    EXPECT_NEAR(s.x, s.want_x, 0.5) << "frame " << f;
    EXPECT_NEAR(s.y, s.want_y, 0.5) << "frame " << f;
  }
  EXPECT_DOUBLE_EQ(world->aim_cross_dx, stick_x);  // kept while the stick rests
  EXPECT_DOUBLE_EQ(world->aim_cross_dy, stick_y);

  EXPECT_TRUE(seen[5].attached);
  EXPECT_FALSE(seen[6].attached);  // the first press let go of the rope
  const tseen& shot = seen[9];
  ASSERT_EQ(shot.hook_state, 1);
  // The hook left the hand and made one move: from the hand's place on the
  // screen it flies at 20 units a frame straight at the cross.
  const double hand_sx = world->screen_width / 2.0 + (shot.hook_x - shot.hook_vx - shot.camera_x) * shot.zoom;
  const double hand_sy = world->screen_height / 2.0 + (shot.hook_y - shot.hook_vy - shot.camera_y) * shot.zoom;
  const double dx = shot.x - hand_sx, dy = shot.y - hand_sy;
  const double d = std::hypot(dx, dy);
  EXPECT_NEAR(shot.hook_vx, 20 * dx / d, 1e-6);
  EXPECT_NEAR(shot.hook_vy, 20 * dy / d, 1e-6);
  EXPECT_LT(shot.hook_vx, 0);
  EXPECT_LT(shot.hook_vy, 0);

  EXPECT_FALSE(seen[11].shown);  // the mouse moved: it aims again
  EXPECT_EQ(seen[11].cross_rects, 0);
}

TEST_F(aim_cross_test, the_movie_records_the_cross_as_the_pointer_and_the_fire_as_the_button) {
  make_world_parts(*world, 1000, 1000);
  world->update_camera();
  hp.set_mouse(10, 20);
  hp.set_pad(pad_with(1, 0, true));
  hp.poll_input();
  place_aim_cross(*world);
  {
    std::ofstream out("cross.zbm", std::ios::binary);
    world->record_frame(out);
  }
  auto loaded = std::make_unique<tworld>();
  ASSERT_EQ(load_movie_file(*loaded, "cross.zbm"), 1);
  ASSERT_TRUE(loaded->movie->pointer[0]);
  EXPECT_EQ(loaded->movie->pointer[0]->x, world->aim_cross_x);
  EXPECT_EQ(loaded->movie->pointer[0]->y, world->aim_cross_y);
  EXPECT_GT(world->aim_cross_x, world->screen_width / 2);  // to the right
  EXPECT_EQ(loaded->movie->keys[0], movie_button);
}

}  // namespace
