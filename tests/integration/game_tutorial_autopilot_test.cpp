// Whole games with the game's own media, played by the autopilot on the
// headless backend: an EASY game climbs, drowns, takes the typed name, and
// the name and height head the EASY table in scores.txt; the tutorial
// lessons show every control and end with Esc once the climb is high enough.
#include "app/app.h"
#include "app/scores.h"
#include "autopilot_session.h"
#include "game/world.h"
#include "support/app_fixture.h"

namespace {

class autopilot_game_test : public headless_test {
 protected:
  void SetUp() override {
    headless_test::SetUp();
    dir = std::make_unique<tscoped_temp_dir>(false);
    app_test::make_media_folder(dir->path());
    hp.set_frame_limit(60000);  // a game that never ends fails instead of hanging
    app = std::make_unique<tapp>();
    app->open_display(0, 3, false);
    for (auto& table : app->score_tables) {
      table.clear();
      fill_default_scores(table);
    }
  }
  void TearDown() override {
    app.reset();
    dir.reset();
    headless_test::TearDown();
  }
  std::unique_ptr<tscoped_temp_dir> dir;
  std::unique_ptr<tapp> app;
};

TEST_F(autopilot_game_test, an_easy_game_climbs_drowns_and_enters_the_score_table) {
  tautopilot_game game;
  game.difficulty = difficulty_easy;
  game.seed = 2;
  game.options.name = "AUTOPILOT";
  const tautopilot_outcome out = play_autopilot_game(hp, *app, game);

  EXPECT_TRUE(out.drowned);
  EXPECT_GE(out.best_height, 50) << "the autopilot climbs";
  EXPECT_GT(out.grabs, 10);
  EXPECT_GT(out.bananas, 0);
  ASSERT_TRUE(out.result) << "a scored game with a typed name hands back its entry";
  EXPECT_EQ(out.result->name, "AUTOPILOT");
  EXPECT_EQ(out.result->score, out.best_height);

  // What the application does with the entry after a game.
  insert_score(out.result->name, static_cast<int32_t>(out.result->score), app->score_tables[easy_table]);
  app->save_scores();
  const auto lines = app_test::crlf_lines(app_test::read_file("scores.txt"));
  ASSERT_EQ(lines.size(), 60u);
  EXPECT_EQ(lines[0], "AUTOPILOT");
  EXPECT_EQ(lines[1], std::to_string(out.best_height));
  EXPECT_EQ(lines[2], "NOBODY");
}

TEST_F(autopilot_game_test, the_tutorial_lessons_show_every_control) {
  tautopilot_game game;
  game.difficulty = difficulty_easy;
  game.seed = 24;
  game.record = true;
  game.options.tutorial = true;
  game.options.frame_limit = 3000;
  const tautopilot_outcome out = play_autopilot_game(hp, *app, game);

  EXPECT_FALSE(out.drowned);
  EXPECT_LT(out.frames, 3000) << "the lessons end the game before the frame limit";
  EXPECT_GE(out.best_height - out.start_height, game.options.tutorial_height);
  EXPECT_GE(out.shown.misses, 1);
  EXPECT_GT(out.shown.shortened_frames, 0);
  EXPECT_GT(out.shown.lengthened_frames, 0);
  EXPECT_GT(out.shown.swing_left_frames, 0);
  EXPECT_GT(out.shown.swing_right_frames, 0);
  EXPECT_GE(out.bananas, 2);
  EXPECT_GT(out.grabs, 5);

  // The recording is the tutorial movie now.
  auto replay = std::make_unique<tworld>();
  app->setup_world(*replay, difficulty_easy);
  const int64_t before = hp.frames_presented();
  replay->play_tutorial();
  EXPECT_EQ(hp.frames_presented() - before, out.frames - 1);
}

}  // namespace
