// The ghost of the daily climb on whole games: it keeps step with a replay of
// its game frame for frame, stays where its game ended, and a game played
// with a ghost beside it ends in the same state as without one.
#include <gtest/gtest.h>

#include <memory>

#include "app/app.h"
#include "autopilot_session.h"
#include "game/ghost.h"
#include "game/replay_file.h"
#include "game/replay_world.h"
#include "game/world_hash.h"
#include "physics/monkey.h"
#include "platform/headless/headless_platform.h"
#include "support/app_fixture.h"

namespace {

constexpr int32_t day_seed = 1;

class ghost_test : public app_test::app_display_test {
 protected:
  // An autopilot's climb of the day's seed, kept as the daily climb keeps it.
  treplay climb(int64_t frames, double aim_noise = 0) {
    treplay r;
    tautopilot_game game;
    game.difficulty = difficulty_easy;
    game.seed = day_seed;
    game.options.frame_limit = frames;
    game.options.limits.aim_noise = aim_noise;
    game.replay = &r;
    play_autopilot_game(hp, *app, game);
    r.daily = true;
    return r;
  }

  // The replay's first frames alone.
  static treplay first_frames(const treplay& r, uint32_t frames) {
    treplay cut = r;
    cut.runs.clear();
    uint32_t left = frames;
    for (const treplay_run& run : r.runs) {
      if (left == 0) break;
      treplay_run part = run;
      part.frames = std::min(run.frames, left);
      left -= part.frames;
      cut.runs.push_back(part);
    }
    cut.frames = frames;
    return cut;
  }

  // A replay of the game, played in a world of the application's.
  treplay_outcome replayed(const treplay& r, std::unique_ptr<tghost> ghost = nullptr) {
    treplay_world world(r, treplay_view::checked);
    app->setup_world(world, r.difficulty);
    world.ghost = std::move(ghost);
    return world.run();
  }
};

TEST_F(ghost_test, KeepsStepWithAReplayOfItsGameFrameForFrame) {
  const treplay r = climb(2500);
  ASSERT_GT(r.frames, 2000u);
  tghost ghost(r, app->media);
  ASSERT_TRUE(ghost.start());
  uint32_t played = 0;
  for (const uint32_t n : {1u, 150u, 900u, r.frames}) {
    SCOPED_TRACE(n);
    for (; played < n; ++played) ghost.step();
    const treplay_outcome there = replayed(first_frames(r, n));
    EXPECT_EQ(there.frames, n);
    EXPECT_EQ(ghost.world().frame, static_cast<int>(n));
    EXPECT_EQ(hash_world(ghost.world()), there.hash);
    EXPECT_EQ(ghost.world().best_height, there.height);
  }
  EXPECT_EQ(hash_world(ghost.world()), r.hash) << "the ghost ends where its game ended";
  EXPECT_TRUE(ghost.ended());
}

TEST_F(ghost_test, StaysWhereItsGameEnded) {
  const treplay r = climb(400);
  tghost ghost(r, app->media);
  ASSERT_TRUE(ghost.start());
  for (uint32_t i = 0; i < r.frames; ++i) ghost.step();
  const uint64_t at_end = hash_world(ghost.world());
  const double x = ghost.world().monkey->centre_x, y = ghost.world().monkey->centre_y;
  for (int i = 0; i < 200; ++i) ghost.step();
  EXPECT_TRUE(ghost.ended());
  EXPECT_EQ(hash_world(ghost.world()), at_end);
  EXPECT_EQ(ghost.world().monkey->centre_x, x);
  EXPECT_EQ(ghost.world().monkey->centre_y, y);
  EXPECT_EQ(ghost.world().frame, static_cast<int>(r.frames));
}

TEST_F(ghost_test, LeavesTheLiveGeneratorInputAndScreenAlone) {
  const treplay r = climb(600);
  tghost ghost(r, app->media);
  hp.rng().seed(4711);
  hp.set_mouse(123, 456);
  hp.hold(tkey::d, true);
  hp.poll_input();
  ASSERT_TRUE(hp.key_down(tkey::d));
  ASSERT_EQ(hp.mouse_x(), 123);
  const int64_t presented = hp.frames_presented();
  ASSERT_TRUE(ghost.start());
  for (int i = 0; i < 300; ++i) ghost.step();
  EXPECT_EQ(hp.rng().state(), 4711);
  EXPECT_EQ(hp.mouse_x(), 123);
  EXPECT_EQ(hp.mouse_y(), 456);
  EXPECT_TRUE(hp.key_down(tkey::d));
  EXPECT_FALSE(hp.key_down(tkey::a));
  EXPECT_FALSE(hp.mouse_down());
  EXPECT_EQ(hp.frames_presented(), presented) << "the ghost's frames are presented nowhere";
  EXPECT_EQ(&plat(), &hp);
  EXPECT_EQ(ghost.world().frame, 300);
}

// The same game, by the same recorded input, once alone and once with a
// ghost of another climb of the day beside it: the same end, bit for bit.
TEST_F(ghost_test, AGameWithAGhostEndsInTheSameStateAsWithout) {
  const treplay ghost_run = climb(3000);
  const treplay player_run = climb(2000, 25);
  ASSERT_NE(ghost_run.hash, player_run.hash) << "two different climbs";
  const treplay_outcome alone = replayed(player_run);
  auto ghost = std::make_unique<tghost>(ghost_run, app->media);
  ASSERT_TRUE(ghost->start());
  const int64_t presented = hp.frames_presented();
  const treplay_outcome beside = replayed(player_run, std::move(ghost));
  EXPECT_TRUE(alone.match);
  EXPECT_TRUE(beside.match);
  EXPECT_EQ(beside.hash, alone.hash);
  EXPECT_EQ(beside.frames, alone.frames);
  EXPECT_EQ(beside.height, alone.height);
  EXPECT_EQ(hp.frames_presented() - presented, static_cast<int64_t>(player_run.frames))
      << "one presented frame for each of the player's";
}

// The ghost is drawn see-through in the player's frame, with its readout.
TEST_F(ghost_test, IsDrawnSeeThroughWithItsReadout) {
  const treplay ghost_run = climb(1500);
  const treplay player_run = climb(1000, 25);
  auto ghost = std::make_unique<tghost>(ghost_run, app->media);
  ASSERT_TRUE(ghost->start());
  hp.keep_all_frames(true);
  const size_t first = hp.all_frames().size();
  replayed(player_run, std::move(ghost));
  ASSERT_GT(hp.all_frames().size(), first + 900);
  int readouts = 0, faded_frames = 0;
  for (size_t i = first; i < hp.all_frames().size(); ++i) {
    const tframe& f = hp.all_frames()[i];
    bool readout = false, faded = false;
    for (const tdraw_call* c : f.of_kind(tdraw_kind::text)) readout = readout || c->text.rfind("GHOST ", 0) == 0;
    for (const tdraw_call* c : f.of_kind(tdraw_kind::image)) faded = faded || (c->alpha > 0 && c->alpha <= 0.35);
    readouts += readout;
    faded_frames += faded;
  }
  const int frames = static_cast<int>(hp.all_frames().size() - first);
  EXPECT_EQ(readouts, frames);
  EXPECT_EQ(faded_frames, frames);
}

// SHOW HEIGHT beside a ghost: its lines stand in the same corner under the
// readout, every frame, never over it.
TEST_F(ghost_test, ShowHeightStandsUnderTheReadout) {
  const treplay r = climb(600);
  app->readable.show_height = true;
  auto ghost = std::make_unique<tghost>(r, app->media);
  ASSERT_TRUE(ghost->start());
  int64_t frames = 0, both = 0, overlapping = 0;
  hp.on_frame = [&](theadless_platform& p, int64_t) {
    const tframe& f = p.last_frame();
    const tdraw_call* readout = nullptr;
    const tdraw_call* height = nullptr;
    for (const tdraw_call* c : f.of_kind(tdraw_kind::text)) {
      if (c->text.rfind("GHOST ", 0) == 0) readout = c;
      if (c->text.rfind("HEIGHT ", 0) == 0) height = c;
    }
    ++frames;
    if (!readout || !height) return;
    ++both;
    if (height->y < readout->y + readout->h * readout->scale_y) ++overlapping;
  };
  replayed(r, std::move(ghost));
  hp.on_frame = nullptr;
  EXPECT_GT(frames, 550);
  EXPECT_EQ(both, frames);
  EXPECT_EQ(overlapping, 0);
}

}  // namespace

TEST(ghost_readout, SaysHowFarAboveOrBelow) {
  struct tcase {
    int lead;
    const char* text;
  };
  for (const tcase c : {tcase{12, "GHOST +12 FT"}, tcase{-5, "GHOST -5 FT"}, tcase{0, "GHOST 0 FT"}})
    EXPECT_EQ(ghost_readout_text(c.lead), c.text);
}
