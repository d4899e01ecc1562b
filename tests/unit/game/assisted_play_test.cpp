// Games played with the ASSIST options: the pace of each GAME SPEED, the
// ASSIST mark, and the aim guide drawn only while a shot can be fired.
#include "game/aim_guide.h"
#include "physics/rope.h"
#include "support/game_world_fixture.h"

namespace {

class assisted_play_test : public game_folder_test {
 protected:
  void SetUp() override {
    game_folder_test::SetUp();
    hp.set_frame_limit(20000);
  }
  // Plays `frames` frames; watch is called after each one is presented,
  // with the frame's number in this game (from 0).
  void play_frames(int64_t frames, const std::function<void(int64_t)>& watch) {
    int64_t i = 0;
    hp.on_frame = [&](theadless_platform& p, int64_t) {
      watch(i);
      if (i + 2 >= frames) p.hold(tkey::escape, true);
      i += 1;
    };
    world->play(false);
    hp.on_frame = nullptr;
  }
};

// One physics step a frame at every speed: fewer frames a second is the
// whole of a slower game, on a display with or without a vertical blank.
TEST_F(assisted_play_test, game_speed_sets_the_frames_a_second) {
  struct tcase {
    int speed;
    bool vsync;
    double least, most;  // frames a second
  };
  // The limiter counts whole ms, so a frame of 22.2, 33.3 or 41.7 ms takes
  // 23, 34 or 42.
  const tcase cases[] = {
      {100, true, 60, 63},  {75, true, 43, 45.5},  {50, true, 29, 30.5},  {40, true, 23, 24.5},
      {100, false, 60, 63}, {50, false, 29, 30.5}, {40, false, 23, 24.5},
  };
  for (const tcase& c : cases) {
    world = std::make_unique<tworld>();
    give_test_media(*world);
    world->assists.game_speed = c.speed;
    hp.set_vsync_available(c.vsync);
    hp.hold(tkey::escape, false);
    int64_t first_us = 0, last_us = 0, first_frame = 0, last_frame = 0;
    play_frames(301, [&](int64_t i) {
      if (i == 0) {
        first_us = hp.now_us();
        first_frame = world->frame;
      }
      last_us = hp.now_us();
      last_frame = world->frame;
    });
    const double per_second = (last_frame - first_frame) / ((last_us - first_us) / 1e6);
    EXPECT_GE(per_second, c.least) << c.speed << " %, vsync " << c.vsync;
    EXPECT_LE(per_second, c.most) << c.speed << " %, vsync " << c.vsync;
  }
}

TEST_F(assisted_play_test, the_assist_mark_shows_in_every_frame_of_an_assisted_game_only) {
  struct tcase {
    tassists assists;
    bool marked;
  };
  const tcase cases[] = {
      {tassists{}, false},
      {tassists{75, false, false}, true},
      {tassists{100, true, false}, true},
      {tassists{100, false, true}, true},
  };
  for (const tcase& c : cases) {
    world = std::make_unique<tworld>();
    give_test_media(*world);
    world->assists = c.assists;
    hp.hold(tkey::escape, false);
    int marked = 0, frames = 0;
    play_frames(20, [&](int64_t) {
      frames += 1;
      marked += hp.last_frame().has_text("ASSIST") ? 1 : 0;
    });
    EXPECT_EQ(marked, c.marked ? frames : 0) << c.assists.game_speed;
  }
}

// The guide's dots are the faint rects of a frame.
int guide_dots(const tframe& f) {
  int n = 0;
  for (const tdraw_call* c : f.of_kind(tdraw_kind::rect)) n += c->alpha > 0.3 && c->alpha < 0.4 ? 1 : 0;
  return n;
}

TEST_F(assisted_play_test, the_aim_guide_shows_while_the_rope_is_free_and_the_hook_ready) {
  for (const bool guide : {false, true}) {
    world = std::make_unique<tworld>();
    give_test_media(*world);
    world->assists.aim_guide = guide;
    hp.hold(tkey::escape, false);
    int free_frames = 0, free_frames_with_dots = 0, held_frames_with_dots = 0;
    play_frames(120, [&](int64_t i) {
      // Let go on frame 10 with the pointer up and to the right.
      hp.set_mouse(900, 100);
      hp.set_mouse_down(i == 10);
      const bool ready = world->rope->attached == 0 && world->hook->state == 0;
      // The frame just shown was drawn before this frame's rope update.
      const int dots = guide_dots(hp.last_frame());
      if (ready) {
        free_frames += 1;
        free_frames_with_dots += dots > 0 ? 1 : 0;
      } else if (world->rope->attached) {
        held_frames_with_dots += dots > 0 ? 1 : 0;
      }
    });
    EXPECT_EQ(held_frames_with_dots, 0);
    if (guide) {
      EXPECT_GT(free_frames, 0);
      EXPECT_GE(free_frames_with_dots, free_frames - 1);
    } else {
      EXPECT_EQ(free_frames_with_dots, 0);
    }
  }
}

}  // namespace
