// READABLE TEXT's options change what is drawn, never the game: games played
// with all of them on end in the state they end in without (the golden game,
// and a HARD game played until the monkey drowns); SEE-THROUGH WATER draws
// the monkey over the water in the frames it is under, and SHOW HEIGHT's
// note says, frame by frame, the height the game has reached and the best
// of its table.
#include <cstdio>
#include <string>

#include "app/app.h"
#include "app/scores.h"
#include "autopilot_session.h"
#include "game/world.h"
#include "game/world_hash.h"
#include "platform/headless/headless_platform.h"
#include "support/app_fixture.h"

namespace {

constexpr uint64_t golden_hash = 0x71e2ce7abcac94c2ull;  // game_golden_test's

struct tplayed {
  uint64_t hash = 0;
  int64_t frames = 0;
  bool drowned = false;
  int64_t faces_over_water = 0;  // frames whose monkey's face is drawn after the water
  int64_t wrong_heights = 0;     // frames whose height note is missing or wrong
};

class readable_play_test : public app_test::app_display_test {
 protected:
  tplayed play(int difficulty, int32_t seed, int64_t frame_limit, const treadable& readable) {
    tapp app;
    app.open_display(0, 3, false);
    app.readable = readable;
    for (auto& table : app.score_tables) {
      fill_default_scores(table);
      insert_score("KONG", 364, table);
    }
    tautopilot_game game;
    game.difficulty = difficulty;
    game.seed = seed;
    game.options.frame_limit = frame_limit;
    tplayed out;
    const timage* face = app.media.img_face.get();
    game.watch = [&](const tworld& w) {
      const tframe& f = hp.last_frame();
      bool after_water = false, face_after = false;
      for (const tdraw_call& c : f.calls) {
        if (c.kind == tdraw_kind::rect && c.r == 0 && c.g == 0 && c.b == 255 && c.alpha == 1) after_water = true;
        if (after_water && c.kind == tdraw_kind::image && c.image == face) face_after = true;
      }
      out.faces_over_water += face_after ? 1 : 0;
      if (w.state == state_playing && readable.show_height &&
          !(f.has_text("HEIGHT " + std::to_string(w.best_height) + " FT") && f.has_text("BEST 364 FT")))
        ++out.wrong_heights;
    };
    game.at_end = [&](const tworld& w) {
      out.hash = hash_world(w);
      out.frames = w.frame;
    };
    out.drowned = play_autopilot_game(hp, app, game).drowned;
    return out;
  }
};

TEST_F(readable_play_test, every_option_on_leaves_the_game_as_it_was_and_shows_the_monkey_and_the_height) {
  struct tcase {
    const char* what;
    int difficulty;
    int32_t seed;
    int64_t frame_limit;
    bool drowns;
  };
  const tcase cases[] = {
      {"the golden game", difficulty_easy, 1, 3000, false},
      {"a HARD game to its drowning", difficulty_hard, 2, 20000, true},
  };
  for (const tcase& c : cases) {
    const tplayed off = play(c.difficulty, c.seed, c.frame_limit, {});
    const tplayed on = play(c.difficulty, c.seed, c.frame_limit, {true, true, true, true});
    EXPECT_EQ(on.hash, off.hash) << c.what;
    EXPECT_EQ(on.frames, off.frames) << c.what;
    EXPECT_EQ(on.drowned, off.drowned) << c.what;
    EXPECT_EQ(on.drowned, c.drowns) << c.what;
    EXPECT_EQ(off.faces_over_water, 0) << c.what << ": off, the water hides the monkey";
    EXPECT_EQ(on.wrong_heights, 0) << c.what;
    if (c.drowns) {
      EXPECT_GT(on.faces_over_water, 30) << c.what << ": on, the monkey shows in the water before it drowns";
    }
  }
  EXPECT_EQ(play(difficulty_easy, 1, 3000, {true, true, true, true}).hash, golden_hash);
}

}  // namespace
