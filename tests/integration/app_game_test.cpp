// The play sequence of the main loop around real games on the headless
// backend: the world is set up from the application, the play menu comes back
// on the difficulty just played, and the tables change only for scored results.
#include <gtest/gtest.h>

#include "app/app.h"
#include "support/app_fixture.h"

namespace {

using namespace app_test;

class app_game_test : public app_folder_test {
 protected:
  int run_app() { return run_to_end(app); }
  std::string play_lit(const tframe& f) {
    const auto row2 = row_colour(app, 2);
    for (const char* item : {"PRACTICE", "EASY", "MEDIUM", "HARD"})
      if (const tdraw_call* c = f.find_text(item))
        if (same_colour(*c, row2[0], row2[1], row2[2]) && !same_colour(*c, 100, 100, 100)) return item;
    return "";
  }

  tapp app;
};

// Plays one game of the item reached with `downs` from EASY, ends it with Esc
// after some frames, and records what the play menu shows before and after.
TEST_F(app_game_test, AfterAGameThePlayMenuReturnsOnTheSameDifficulty) {
  write_file("prefs.txt", "1\r\n0\r\n0\r\n0\r\n");
  write_file("scores.txt", crlf_text({"ANN", "5"}));
  const std::string scores_before = read_file("scores.txt");
  struct tcase {
    int ups;  // from EASY
    std::string item;
  };
  for (const tcase& c : {tcase{1, "PRACTICE"}, tcase{0, "EASY"}}) {
    std::vector<std::string> lit;
    int game_frames = 0;
    enum { main1, playmenu, game, playmenu_again, main2 } stage = main1;
    int moved = 0;
    hp.on_frame = [&](theadless_platform& p, int64_t) {
      const tframe& f = p.last_frame();
      const std::string title = first_text(f);
      switch (stage) {
        case main1:
          if (title == "ZIMBOZAR") {
            p.press(tkey::enter);
            stage = playmenu;
          }
          break;
        case playmenu:
          if (title != "PLAY") break;
          if (lit.empty()) lit.push_back(play_lit(f));
          if (moved < c.ups) {
            p.press(tkey::up);
            ++moved;
          } else if (moved == c.ups) {
            ++moved;  // let the move show
          } else {
            p.press(tkey::enter);
            stage = game;
          }
          break;
        case game:
          if (title == "PLAY") {
            lit.push_back(play_lit(f));
            p.press(tkey::escape);
            stage = main2;
          } else if (++game_frames >= 30) {
            p.press(tkey::escape);
          }
          break;
        case main2:
          if (title == "ZIMBOZAR") p.press(tkey::escape);
          break;
        default: break;
      }
    };
    EXPECT_EQ(run_app(), 0) << c.item;
    ASSERT_EQ(lit.size(), 2u) << c.item;
    EXPECT_EQ(lit[0], "EASY");
    EXPECT_EQ(lit[1], c.item);
    EXPECT_GE(game_frames, 30);
    // A game left with Esc returns no entry: the tables and the file stay.
    EXPECT_EQ(read_file("scores.txt"), scores_before);
    EXPECT_EQ(app.score_tables[easy_table][0]->name, "ANN");
    hp.on_frame = nullptr;
  }
}

TEST_F(app_game_test, TheTutorialReturnsToTheMainMenuOnTutorial) {
  write_file("prefs.txt", "1\r\n0\r\n0\r\n0\r\n");
  int menus = 0, other_frames = 0;
  std::string lit_after;
  hp.on_frame = [&](theadless_platform& p, int64_t) {
    const tframe& f = p.last_frame();
    if (first_text(f) != "ZIMBOZAR") {
      // The tutorial: leave it after a while, if it has not ended by itself.
      if (++other_frames % 20 == 0) p.press(tkey::escape);
      return;
    }
    ++menus;
    if (menus == 1) p.press(tkey::down);
    if (menus == 2) p.press(tkey::enter);
    if (menus == 3) {
      const auto row2 = row_colour(app, 2);
      for (const char* item : {"PLAY", "TUTORIAL", "CONTROLS", "OPTIONS", "CREDITS", "SCORES", "QUIT"})
        if (const tdraw_call* c = f.find_text(item))
          if (same_colour(*c, row2[0], row2[1], row2[2]) && !same_colour(*c, 100, 100, 100)) lit_after = item;
      p.press(tkey::escape);
    }
  };
  EXPECT_EQ(run_app(), 0);
  EXPECT_EQ(menus, 3);
  EXPECT_EQ(lit_after, "TUTORIAL");
  EXPECT_TRUE(fs::exists("scores.txt"));
}

}  // namespace
