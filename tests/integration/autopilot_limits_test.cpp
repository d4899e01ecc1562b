// The autopilot with the limits of a person: the delay line that carries
// decisions to the game, the shaky aim, the copy of the world played ahead,
// and a brain that reacts late but never lets go of a grab it has not seen.
#include <cmath>
#include <vector>

#include "app/app.h"
#include "autopilot_brain.h"
#include "game/world.h"
#include "human_limits.h"
#include "lookahead.h"
#include "physics/monkey.h"
#include "physics/rope.h"
#include "platform/headless/headless_platform.h"
#include "support/app_fixture.h"
#include "support/game_world_fixture.h"

namespace {

tcontrols pressed_at(int x) {
  tcontrols c;
  c.button = true;
  c.pointer_x = x;
  return c;
}

TEST(delay_line, a_decision_reaches_the_game_once_due_and_one_per_frame) {
  tdelay_line line(250000);
  tcontrols keys;
  keys.w = true;
  line.decide(0, keys);
  line.decide(16667, pressed_at(10));
  line.decide(33333, tcontrols{});
  EXPECT_FALSE(line.reach_game(0).w) << "not before the reaction time";
  EXPECT_FALSE(line.reach_game(249999).w);
  EXPECT_TRUE(line.reach_game(250000).w);
  // Late frames: everything is due, yet a press and its release never fall
  // into one frame.
  EXPECT_TRUE(line.reach_game(400000).button);
  EXPECT_EQ(line.in_game().pointer_x, 10);
  EXPECT_FALSE(line.reach_game(400001).button);
  EXPECT_TRUE(line.pending().empty());
  EXPECT_FALSE(line.reach_game(500000).w) << "the last decision stays in force";
}

TEST(delay_line, without_a_reaction_time_a_decision_is_in_the_game_at_once) {
  tdelay_line line(0);
  line.decide(1000, pressed_at(3));
  EXPECT_TRUE(line.reach_game(1000).button);
}

TEST(delay_line, knows_when_a_press_is_on_its_way) {
  struct tcase {
    const char* what;
    std::vector<bool> buttons;  // decided, oldest first; the first one reaches the game
    bool pending;
  };
  const tcase cases[] = {
      {"nothing queued", {false}, false},
      {"a press queued", {false, true}, true},
      {"a press and its release queued", {false, true, false}, true},
      {"only a release queued", {true, false}, false},
      {"the button held on", {true, true}, false},
  };
  for (const tcase& c : cases) {
    tdelay_line line(100);
    for (bool b : c.buttons) line.decide(0, b ? pressed_at(0) : tcontrols{});
    line.reach_game(100);
    EXPECT_EQ(line.press_pending(), c.pending) << c.what;
  }
}

TEST(aim_noise, shakes_by_the_spread_repeatably_and_stays_on_the_screen) {
  constexpr int n = 20000;
  constexpr double spread = 15;
  taim_noise a(spread, 7), b(spread, 7), other(spread, 8);
  double sum = 0, sum_sq = 0;
  int same = 0, same_as_other = 0;
  for (int i = 0; i < n; ++i) {
    int ax = 500, ay = 400, bx = 500, by = 400, ox = 500, oy = 400;
    a.shake(ax, ay, 1024, 768);
    b.shake(bx, by, 1024, 768);
    other.shake(ox, oy, 1024, 768);
    same += ax == bx && ay == by;
    same_as_other += ax == ox && ay == oy;
    sum += ax - 500;
    sum_sq += (ax - 500.0) * (ax - 500.0);
  }
  EXPECT_EQ(same, n) << "one seed, one sequence";
  EXPECT_LT(same_as_other, n / 10) << "another seed, other shakes";
  const double mean = sum / n, sd = std::sqrt(sum_sq / n - mean * mean);
  EXPECT_NEAR(mean, 0, 0.5);
  EXPECT_NEAR(sd, spread, spread * 0.05);

  taim_noise wild(400, 3);
  for (int i = 0; i < 1000; ++i) {
    int x = 2, y = 760;
    wild.shake(x, y, 1024, 768);
    ASSERT_TRUE(x >= 0 && x < 1024 && y >= 0 && y < 768) << x << "," << y;
  }
  taim_noise steady(0, 3);
  int x = 12, y = 34;
  steady.shake(x, y, 1024, 768);
  EXPECT_EQ(x, 12);
  EXPECT_EQ(y, 34);
}

// The grab balls and bananas in sight, folded into one number.
uint64_t level_hash(const tworld& w) {
  uint64_t h = 1469598103934665603ull;
  auto mix = [&h](double v) { h = (h ^ static_cast<uint64_t>(std::llround(v * 1024))) * 1099511628211ull; };
  for (const auto& b : w.visible_mainballs) {
    mix(b->x);
    mix(b->y);
    mix(b->radius);
  }
  for (const auto& b : w.visible_bananas) {
    mix(b->x);
    mix(b->y);
    mix(b->state);
  }
  return h;
}

class limits_game_test : public headless_test {
 protected:
  void SetUp() override {
    headless_test::SetUp();
    dir = std::make_unique<tscoped_temp_dir>(false);
    app_test::make_media_folder(dir->path());
    hp.set_frame_limit(30000);
    app = std::make_unique<tapp>();
    app->open_display(0, 3, false);
  }
  void TearDown() override {
    app.reset();
    dir.reset();
    headless_test::TearDown();
  }

  // A seeded EASY game of the autopilot; watch is called after each play
  // frame, once the brain has set the controls for the next one.
  void play(int32_t seed, const tautopilot_options& options,
            const std::function<void(tworld&, tautopilot_brain&, int64_t)>& watch) {
    hp.rng().seed(seed);
    tworld world;
    app->setup_world(world, difficulty_easy);
    tautopilot_brain brain(world, hp, options);
    hp.on_frame = [&](theadless_platform&, int64_t) {
      brain.after_frame();
      if (world.state == state_playing) watch(world, brain, world.frame);
    };
    world.play(false);
    hp.on_frame = nullptr;
  }

  std::unique_ptr<tscoped_temp_dir> dir;
  std::unique_ptr<tapp> app;
};

// The copy played ahead with the inputs the game is about to get ends where
// the game itself gets to, bit for bit, and playing copies leaves the game
// as it would have been.
TEST_F(limits_game_test, the_copy_played_ahead_arrives_where_the_game_does) {
  constexpr int64_t frames = 1500;
  constexpr int64_t ahead = 15;
  tautopilot_options options;
  options.frame_limit = frames;
  std::vector<uint64_t> hashes(frames + 1, 0), levels(frames + 1, 0);
  std::vector<int32_t> generator(frames + 1, 0);
  std::vector<tcontrols> inputs(frames + 1);
  play(3, options, [&](tworld& w, tautopilot_brain& brain, int64_t f) {
    hashes[f] = hash_world(w);
    levels[f] = level_hash(w);
    generator[f] = hp.rng().state();
    inputs[f] = brain.sent();
  });

  tlookahead lookahead;
  int compared = 0;
  uint64_t end_hash = 0;
  play(3, options, [&](tworld& w, tautopilot_brain&, int64_t f) {
    if (f % 50 == 7 && f + ahead < frames - 1) {
      const std::vector<tcontrols> coming(inputs.begin() + f, inputs.begin() + f + ahead);
      const tworld& copy = lookahead.ahead(w, hp, coming);
      EXPECT_EQ(hash_world(copy), hashes[f + ahead]) << "from frame " << f;
      EXPECT_EQ(level_hash(copy), levels[f + ahead]) << "from frame " << f;
      EXPECT_EQ(lookahead.copy_platform().rng().state(), generator[f + ahead]) << "from frame " << f;
      EXPECT_EQ(&plat(), &hp) << "the game's platform is back";
      compared += 1;
    }
    if (f == frames - 2) end_hash = hash_world(w);
  });
  EXPECT_GT(compared, 20);
  EXPECT_EQ(end_hash, hashes[frames - 2]);
}

// Reacting 250 ms late, the brain lets go of a grab only after it has seen
// it: a click still on its way from before the grab would otherwise drop it.
TEST_F(limits_game_test, a_late_brain_never_lets_go_of_a_grab_it_has_not_seen) {
  constexpr int reaction_ms = 250;
  const int64_t reaction_frames = reaction_ms * 60 / 1000;
  for (int32_t seed : {1, 2, 3, 4}) {
    tautopilot_options options;
    options.frame_limit = 6000;
    options.limits.reaction_ms = reaction_ms;
    int64_t grabbed_at = -1;
    int last_attached = 1, grabs = 0, early_releases = 0;
    play(seed, options, [&](tworld& w, tautopilot_brain&, int64_t f) {
      const int attached = w.rope->attached;
      if (attached && !last_attached) {
        grabbed_at = f;
        grabs += 1;
      }
      if (!attached && last_attached && grabbed_at >= 0 && w.monkey->energy > 0 && f - grabbed_at <= reaction_frames)
        early_releases += 1;
      last_attached = attached;
    });
    EXPECT_GT(grabs, 0) << "seed " << seed;
    EXPECT_EQ(early_releases, 0) << "seed " << seed;
  }
}

}  // namespace
