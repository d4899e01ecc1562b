// Replays of whole games: a seeded autopilot game kept as a replay, written
// to a file and read back, plays again to the same end, frame for frame and
// bit for bit; a replay whose input was changed ends elsewhere and says so;
// a replay shown to the player draws the recorded input on top.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/app.h"
#include "autopilot_session.h"
#include "game/replay_file.h"
#include "game/replay_world.h"
#include "game/world_hash.h"
#include "platform/headless/headless_platform.h"
#include "support/app_fixture.h"

namespace {

struct tended {
  int64_t frames = 0;
  int height = 0;
  uint64_t hash = 0;
};

class replay_test : public app_test::app_display_test {
 protected:
  // Plays the autopilot's game and keeps it as a replay.
  tended record(int difficulty, int32_t seed, int64_t frames, treplay& replay) {
    tautopilot_game game;
    game.difficulty = difficulty;
    game.seed = seed;
    game.options.frame_limit = frames;
    game.replay = &replay;
    tended end;
    game.at_end = [&](const tworld& w) {
      end.frames = w.frame;
      end.height = w.best_height;
      end.hash = hash_world(w);
    };
    play_autopilot_game(hp, *app, game);
    return end;
  }

  treplay_outcome play(const treplay& replay, treplay_view view = treplay_view::checked) {
    treplay_world world(replay, view);
    app->setup_world(world, replay.difficulty);
    return world.run();
  }
};

struct tgame_case {
  int difficulty;
  int32_t seed;
  int64_t frames;  // the game ends on Esc here, unless the monkey drowns first
};

class replay_games : public replay_test, public ::testing::WithParamInterface<tgame_case> {};

TEST_P(replay_games, PlayAgainFromTheirFileToTheSameEnd) {
  const tgame_case c = GetParam();
  treplay recorded;
  const tended end = record(c.difficulty, c.seed, c.frames, recorded);
  ASSERT_GT(end.frames, 100);
  EXPECT_EQ(recorded.frames, static_cast<uint32_t>(end.frames));
  EXPECT_EQ(recorded.hash, end.hash);
  EXPECT_EQ(recorded.height, end.height);

  ASSERT_TRUE(write_replay_file("game.zbr", recorded));
  treplay loaded;
  ASSERT_EQ(read_replay_file("game.zbr", loaded), treplay_error::none);
  // Another generator state meanwhile, as after the menus of a new run.
  hp.rng().seed(777);
  const treplay_outcome out = play(loaded);
  EXPECT_TRUE(out.match);
  EXPECT_EQ(out.frames, static_cast<uint32_t>(end.frames));
  EXPECT_EQ(out.height, end.height);
  EXPECT_EQ(out.hash, end.hash);
  EXPECT_FALSE(out.left);
}

INSTANTIATE_TEST_SUITE_P(seeds_and_difficulties, replay_games,
                         ::testing::Values(tgame_case{difficulty_easy, 1, 3000},  // ends on Esc
                                           tgame_case{difficulty_easy, 2, 8000},  // drowns at 5655
                                           tgame_case{difficulty_medium, 4, 2500},
                                           tgame_case{difficulty_hard, 3, 4000}));  // drowns

// One changed input somewhere in the game: the replay must not end as the
// recorded game did.
struct tchange {
  const char* what;
  void (*apply)(treplay&);
};

// The first run from the middle of the game on in which the button is down:
// a shot is fired there or the rope is held.
treplay_run& middle_run_with_button(treplay& r) {
  for (size_t i = r.runs.size() / 2; i < r.runs.size(); ++i)
    if (r.runs[i].input.bits & replay_button) return r.runs[i];
  return r.runs[r.runs.size() / 2];
}

class replay_changed : public replay_test, public ::testing::WithParamInterface<tchange> {};

TEST_P(replay_changed, EndsElsewhereAndSaysSo) {
  treplay r;
  record(difficulty_easy, 1, 3000, r);
  GetParam().apply(r);
  treplay loaded;
  ASSERT_EQ(decode_replay(encode_replay(r), loaded), treplay_error::none);
  const treplay_outcome out = play(loaded);
  EXPECT_FALSE(out.match) << GetParam().what;
  EXPECT_NE(out.hash, r.hash) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    inputs, replay_changed,
    ::testing::Values(
        tchange{"A held in one run", [](treplay& r) { r.runs[r.runs.size() / 2].input.bits ^= replay_a; }},
        tchange{
            "the button let go",
            [](treplay& r) { middle_run_with_button(r).input.bits &= ~(replay_button | replay_button_before_pause); }},
        tchange{"the pointer lower from the middle of the game on",
                [](treplay& r) {
                  for (size_t i = r.runs.size() / 2; i < r.runs.size(); ++i) r.runs[i].input.y += 300;
                }},
        tchange{"Esc held early", [](treplay& r) { r.runs[r.runs.size() / 3].input.bits |= replay_escape; }},
        tchange{"another generator state", [](treplay& r) { r.seed += 1; }}));

// A frame cut off the end: the replay stops before the game's end.
TEST_F(replay_test, AReplayShortOfItsGameDoesNotMatch) {
  treplay r;
  record(difficulty_easy, 1, 1000, r);
  r.runs.back().frames -= 1;
  r.frames -= 1;
  const treplay_outcome out = play(r);
  EXPECT_FALSE(out.match);
  EXPECT_EQ(out.frames, r.frames);
}

TEST_F(replay_test, AShownReplayDrawsTheRecordedPointerAndKeysAndEndsOnEnter) {
  treplay r;
  record(difficulty_easy, 1, 600, r);
  // The replay's frame 300: its input, then Enter after it.
  treplay_input at_300;
  uint32_t first = 0;
  for (const treplay_run& run : r.runs) {
    if (300 < first + run.frames) {
      at_300 = run.input;
      break;
    }
    first += run.frames;
  }
  const image_ref mouse = app->media.img_mouse;
  ASSERT_TRUE(mouse);
  bool pointer_drawn = false;
  int presented = 0;
  hp.on_frame = [&](theadless_platform& p, int64_t) {
    // Each replay frame is presented once; the 301st is the game's frame 300.
    if (++presented == 301) {
      for (const tdraw_call* c : p.last_frame().of_kind(tdraw_kind::image))
        if (c->image == mouse.get() && c->x == at_300.x && c->y == at_300.y) pointer_drawn = true;
    }
    if (presented == 400) p.press(tkey::enter);
  };
  const treplay_outcome out = play(r, treplay_view::shown);
  hp.on_frame = nullptr;
  EXPECT_TRUE(pointer_drawn);
  EXPECT_TRUE(out.left);
  EXPECT_FALSE(out.match);
  EXPECT_EQ(out.frames, 400u);
}

}  // namespace

namespace {

// Watching an entry's replay from the application: one of this version is
// shown at once; one of another version is checked unseen first and shown
// only when it still plays to its recorded end, else a message says so and
// nothing of the game is shown.
struct twatch_case {
  const char* what;
  bool other_version;
  bool input_changed;
  bool shown;
  const char* message;  // the message after the replay, or nullptr
};

class replay_watching : public replay_test, public ::testing::WithParamInterface<twatch_case> {};

TEST_P(replay_watching, ShowsOnlyAGameThatPlaysAsRecorded) {
  const twatch_case c = GetParam();
  treplay r;
  record(difficulty_easy, 1, 600, r);
  if (c.other_version) r.game_version = "0.0.1";
  if (c.input_changed) r.runs[r.runs.size() / 2].input.bits ^= replay_a;
  ASSERT_TRUE(write_replay_file("entry.zbr", r));

  hp.keep_all_frames(true);
  const size_t before = hp.all_frames().size();
  app->watch_replay("entry.zbr");
  int checked = 0, shown = 0;
  bool message = false, other_message = false;
  const char* const messages[] = {"THIS REPLAY WAS RECORDED BY ANOTHER VERSION",
                                  "THIS REPLAY DID NOT END AS IT WAS RECORDED"};
  for (size_t i = before; i < hp.all_frames().size(); ++i) {
    const tframe& f = hp.all_frames()[i];
    if (f.has_text(replay_checking_text))
      ++checked;
    else if (!f.paced)
      ++shown;
    for (const char* m : messages) {
      if (!f.has_text(m)) continue;
      if (c.message && std::string(m) == c.message)
        message = true;
      else
        other_message = true;
    }
  }
  EXPECT_EQ(checked, c.other_version ? 600 : 0) << c.what;
  EXPECT_EQ(shown, c.shown ? 600 : 0) << c.what;
  EXPECT_EQ(message, c.message != nullptr) << c.what;
  EXPECT_FALSE(other_message) << c.what;
}

INSTANTIATE_TEST_SUITE_P(versions, replay_watching,
                         ::testing::Values(twatch_case{"this version", false, false, true, nullptr},
                                           twatch_case{"this version, another game", false, true, true,
                                                       "THIS REPLAY DID NOT END AS IT WAS RECORDED"},
                                           twatch_case{"another version, the same game", true, false, true, nullptr},
                                           twatch_case{"another version, another game", true, true, false,
                                                       "THIS REPLAY WAS RECORDED BY ANOTHER VERSION"}));

}  // namespace
