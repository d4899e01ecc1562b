// The score table screen.
#include <gtest/gtest.h>

#include "app/app.h"
#include "app/scores.h"
#include "support/app_fixture.h"

namespace {

using namespace app_test;

// Runs the score table screen on a headless platform that keeps each presented frame, then reads
// the recorded texts back for their content, position, scale and colour. The fixture gives the
// medium table ten distinct names and scores, so that a row can be told from its neighbours, and
// leaves the other two with the default entries. A test opens a display, lets a scripted key end
// the screen after a known number of frames, and looks at the frames kept. The key has to be set
// up in on_frame before show_scores is called, since that call runs the whole screen.
class score_screen_test : public app_folder_test {
 protected:
  void SetUp() override {
    app_folder_test::SetUp();
    for (auto& t : app.score_tables) fill_default_scores(t);
    for (int i = 0; i < 10; ++i) {
      app.score_tables[medium_table][i]->name = "PLAYER" + std::to_string(i + 1);
      app.score_tables[medium_table][i]->score = 1000 - 90 * i;
    }
    hp.keep_all_frames(true);
  }
  // Shows the table until Esc, pressed after frame `frames` - 1.
  void show(int table, int64_t frames) {
    // The index given to on_frame runs on from earlier screens, so it is counted from here. With
    // frames = 60, Esc goes in after index 59, the sixtieth frame, and no further frame is
    // presented.
    const int64_t first = hp.frames_presented();
    hp.on_frame = [first, frames](theadless_platform& p, int64_t index) {
      if (index - first == frames - 1) p.press(tkey::escape);
    };
    app.show_scores(table);
  }
  // Finds the entries by the ": " in front of each name. Titles, places and scores lack it, so the
  // size of the result is the number of entries on show.
  static std::vector<const tdraw_call*> rank_lines(const tframe& f) {
    std::vector<const tdraw_call*> out;
    for (const tdraw_call* c : f.of_kind(tdraw_kind::text))
      if (c->text.find(": ") != std::string::npos) out.push_back(c);
    return out;
  }

  tapp app;
};

TEST_F(score_screen_test, EntryIAppearsOnlyAfterFrameFiveTimesI) {
  app.open_display(0, 3, false);
  show(medium_table, 60);
  ASSERT_EQ(hp.all_frames().size(), 60u);
  for (int k = 1; k <= 60; ++k) {
    const tframe& f = hp.all_frames()[k - 1];
    // Frames count from 1 here: k = 5 gives 4 / 5 = 0 entries, k = 6 gives 1 and k = 51 gives all
    // ten. The limit matters from k = 56 on, where the division alone would give 11.
    const size_t expected = std::min(10, (k - 1) / 5);
    EXPECT_EQ(rank_lines(f).size(), expected) << "frame " << k;
    EXPECT_EQ(first_text(f), "MEDIUM HIGH SCORES");
    // Each entry is its place, its name and its score.
    EXPECT_EQ(f.of_kind(tdraw_kind::text).size(), 1 + 3 * expected) << "frame " << k;
  }
  EXPECT_TRUE(rank_lines(hp.all_frames()[4]).empty());
  EXPECT_EQ(rank_lines(hp.all_frames()[5]).size(), 1u);
}

TEST_F(score_screen_test, EntriesStandInRowsWithScoresRightAligned) {
  app.open_display(0, 1, false);  // 640 x 480
  show(medium_table, 60);
  const tframe& f = hp.all_frames().back();
  // The layout is measured in units of a screen 1024 wide, so u is 0.625 here: the row step of 45
  // becomes 28.125 pixels.
  const double u = 640.0 / 1024.0;
  const auto lines = rank_lines(f);
  ASSERT_EQ(lines.size(), 10u);
  const auto row2 = row_colour(app, 2);
  for (int i = 1; i <= 10; ++i) {
    const tdraw_call* rank = lines[i - 1];
    // The places end where "10" would, the names start there: 1 to 10 line up.
    EXPECT_EQ(rank->text, ": PLAYER" + std::to_string(i));
    const double column = 270 * u + hp.text_width("10") * 0.25 * u;
    EXPECT_NEAR(rank->x, column, 1e-9);
    const tdraw_call* place = f.find_text(std::to_string(i));
    ASSERT_NE(place, nullptr);
    EXPECT_NEAR(place->x + place->w * place->scale_x, column, 1e-9);
    EXPECT_NEAR(place->y, rank->y, 1e-9);
    EXPECT_NEAR(rank->y, 150 * u + 45 * u * i, 1e-9);
    EXPECT_NEAR(rank->scale_x, 0.25 * u, 1e-12);
    EXPECT_TRUE(same_colour(*rank, row2[0], row2[1], row2[2]));
    const tdraw_call* score = f.find_text(std::to_string(1000 - 90 * (i - 1)));
    ASSERT_NE(score, nullptr);
    EXPECT_NEAR(score->y, rank->y, 1e-9);
    EXPECT_GT(score->w, 0);
    // Adding the scaled width gives the right edge, 640 - 168.75 = 471.25, which is the same for
    // "1000" as for "190".
    EXPECT_NEAR(score->x + score->w * score->scale_x, 640 - 270 * u, 1e-9);
  }
  const tdraw_call* title = f.find_text("MEDIUM HIGH SCORES");
  ASSERT_NE(title, nullptr);
  EXPECT_NEAR(title->scale_x, 0.7 * u, 1e-12);
  EXPECT_NEAR(title->y, 30 * u, 1e-12);
}

TEST_F(score_screen_test, EnterEscAndSpaceLeaveAndTheEntriesStartAgain) {
  app.open_display(0, 3, false);
  for (tkey key : {tkey::enter, tkey::space, tkey::escape}) {
    // Frames pile up over the three keys, so each pass looks only at those after this count.
    const size_t before = hp.all_frames().size();
    const int64_t first = hp.frames_presented();
    hp.on_frame = [first, key](theadless_platform& p, int64_t index) {
      if (index - first == 7) p.press(key);
    };
    app.show_scores(easy_table);
    // The key goes in after index 7, the eighth frame. The first entry again waits for the sixth
    // frame, which shows that nothing of the previous visit is carried over.
    ASSERT_EQ(hp.all_frames().size(), before + 8);
    EXPECT_TRUE(rank_lines(hp.all_frames()[before + 4]).empty());
    EXPECT_EQ(rank_lines(hp.all_frames()[before + 5]).size(), 1u);
    EXPECT_EQ(rank_lines(hp.all_frames()[before + 5])[0]->text, ": NOBODY");
  }
}

TEST_F(score_screen_test, ALongNameIsDrawnUnchanged) {
  app.open_display(0, 3, false);
  const std::string name(300, 'W');
  app.score_tables[hard_table][0]->name = name;
  // Seven frames are enough, as the first entry is drawn from the sixth on.
  show(hard_table, 7);
  EXPECT_TRUE(hp.all_frames().back().has_text(": " + name));
}

}  // namespace
