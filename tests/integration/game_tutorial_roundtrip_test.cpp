// A game played by the autopilot with recording on, then shown as the
// tutorial: every frame of the replay puts back exactly what was recorded,
// each value as the single it was written as, widened back to a double.
#include <vector>

#include "autopilot_brain.h"
#include "game/movie_file.h"
#include "support/game_world_fixture.h"

namespace {

// What one recorded frame held, as singles.
struct tsnapshot {
  std::vector<float> mainballs, bananas, monkey, rope;
  int attached = 0, hand = 0, hook_state = 0;
  float hook_x = 0, hook_y = 0, water = 0, energy = 0;
};

tsnapshot snapshot(const tworld& w) {
  tsnapshot s;
  for (const auto& m : w.visible_mainballs)
    s.mainballs.insert(s.mainballs.end(), {float(m->x), float(m->y), float(m->radius)});
  for (const auto& b : w.visible_bananas)
    s.bananas.insert(s.bananas.end(), {float(b->x), float(b->y), float(b->state)});
  for (const auto& b : w.monkey->balls) s.monkey.insert(s.monkey.end(), {float(b->x), float(b->y)});
  for (const auto& b : w.rope->balls) s.rope.insert(s.rope.end(), {float(b->x), float(b->y)});
  s.attached = w.rope->attached;
  s.hand = w.rope_hand ? w.rope_hand->id : 0;
  s.hook_state = w.hook->state;
  s.hook_x = float(w.hook->x);
  s.hook_y = float(w.hook->y);
  s.water = float(w.water_y);
  s.energy = w.monkey->energy;
  return s;
}

// The scene of the replay, compared with the snapshot value for value.
void expect_scene(const tworld& w, const tsnapshot& s, int f) {
  SCOPED_TRACE("frame " + std::to_string(f));
  ASSERT_EQ(w.visible_mainballs.size() * 3, s.mainballs.size());
  for (size_t i = 0; i < w.visible_mainballs.size(); ++i) {
    EXPECT_EQ(w.visible_mainballs[i]->x, double(s.mainballs[3 * i]));
    EXPECT_EQ(w.visible_mainballs[i]->y, double(s.mainballs[3 * i + 1]));
    EXPECT_EQ(w.visible_mainballs[i]->radius, double(s.mainballs[3 * i + 2]));
  }
  ASSERT_EQ(w.visible_bananas.size() * 3, s.bananas.size());
  for (size_t i = 0; i < w.visible_bananas.size(); ++i) {
    EXPECT_EQ(w.visible_bananas[i]->x, double(s.bananas[3 * i]));
    EXPECT_EQ(w.visible_bananas[i]->y, double(s.bananas[3 * i + 1]));
    EXPECT_EQ(w.visible_bananas[i]->state, int(s.bananas[3 * i + 2]));
  }
  ASSERT_EQ(w.monkey->balls.size() * 2, s.monkey.size());
  for (size_t i = 0; i < w.monkey->balls.size(); ++i) {
    EXPECT_EQ(w.monkey->balls[i]->x, double(s.monkey[2 * i]));
    EXPECT_EQ(w.monkey->balls[i]->y, double(s.monkey[2 * i + 1]));
  }
  ASSERT_EQ(w.rope->balls.size() * 2, s.rope.size());
  for (size_t i = 0; i < w.rope->balls.size(); ++i) {
    EXPECT_EQ(w.rope->balls[i]->x, double(s.rope[2 * i]));
    EXPECT_EQ(w.rope->balls[i]->y, double(s.rope[2 * i + 1]));
  }
  EXPECT_EQ(w.rope->attached, s.attached);
  ASSERT_TRUE(w.rope_hand);
  EXPECT_EQ(w.rope_hand->id, s.hand);
  EXPECT_EQ(w.hook->state, s.hook_state);
  EXPECT_EQ(w.hook->x, double(s.hook_x));
  EXPECT_EQ(w.hook->y, double(s.hook_y));
  EXPECT_EQ(w.water_y, double(s.water));
  EXPECT_EQ(w.monkey->energy, float(int(s.energy)));
}

class tutorial_roundtrip_test : public game_folder_test {};

TEST_F(tutorial_roundtrip_test, the_replay_shows_every_recorded_frame_as_it_was) {
  constexpr int64_t played = 600;
  hp.set_frame_limit(3 * played);  // the game and its replay
  std::vector<tsnapshot> recorded;
  {
    tautopilot_options options;
    options.frame_limit = played;
    tautopilot_brain brain(*world, hp, options);
    hp.on_frame = [&](theadless_platform&, int64_t) {
      // The frame just shown was recorded as it is now.
      recorded.push_back(snapshot(*world));
      brain.after_frame();
    };
    world->play(true);
    hp.on_frame = nullptr;
    EXPECT_GT(brain.grabs(), 0) << "the recording shows the rope at work";
  }
  world.reset();  // the recording is complete once the world is gone
  const int n = static_cast<int>(recorded.size());
  ASSERT_GT(n, 100);

  hp.release(tkey::escape);
  hp.flush_keys();
  world = std::make_unique<tworld>();
  give_test_media(*world);
  const int64_t before = hp.frames_presented();
  int checked = 0;
  hp.on_frame = [&](theadless_platform&, int64_t) {
    // The frame shown is the scene of record frame - 1: check_game_over has
    // already counted it.
    const int f = world->frame - 1;
    ASSERT_LT(f, n);
    expect_scene(*world, recorded[static_cast<size_t>(f)], f);
    ++checked;
  };
  world->play_tutorial();
  hp.on_frame = nullptr;
  EXPECT_EQ(world->movie_last_frame, n - 2);
  EXPECT_EQ(hp.frames_presented() - before, n - 1);
  EXPECT_EQ(checked, n - 1);
}

TEST_F(tutorial_roundtrip_test, a_game_left_with_esc_leaves_a_complete_movie) {
  hp.set_frame_limit(1000);
  hp.on_frame = [](theadless_platform& p, int64_t frame) {
    if (frame == 48) p.hold(tkey::escape, true);  // seen by the 50th frame
  };
  world->play(true);
  hp.on_frame = nullptr;
  world.reset();
  auto reader = std::make_unique<tworld>();
  EXPECT_EQ(load_movie_file(*reader, movie_file_path), 50);
  EXPECT_EQ(std::filesystem::file_size(movie_file_path) % 4, 0u);
}

}  // namespace
