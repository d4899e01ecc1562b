// The one rule of the menu keys, and the screens that follow it.
#include <gtest/gtest.h>

#include <map>

#include "app/app.h"
#include "app/menu_keys.h"
#include "world/contrast.h"
#include <algorithm>
#include <cstdio>
#include "support/options_fixture.h"

namespace {

using namespace app_test;
using act = tline_act;

// Every key on every kind of line. Enter and Space are one key everywhere.
TEST(menu_keys, EachKeyDoesOneThingOnEachKindOfLine) {
  struct trow {
    tline_kind kind;
    // up, down, left, right, enter, space, escape
    act acts[7];
  };
  const tkey keys[7] = {tkey::up, tkey::down, tkey::left, tkey::right, tkey::enter, tkey::space, tkey::escape};
  const trow rows[] = {
      {tline_kind::choice, {act::move_up, act::move_down, act::none, act::none, act::choose, act::choose, act::leave}},
      {tline_kind::screen, {act::move_up, act::move_down, act::none, act::open, act::open, act::open, act::leave}},
      {tline_kind::setting, {act::move_up, act::move_down, act::less, act::more, act::leave, act::leave, act::leave}},
      {tline_kind::toggle, {act::move_up, act::move_down, act::less, act::more, act::change, act::change, act::leave}},
  };
  for (const trow& row : rows)
    for (int k = 0; k < 7; ++k)
      EXPECT_EQ(menu_line_act(row.kind, keys[k]), row.acts[k])
          << "kind " << static_cast<int>(row.kind) << " key " << static_cast<int>(keys[k]);
  for (const trow& row : rows) {
    EXPECT_EQ(menu_line_act(row.kind, tkey::p), act::none) << "a game key is no menu key";
    EXPECT_EQ(menu_line_act(row.kind, tkey::enter), menu_line_act(row.kind, tkey::space));
  }
}

// Every press of a frame counts, two of one key too (quick fingers).
TEST(menu_keys, AFramesPressesAddUp) {
  struct tcase {
    tline_kind kind;
    std::vector<tkey> pressed;
    int move, change, cycles;
    bool open, leave;
  };
  const tcase cases[] = {
      {tline_kind::setting, {tkey::left, tkey::right, tkey::up, tkey::down}, 0, 0, 0, false, false},
      {tline_kind::choice, {tkey::down, tkey::down, tkey::down}, 3, 0, 0, false, false},
      {tline_kind::choice, {tkey::up, tkey::up, tkey::down}, -1, 0, 0, false, false},
      {tline_kind::setting, {tkey::right, tkey::right}, 0, 2, 0, false, false},
      {tline_kind::toggle, {tkey::space, tkey::enter, tkey::down}, 1, 0, 2, false, false},
      {tline_kind::screen, {tkey::space}, 0, 0, 0, true, false},
      {tline_kind::setting, {tkey::enter}, 0, 0, 0, false, true},
  };
  for (const tcase& c : cases) {
    const tmenu_acts acts = menu_acts(c.kind, c.pressed);
    const std::string named =
        "kind " + std::to_string(static_cast<int>(c.kind)) + ", " + std::to_string(c.pressed.size()) + " presses";
    EXPECT_EQ(acts.move, c.move) << named;
    EXPECT_EQ(acts.change, c.change) << named;
    EXPECT_EQ(acts.cycles, c.cycles) << named;
    EXPECT_EQ(acts.open, c.open) << named;
    EXPECT_EQ(acts.leave, c.leave) << named;
  }
}

// Moving through a screen's lines goes round at both ends, by any number.
TEST(menu_keys, MovedLinesGoRound) {
  struct tcase {
    int line, count, move, to;
  };
  const tcase cases[] = {{1, 4, 1, 2}, {1, 4, 3, 4}, {4, 4, 1, 1}, {1, 4, -1, 4}, {2, 4, -6, 4},
                         {3, 4, 9, 4}, {2, 4, 0, 2}, {1, 1, 5, 1}, {3, 0, 1, 3}};
  for (const tcase& c : cases)
    EXPECT_EQ(moved_line(c.line, c.count, c.move), c.to) << c.line << " of " << c.count << " by " << c.move;
}

// Two presses of a key within one frame, as the platform counts them, are
// two presses for the screen.
class menu_presses : public headless_test {};

TEST_F(menu_presses, TakenFromTheFrameKeepTheirCount) {
  hp.press(tkey::down);
  hp.release(tkey::down);
  hp.press(tkey::down);  // down and up, and down again, before the frame's poll
  hp.press(tkey::enter);
  hp.release(tkey::enter);
  const std::vector<tkey> pressed = take_menu_presses();
  EXPECT_EQ(std::count(pressed.begin(), pressed.end(), tkey::down), 2);
  EXPECT_EQ(std::count(pressed.begin(), pressed.end(), tkey::enter), 1);
  EXPECT_EQ(pressed.size(), 3u);
  hp.present_paced();
  EXPECT_TRUE(take_menu_presses().empty()) << "a press acts in its own frame only";
}

// The screens that once read Enter and Space differently: OPTIONS opens
// ASSIST with either, ASSIST changes a line with either and leaves with Esc
// only.
class menu_keys_screens : public options_fixture {};

TEST_F(menu_keys_screens, EnterAndSpaceOpenAssistAndChangeItsLines) {
  for (tkey confirm : {tkey::enter, tkey::space}) {
    app.assists = {};
    app.readable = {};
    const size_t first = hp.all_frames().size();
    // Up past ONLINE and GHOST, then two frames later than it once was.
    run_options({{0, {tkey::up}},
                 {1, {tkey::up}},
                 {2, {tkey::up}},
                 {3, {tkey::up}},       // ASSIST
                 {4, {confirm}},        // its screen from frame 5
                 {5, {confirm}},        // GAME SPEED 100 -> 75
                 {6, {confirm}},        // -> 50
                 {7, {confirm}},        // -> 40
                 {8, {confirm}},        // -> 100 again
                 {9, {tkey::down}},     //
                 {10, {confirm}},       // AIM GUIDE on
                 {11, {tkey::down}},    //
                 {12, {tkey::down}},    // READABLE TEXT
                 {13, {confirm}},       // on
                 {14, {tkey::escape}},  // back to OPTIONS
                 {15, {tkey::escape}}});
    const auto frame = [&](size_t i) { return hp.all_frames().at(first + 2 + i); };
    ASSERT_EQ(hp.all_frames().size() - first, 16u);
    EXPECT_TRUE(frame(3).has_text("GAME SPEED= 100 %"));
    EXPECT_TRUE(frame(4).has_text("GAME SPEED= 75 %"));
    EXPECT_TRUE(frame(5).has_text("GAME SPEED= 50 %"));
    EXPECT_TRUE(frame(6).has_text("GAME SPEED= 40 %"));
    EXPECT_TRUE(frame(7).has_text("GAME SPEED= 100 %"));
    EXPECT_TRUE(frame(9).has_text("AIM GUIDE= ON"));
    EXPECT_TRUE(frame(12).has_text("READABLE TEXT= ON"));
    EXPECT_TRUE(frame(13).has_text("OPTIONS"));
    EXPECT_EQ(app.assists, (tassists{100, true, false}));
    EXPECT_TRUE(app.readable.text);
    EXPECT_EQ(read_file("readable.txt"),
              "READABLE TEXT=1\r\nLINE MARKER=0\r\nSEE-THROUGH WATER=0\r\nSHOW HEIGHT=0\r\n");
    EXPECT_EQ(read_file("assist.txt"), "GAME SPEED=100\r\nAIM GUIDE=1\r\nHOOK MAGNET=0\r\n");
  }
}

// Each ASSIST line says what it does, in a line under them.
TEST_F(menu_keys_screens, TheHighlightedAssistLineIsExplained) {
  run_options({{0, {tkey::up}},
               {1, {tkey::up}},
               {2, {tkey::up}},
               {3, {tkey::up}},
               {4, {tkey::enter}},
               {5, {tkey::down}},
               {6, {tkey::down}},
               {7, {tkey::down}},
               {8, {tkey::escape}},
               {9, {tkey::escape}}});
  const auto& frames = hp.all_frames();
  const size_t n = frames.size();
  const char* const helps[] = {"PLAYS THE GAME SLOWER", "SHOWS WHERE A SHOT WOULD GO", "A HOOK THAT PASSES CLOSE",
                               "KEEPS THE MENU COLOURS BRIGHT"};
  for (int k = 0; k < 4; ++k) {
    const tframe& f = frames.at(n - 5 + k);
    bool found = false;
    for (const tdraw_call& c : f.calls) found = found || c.text.rfind(helps[k], 0) == 0;
    EXPECT_TRUE(found) << helps[k];
  }
}

}  // namespace

namespace {

// READABLE TEXT over a few hundred frames of the drifting colours: on the
// score table (entries, title, hint) and the ASSIST screen every string
// stands out at least 4.5:1 from the clear colour; off, the same drift falls
// below that (so the check can fail), and the colours are as they were.
class readable_text_test : public app_folder_test {
 protected:
  void SetUp() override {
    app_folder_test::SetUp();
    app.open_display(0, 3, false);
    hp.keep_all_frames(true);
  }
  // The least contrast of any string of frames [first, end) against the
  // frame's clear colour.
  double least_contrast(size_t first) {
    double least = 21;
    for (size_t i = first; i < hp.all_frames().size(); ++i) {
      const tframe& f = hp.all_frames()[i];
      trgb back{0, 0, 0};
      for (const tdraw_call& c : f.calls) {
        if (c.kind == tdraw_kind::clear) back = {c.r, c.g, c.b};
        if (c.kind == tdraw_kind::text) least = std::min(least, contrast_ratio({c.r, c.g, c.b}, back));
      }
    }
    return least;
  }
  double run_screens(bool readable) {
    app.readable.text = readable;
    plat().rng().seed(7);
    app.menu_color = tcolour_table(app.color_rows, {0.0f, 0.0f, 0.0f});
    app.menu_color_step = tcolour_table(app.color_rows, {0.0f, 0.0f, 0.0f});
    const size_t first = hp.all_frames().size();
    const int64_t start = hp.frames_presented();
    hp.on_frame = [start](theadless_platform& p, int64_t index) {
      if (index - start == frames_per_screen - 1 || index - start == 2 * frames_per_screen - 1) p.press(tkey::escape);
    };
    app.show_scores(easy_table);
    app.show_assists();
    hp.on_frame = nullptr;
    EXPECT_EQ(hp.all_frames().size() - first, 2u * frames_per_screen);
    return least_contrast(first);
  }
  static constexpr int frames_per_screen = 300;
  tapp app;
};

TEST_F(readable_text_test, OnTheDriftStaysReadableOffItIsAsItWas) {
  const double off = run_screens(false);
  const double on = run_screens(true);
  std::printf("least contrast over %d frames: %.2f off, %.2f on\n", 2 * frames_per_screen, off, on);
  EXPECT_LT(off, readable_contrast);
  EXPECT_GE(on, readable_contrast);
}

}  // namespace
