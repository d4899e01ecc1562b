// The golden game: a seeded EASY game played by the autopilot for 3,000
// frames on the headless backend must end in exactly the state committed
// here, in Debug and Release alike. A change that alters the simulation by
// one bit anywhere (an operation order, a constant's precision, a compiler
// contracting a multiply-add) changes the hash; when such a change is meant,
// run the test, check the game still plays, and commit the new value.
#include <cstdio>

#include "app/app.h"
#include "autopilot_session.h"
#include "game/world.h"
#include "platform/headless/headless_platform.h"
#include "support/app_fixture.h"
#include "support/game_world_fixture.h"

namespace {

constexpr int32_t golden_seed = 1;
constexpr int64_t golden_frames = 3000;
constexpr uint64_t golden_hash = 0x71e2ce7abcac94c2ull;

class golden_game_test : public headless_test {
 protected:
  void SetUp() override {
    headless_test::SetUp();
    dir = std::make_unique<tscoped_temp_dir>(false);
    app_test::make_media_folder(dir->path());
    hp.set_frame_limit(20000);
    app = std::make_unique<tapp>();
    app->open_display(0, 3, false);
  }
  void TearDown() override {
    app.reset();
    dir.reset();
    headless_test::TearDown();
  }
  std::unique_ptr<tscoped_temp_dir> dir;
  std::unique_ptr<tapp> app;
};

TEST_F(golden_game_test, a_seeded_autopilot_game_ends_in_the_committed_state) {
  tautopilot_game game;
  game.difficulty = difficulty_easy;
  game.seed = golden_seed;
  game.options.frame_limit = golden_frames;
  int64_t frames = -1;
  int best_height = -1;
  uint64_t h = 0;
  game.at_end = [&](const tworld& world) {
    frames = world.frame;
    best_height = world.best_height;
    h = hash_world(world);
  };
  play_autopilot_game(hp, *app, game);

  ASSERT_EQ(frames, golden_frames);
  EXPECT_GT(best_height, 0) << "the golden game should have climbed";
  std::printf("golden game: best_height=%d hash=0x%016llx\n", best_height, static_cast<unsigned long long>(h));
  EXPECT_EQ(h, golden_hash);
}

}  // namespace
