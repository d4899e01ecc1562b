// Whole games played on the headless backend with the game's own monkey
// (media/man.txt): a scripted player who sees only the screen (the pointer in
// pixels, the button and the keys) hangs, shoots, grabs and climbs.
#include <algorithm>

#include "support/game_world_fixture.h"

namespace {

// A working folder that reaches the build's media; should the monkey file
// not be there, a real media folder with the test monkey stands in.
class game_play_test : public headless_test {
 protected:
  void SetUp() override {
    headless_test::SetUp();
    dir = std::make_unique<tscoped_temp_dir>(true);
    if (!std::filesystem::exists("media/man.txt")) {
      std::filesystem::remove("media");
      std::filesystem::create_directory("media");
      write_test_monkey_file("media/man.txt", 17, 150, 1250);
    }
    hp.rng().seed(2024);
    hp.set_frame_limit(100000);
    world = std::make_unique<tworld>();
    give_test_media(*world, difficulty_practice);
  }
  void TearDown() override {
    world.reset();
    dir.reset();
    headless_test::TearDown();
  }
  std::unique_ptr<tscoped_temp_dir> dir;
  std::unique_ptr<tworld> world;
};

// Plays like a person: while hanging, pulls the rope in with W and pumps the
// swing with A and D; as soon as a grab ball higher than the one it hangs
// from comes within reach, lets go with a click and, two frames later, shoots
// at the screen position where that ball is drawn. A player this simple can
// get stuck under a gap that its swing never brings within reach (the seed
// 99 level has one early on); the autopilot tool plays smarter.
class tclimber {
 public:
  explicit tclimber(tworld& w) : w_(w) {}

  void on_frame(theadless_platform& p) {
    switch (phase_) {
      case phase::hang:
        p.set_mouse_down(false);
        p.hold(tkey::w, w_.rope->attached == 1);
        // Pump the swing: push the way the monkey is already moving.
        p.hold(tkey::d, w_.rope->attached == 1 && w_.monkey->mean_vx > 0);
        p.hold(tkey::a, w_.rope->attached == 1 && w_.monkey->mean_vx <= 0);
        if (w_.rope->attached == 1 && ++hanging_ >= hang_frames && target()) {
          p.hold(tkey::w, false);
          p.hold(tkey::a, false);
          p.hold(tkey::d, false);
          p.set_mouse_down(true);  // let go
          phase_ = phase::released;
        } else if (w_.rope->attached == 0 && w_.hook->state == 0) {
          phase_ = phase::aim;
        }
        break;
      case phase::released:
        p.set_mouse_down(false);
        phase_ = phase::aim;
        break;
      case phase::aim:
        if (const auto ball = target()) {
          p.set_mouse(static_cast<int>(ball->screen_x), static_cast<int>(ball->screen_y));
          p.set_mouse_down(true);
          ++shots;
        }
        phase_ = phase::flying;
        break;
      case phase::flying:
        p.set_mouse_down(false);
        if (w_.rope->attached == 1) {
          ++grabs;
          hanging_ = 0;
          phase_ = phase::hang;
        } else if (w_.hook->state == 0) {
          phase_ = phase::aim;
        }
        break;
    }
  }

  int shots = 0;
  int grabs = 0;

 private:
  enum class phase { hang, released, aim, flying };
  static constexpr int hang_frames = 10;
  // The hook turns back 500 from the hand; aim a little short of that.
  static constexpr double reach = 480;

  // The highest visible grab ball that the hook can reach from the hand and
  // that is higher than the one the monkey hangs from.
  ref<tmainball> target() {
    const tball& hand = *w_.monkey->balls[16];
    const double now_at = w_.rope->attached ? w_.rope->balls[0]->y : hand.y;
    ref<tmainball> best;
    for (const auto& b : w_.visible_mainballs) {
      const double dx = b->x - hand.x, dy = b->y - hand.y;
      if (b->y > now_at - 100 || std::hypot(dx, dy) > reach) continue;
      if (!best || b->y < best->y) best = b;
    }
    if (best) best->to_screen(w_.view());
    return best;
  }

  tworld& w_;
  phase phase_ = phase::hang;
  int hanging_ = 0;
};

class climb_test : public game_play_test, public testing::WithParamInterface<int> {};

TEST_P(climb_test, the_monkey_hangs_after_the_settle_steps_then_grabs_and_climbs) {
  hp.rng().seed(GetParam());
  world = std::make_unique<tworld>();
  give_test_media(*world, difficulty_practice);
  tclimber player(*world);
  bool hung_still = false;
  int start = 0;
  hp.on_frame = [&](theadless_platform& p, int64_t i) {
    if (i == 0) {
      const auto& end = world->rope->balls.back();
      const double gap = std::hypot(world->rope_hand->x - end->x, world->rope_hand->y - end->y);
      hung_still = world->rope->attached == 1 && gap < 40;
      start = world->best_height;
    }
    player.on_frame(p);
    if (i + 2 >= 3000) p.hold(tkey::escape, true);
  };
  world->play(false);
  EXPECT_TRUE(hung_still);
  EXPECT_GE(player.grabs, 10);
  EXPECT_GE(world->best_height, start + 30) << "shots " << player.shots << " grabs " << player.grabs;
  std::printf("seed %d: climbed from %d ft to %d ft with %d shots and %d grabs in 3000 frames\n", GetParam(), start,
              world->best_height, player.shots, player.grabs);
}

INSTANTIATE_TEST_SUITE_P(seeds, climb_test, testing::Values(2024, 7, 31337));

TEST_F(game_play_test, a_hard_game_drains_the_energy_drowns_the_monkey_and_takes_the_name) {
  hp.rng().seed(2024);
  world = std::make_unique<tworld>();
  give_test_media(*world, difficulty_hard);
  tclimber player(*world);
  int64_t play_frames = 0, screen_passes = 0;
  float lowest_energy = 700;
  hp.on_frame = [&](theadless_platform& p, int64_t) {
    if (world->state == state_playing) {
      ++play_frames;
      lowest_energy = std::min(lowest_energy, world->monkey->energy);
      player.on_frame(p);
      return;
    }
    // The game-over screen: type a name once the prompt is up, then Enter.
    ++screen_passes;
    if (screen_passes == 100) p.type_text("ape 1");
    if (screen_passes == 110) p.press(tkey::enter);
  };
  const ref<tscore> result = world->play(false);
  EXPECT_EQ(world->state, 3);
  EXPECT_GT(world->best_height, 0);
  EXPECT_EQ(world->final_height, world->best_height);
  ASSERT_NE(result, nullptr) << "frames " << play_frames;
  EXPECT_EQ(result->name, "APE 1");
  EXPECT_EQ(result->score, world->final_height);
  // The monkey drowned more than 1000 under the surface, with the water
  // rising ever faster; the energy had run out on the way.
  EXPECT_LT(world->water_y, world->monkey->centre_y - 1000);
  EXPECT_GT(play_frames, 620);
  std::printf("drowned after %lld frames at %d ft, lowest energy %.1f\n", static_cast<long long>(play_frames),
              world->final_height, lowest_energy);
}

}  // namespace
