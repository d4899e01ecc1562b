// The replays of the score entries: each entry finds the file of its own
// game (difficulty, name and height), wherever a better score pushed it; a
// file of no entry is removed; the score screen lets only entries with a
// replay be chosen, and Enter plays the chosen one.
#include "app/score_replays.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "game/replay_file.h"
#include "support/app_fixture.h"
#include "world/difficulty.h"

namespace {

using namespace app_test;
namespace fs = std::filesystem;

treplay game_of(int difficulty, const std::string& name, int height, uint64_t hash) {
  treplay r;
  r.difficulty = difficulty;
  r.screen_width = 1024;
  r.screen_height = 768;
  r.name = name;
  r.height = height;
  r.hash = hash;
  r.add_frame({});
  return r;
}

// A tapp that notes the replays it was asked to play.
class twatching_app : public tapp {
 public:
  void watch_replay(const std::string& path) override { watched.push_back(path); }
  std::vector<std::string> watched;
};

class score_replays_test : public app_folder_test {
 protected:
  void SetUp() override {
    app_folder_test::SetUp();
    for (auto& t : app.score_tables) fill_default_scores(t);
  }
  // A game entering its table as the application enters it.
  void enter(const treplay& r) {
    const int place = insert_score(r.name, r.height, app.score_tables[r.difficulty - 1]);
    if (place >= 0) {
      ASSERT_TRUE(keep_entry_replay(r));
    }
    tidy_entry_replays(app.score_tables);
  }
  static treplay read(const std::string& path) {
    treplay r;
    EXPECT_EQ(read_replay_file(path, r), treplay_error::none) << path;
    return r;
  }
  size_t files() const {
    size_t n = 0;
    for (const auto& e : fs::directory_iterator(folder() / replays_folder_name)) n += e.is_regular_file();
    return n;
  }

  twatching_app app;
};

TEST_F(score_replays_test, AReplayFollowsItsEntryDownAndGoesWhenTheEntryFallsOff) {
  enter(game_of(difficulty_easy, "ANN", 50, 1));
  tentry_replays found = find_entry_replays(app.score_tables);
  EXPECT_EQ(read(found[easy_table][0]).name, "ANN");

  // Ten better games push ANN down a place each time and then off the table.
  for (int k = 1; k <= 10; ++k) {
    enter(game_of(difficulty_easy, "BOB", 100 + k, 100 + k));
    found = find_entry_replays(app.score_tables);
    for (int i = 0; i < table_entries; ++i) {
      const ref<tscore>& entry = app.score_tables[easy_table][i];
      if (entry->name == "NOBODY") {
        EXPECT_TRUE(found[easy_table][i].empty()) << "entry " << i;
        continue;
      }
      ASSERT_FALSE(found[easy_table][i].empty()) << "entry " << i << " after " << k << " games";
      const treplay r = read(found[easy_table][i]);
      EXPECT_EQ(r.name, entry->name);
      EXPECT_EQ(r.height, entry->score);
    }
    EXPECT_EQ(files(), static_cast<size_t>(std::min(k + 1, table_entries))) << "after " << k << " games";
  }
  EXPECT_NE(app.score_tables[easy_table].back()->name, "ANN");
}

TEST_F(score_replays_test, AFileOfAnotherNameHeightOrTableBelongsToNoEntryAndIsRemoved) {
  insert_score("ANN", 50, app.score_tables[medium_table]);
  for (const treplay& r : {game_of(difficulty_medium, "ANNE", 50, 1), game_of(difficulty_medium, "ANN", 51, 2),
                           game_of(difficulty_easy, "ANN", 50, 3), game_of(difficulty_hard, "ANN", 50, 4)})
    ASSERT_TRUE(keep_entry_replay(r));
  const tentry_replays found = find_entry_replays(app.score_tables);
  for (const auto& table : found)
    for (const std::string& path : table) EXPECT_TRUE(path.empty()) << path;
  tidy_entry_replays(app.score_tables);
  EXPECT_EQ(files(), 0u);
}

TEST_F(score_replays_test, TwoEntriesOfOneNameAndHeightTakeOneReplayEach) {
  enter(game_of(difficulty_hard, "ZOE", 70, 1));
  enter(game_of(difficulty_hard, "ZOE", 70, 2));
  const tentry_replays found = find_entry_replays(app.score_tables);
  ASSERT_FALSE(found[hard_table][0].empty());
  ASSERT_FALSE(found[hard_table][1].empty());
  EXPECT_NE(found[hard_table][0], found[hard_table][1]);
  EXPECT_TRUE(found[hard_table][2].empty());
}

TEST_F(score_replays_test, ADamagedReplayIsNoEntrysAndIsRemoved) {
  enter(game_of(difficulty_easy, "ANN", 50, 1));
  const std::string path = find_entry_replays(app.score_tables)[easy_table][0];
  ASSERT_FALSE(path.empty());
  std::string bytes = encode_replay(read(path));
  bytes[bytes.size() / 2] ^= 1;
  write_file(path, bytes);
  EXPECT_TRUE(find_entry_replays(app.score_tables)[easy_table][0].empty());
  tidy_entry_replays(app.score_tables);
  EXPECT_FALSE(fs::exists(path));
}

// On the score screen: keys pressed one a frame after the entries show, then
// Esc. Returns the replays Enter asked for.
std::vector<std::string> choose(twatching_app& app, theadless_platform& hp, int table, std::vector<tkey> keys) {
  const int64_t first = hp.frames_presented();
  keys.push_back(tkey::escape);
  hp.on_frame = [first, keys](theadless_platform& p, int64_t index) {
    const int64_t k = index - first - 60;
    if (k >= 0 && k < static_cast<int64_t>(keys.size())) p.press(keys[k]);
  };
  app.show_scores(table);
  hp.on_frame = nullptr;
  return app.watched;
}

TEST_F(score_replays_test, OnlyEntriesWithAReplayCanBeChosenAndEnterPlaysTheChosenOne) {
  // Places 1 and 3 have replays; place 2 has none (a score from before).
  enter(game_of(difficulty_easy, "CAT", 90, 1));
  insert_score("DOG", 80, app.score_tables[easy_table]);
  enter(game_of(difficulty_easy, "EMU", 70, 2));
  const tentry_replays found = find_entry_replays(app.score_tables);
  ASSERT_TRUE(found[easy_table][1].empty());

  struct tcase {
    std::vector<tkey> keys;
    std::vector<int> watched;  // places played, in order
  };
  const tcase cases[] = {
      {{tkey::enter}, {}},                                           // nothing chosen: Enter chooses the first
      {{tkey::enter, tkey::enter}, {0}},                             // and the next Enter plays it
      {{tkey::down, tkey::enter}, {0}},                              // the first with a replay
      {{tkey::down, tkey::down, tkey::enter}, {2}},                  // DOG is passed over
      {{tkey::down, tkey::down, tkey::down, tkey::enter}, {0}},      // round again
      {{tkey::up, tkey::enter}, {2}},                                // up from none: the last
      {{tkey::down, tkey::enter, tkey::down, tkey::enter}, {0, 2}},  // the table stays after a replay
  };
  for (const tcase& c : cases) {
    app.watched.clear();
    const std::vector<std::string> watched = choose(app, hp, easy_table, c.keys);
    std::vector<std::string> expected;
    for (int place : c.watched) expected.push_back(found[easy_table][place]);
    EXPECT_EQ(watched, expected) << "case of " << c.keys.size() << " keys";
  }
}

// A table's only replay needs no choosing: Enter plays it at once, and Up or
// Down stay on it.
TEST_F(score_replays_test, EnterPlaysATablesOnlyReplayWithoutAChoice) {
  insert_score("DOG", 80, app.score_tables[easy_table]);
  enter(game_of(difficulty_easy, "EMU", 70, 2));  // place 2, below DOG
  const std::string emu = find_entry_replays(app.score_tables)[easy_table][1];
  ASSERT_FALSE(emu.empty());
  struct tcase {
    std::vector<tkey> keys;
    size_t plays;
  };
  const tcase cases[] = {
      {{tkey::enter}, 1},
      {{tkey::space}, 1},
      {{tkey::down, tkey::enter}, 1},
      {{tkey::up, tkey::up, tkey::enter}, 1},
      {{tkey::enter, tkey::enter}, 2},  // still chosen after it played
      {{}, 0},
  };
  for (const tcase& c : cases) {
    app.watched.clear();
    const std::vector<std::string> watched = choose(app, hp, easy_table, c.keys);
    EXPECT_EQ(watched, std::vector<std::string>(c.plays, emu)) << "case of " << c.keys.size() << " keys";
  }
}

TEST_F(score_replays_test, TheChosenEntryIsDrawnInTheTitlesColour) {
  enter(game_of(difficulty_easy, "CAT", 90, 1));
  app.menu_color[title_row] = {250, 40, 40};
  app.menu_color[body_row] = {40, 250, 40};
  hp.keep_all_frames(true);
  choose(app, hp, easy_table, {tkey::down});
  // The last frame, after Down: CAT stands out from NOBODY below it.
  const tframe& f = hp.all_frames().back();
  const tdraw_call* cat = f.find_text(": CAT");
  const tdraw_call* nobody = f.find_text(": NOBODY");
  const tdraw_call* title = f.find_text("EASY HIGH SCORES");
  ASSERT_TRUE(cat && nobody && title);
  EXPECT_EQ(std::tie(cat->r, cat->g, cat->b), std::tie(title->r, title->g, title->b));
  EXPECT_NE(std::tie(cat->r, cat->g, cat->b), std::tie(nobody->r, nobody->g, nobody->b));
  EXPECT_TRUE(f.has_text("UP-DOWN: CHOOSE A REPLAY  ENTER: WATCH IT"));
}

// With LINE MARKER on, the chosen entry's row stands between "> " and " <"
// (its place, name and height where they were); off, or before a choice,
// there are no marks.
TEST_F(score_replays_test, WithLineMarkerTheChosenEntryStandsBetweenTheMarks) {
  enter(game_of(difficulty_easy, "CAT", 90, 1));
  app.open_display(0, 3, false);  // the font, for the widths
  hp.keep_all_frames(true);
  for (bool on : {false, true}) {
    app.readable.line_marker = on;
    const size_t first = hp.all_frames().size();
    choose(app, hp, easy_table, {tkey::down});
    const tframe& f = hp.all_frames().back();
    const tdraw_call* left = f.find_text("> ");
    const tdraw_call* right = f.find_text(" <");
    const tdraw_call* place = f.find_text("1");
    const tdraw_call* cat = f.find_text(": CAT");
    const tdraw_call* height = f.find_text("90");
    ASSERT_TRUE(place && cat && height);
    EXPECT_FALSE(hp.all_frames().at(first + 1).has_text("> ")) << "no mark before a choice";
    if (!on) {
      EXPECT_FALSE(left || right);
      continue;
    }
    ASSERT_TRUE(left && right);
    EXPECT_EQ(left->y, cat->y);
    EXPECT_EQ(right->y, cat->y);
    EXPECT_GT(left->x, 0);
    EXPECT_LE(left->x + left->w * left->scale_x, place->x) << "left of the place";
    EXPECT_NEAR(right->x, height->x + height->w * height->scale_x, 1e-6) << "right of the height";
  }
}

}  // namespace
