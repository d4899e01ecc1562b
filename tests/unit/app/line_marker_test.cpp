// LINE MARKER: "> " and " <" beside the chosen line of every menu, so the
// chosen line is told by more than its drifting colour; off, nothing beside it.
#include <functional>
#include <string>
#include <vector>

#include "app/menu_text.h"
#include "support/options_fixture.h"

namespace {

using namespace app_test;

class line_marker_test : public options_fixture {
 protected:
  // The second frame a screen draws (the first has its lines too, but a
  // screen may still be settling): run opens the screen, Esc leaves it.
  tframe second_frame(const std::function<void()>& run) {
    const int64_t first = hp.frames_presented();
    hp.on_frame = [first](theadless_platform& p, int64_t index) {
      if (index - first == 1) p.press(tkey::escape);
    };
    run();
    hp.on_frame = nullptr;
    hp.release(tkey::escape);
    return hp.all_frames().at(static_cast<size_t>(first + 1));
  }
};

TEST_F(line_marker_test, the_chosen_line_of_each_menu_stands_between_the_marks) {
  struct tcase {
    const char* screen;
    std::function<void(tapp&)> run;
    std::string chosen;  // the line chosen when the screen opens
  };
  const tcase cases[] = {
      {"PLAY", [](tapp& a) { a.play_menu(2); }, "EASY"},
      {"OPTIONS", [](tapp& a) { a.show_options(); }, "FULL SCREEN= 0"},
      {"ASSIST", [](tapp& a) { a.show_assists(); }, "GAME SPEED= 100 %"},
      {"CHOOSE YOUR KEYS", [](tapp& a) { a.show_key_options(); }, "SWING LEFT= A"},
      {"ONLINE", [](tapp& a) { a.show_online(); }, "ONLINE= OFF"},
  };
  for (const tcase& c : cases) {
    for (bool on : {false, true}) {
      app.readable.line_marker = on;
      const tframe f = second_frame([&] { c.run(app); });
      ASSERT_TRUE(f.has_text(c.screen)) << c.screen;
      std::vector<size_t> lefts, rights;
      for (size_t i = 0; i < f.calls.size(); ++i) {
        if (f.calls[i].text == "> ") lefts.push_back(i);
        if (f.calls[i].text == " <") rights.push_back(i);
      }
      if (!on) {
        EXPECT_TRUE(lefts.empty() && rights.empty()) << c.screen << ": no marks with LINE MARKER off";
        continue;
      }
      ASSERT_EQ(lefts.size(), 1u) << c.screen;
      ASSERT_EQ(rights.size(), 1u) << c.screen;
      ASSERT_GT(lefts[0], 0u);
      const tdraw_call& line = f.calls[lefts[0] - 1];
      const tdraw_call& left = f.calls[lefts[0]];
      const tdraw_call& right = f.calls[rights[0]];
      EXPECT_EQ(line.text, c.chosen) << c.screen << ": the marks follow the chosen line";
      for (const tdraw_call* mark : {&left, &right}) {
        EXPECT_EQ(mark->y, line.y) << c.screen << " " << mark->text;
        EXPECT_EQ(mark->scale_x, line.scale_x) << c.screen << " " << mark->text;
        EXPECT_EQ(std::vector<int>({mark->r, mark->g, mark->b}), std::vector<int>({255, 255, 255}))
            << c.screen << " " << mark->text << ": light, whatever the drift makes of the line";
      }
      EXPECT_NEAR(left.x + left.w * left.scale_x, line.x, 1e-6) << c.screen << ": \"> \" ends where the line begins";
      EXPECT_NEAR(right.x, line.x + line.w * line.scale_x, 1e-6) << c.screen << ": \" <\" begins where it ends";
      EXPECT_GE(left.x, 0) << c.screen;
      EXPECT_LE(right.x + right.w * right.scale_x, app.screen_width) << c.screen;
    }
  }
}

// The marks move with the choice: a frame after Down they stand beside the
// next line, and the line they left is drawn where it was, in grey.
TEST_F(line_marker_test, the_marks_follow_the_choice_and_the_lines_stay_in_place) {
  app.readable.line_marker = true;
  const int64_t first = hp.frames_presented();
  hp.on_frame = [first](theadless_platform& p, int64_t index) {
    if (index - first == 1) p.press(tkey::down);
    if (index - first == 3) p.press(tkey::escape);
  };
  app.play_menu(1);
  hp.on_frame = nullptr;
  const tframe& before = hp.all_frames().at(static_cast<size_t>(first + 1));
  const tframe& after = hp.all_frames().at(static_cast<size_t>(first + 3));
  const auto marked = [](const tframe& f) {
    for (size_t i = 1; i < f.calls.size(); ++i)
      if (f.calls[i].text == "> ") return f.calls[i - 1].text;
    return std::string();
  };
  EXPECT_EQ(marked(before), "PRACTICE");
  EXPECT_EQ(marked(after), "EASY");
  const tdraw_call* practice_before = before.find_text("PRACTICE");
  const tdraw_call* practice_after = after.find_text("PRACTICE");
  ASSERT_TRUE(practice_before && practice_after);
  EXPECT_EQ(practice_before->x, practice_after->x);
  EXPECT_EQ(practice_before->y, practice_after->y);
  EXPECT_EQ(practice_after->r, menu_grey);
}

}  // namespace
