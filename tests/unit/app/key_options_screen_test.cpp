// The CONTROLS screen of OPTIONS: a key for each action, chosen by pressing
// it, kept in controls.txt; the menu keys cannot be chosen.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "app/app.h"
#include "app/controls_file.h"
#include "support/app_fixture.h"

namespace {

using namespace app_test;

constexpr tkey_place j = 13, l = 15;

// One step of a script: what the player does after a frame is presented.
using tstep = std::function<void(theadless_platform&)>;
tstep press(tkey key) {
  return [key](theadless_platform& p) { p.press(key); };
}
tstep press_place(tkey_place place) {
  return [place](theadless_platform& p) { p.press_place(place); };
}

class key_options_screen_test : public app_folder_test {
 protected:
  void SetUp() override {
    app_folder_test::SetUp();
    app.open_display(app.fullscreen, app.resolution, false);
    hp.keep_all_frames(true);
  }
  // Runs the screen; after its presented frame i, steps[i] is done, and Esc
  // is pressed after the last (twice: a choice under way takes the first).
  // Returns the index of the screen's first frame.
  size_t run(std::vector<tstep> steps, const std::function<void()>& screen) {
    steps.push_back(press(tkey::escape));
    steps.push_back(press(tkey::escape));
    const int64_t first = hp.frames_presented();
    hp.on_frame = [steps, first](theadless_platform& p, int64_t index) {
      const int64_t i = index - first;
      if (i >= 0 && i < static_cast<int64_t>(steps.size())) steps[i](p);
    };
    screen();
    hp.on_frame = nullptr;
    return static_cast<size_t>(first);
  }
  size_t run_controls(std::vector<tstep> steps) {
    return run(std::move(steps), [this] { app.show_key_options(); });
  }
  const tframe& frame(size_t i) const { return hp.all_frames().at(i); }

  tapp app;
};

std::vector<tkey_place> places(const tkey_bindings& b) {
  std::vector<tkey_place> out;
  for (size_t i = 0; i < action_count; ++i) out.push_back(b.place(static_cast<taction>(i)));
  return out;
}

// From OPTIONS: the sixth item (Up past ONLINE and GHOST) opens the screen;
// a key pressed for SWING LEFT swings from then on, is kept in controls.txt,
// and prefs.txt keeps its four lines.
TEST_F(key_options_screen_test, AKeyChosenFromOptionsSwingsAndIsKeptInItsOwnFile) {
  const size_t first = run({press(tkey::up), press(tkey::up), press(tkey::up),
                            press(tkey::enter),                    // CONTROLS: its screen from frame 4
                            press(tkey::enter),                    // SWING LEFT: press a key
                            press_place(j), press(tkey::escape)},  // back to OPTIONS on frame 7
                           [this] { app.show_options(); });
  ASSERT_EQ(hp.all_frames().size(), first + 8);
  EXPECT_TRUE(frame(first + 3).has_text("CONTROLS= DEFAULT KEYS"));
  EXPECT_TRUE(frame(first + 4).has_text("SWING LEFT= A"));
  EXPECT_TRUE(frame(first + 5).has_text("SWING LEFT= PRESS A KEY"));
  EXPECT_TRUE(frame(first + 5).has_text("PRESS THE NEW KEY, OR ESC TO KEEP THE OLD ONE"));
  EXPECT_TRUE(frame(first + 6).has_text("SWING LEFT= J"));
  EXPECT_TRUE(frame(first + 7).has_text("CONTROLS= YOUR OWN KEYS"));
  EXPECT_EQ(read_file("controls.txt"),
            "SWING LEFT=13\r\nSWING RIGHT=7\r\nSHORTEN ROPE=26\r\nLENGTHEN ROPE=22\r\nPAUSE=19\r\n");
  EXPECT_EQ(crlf_lines(read_file("prefs.txt")).size(), 4u);

  hp.press_place(j);
  hp.press_place(key_place::a);
  hp.poll_input();
  EXPECT_TRUE(hp.key_down(tkey::a));
  EXPECT_EQ(hp.key_hits(tkey::a), 1) << "the A key swings no more";
}

TEST_F(key_options_screen_test, ChoosingAKey) {
  using kp = std::vector<tkey_place>;
  struct tcase {
    const char* what;
    std::vector<tstep> steps;  // from the first frame, SWING LEFT highlighted
    kp want;                   // swing left, swing right, shorten, lengthen, pause
    std::vector<std::string> last_frame_texts;
  };
  const tcase cases[] = {
      {"Right starts the choice too", {press(tkey::right), press_place(l)}, {l, 7, 26, 22, 19}, {"SWING LEFT= L"}},
      {"another action's key swaps them",
       {press(tkey::down), press(tkey::enter), press_place(key_place::a)},
       {7, 4, 26, 22, 19},
       {"SWING LEFT= D", "SWING RIGHT= A"}},
      {"Esc keeps the old key", {press(tkey::enter), press(tkey::escape)}, {4, 7, 26, 22, 19}, {"SWING LEFT= A"}},
      {"a menu key is refused and the choice goes on",
       {press(tkey::enter), press(tkey::up)},
       {4, 7, 26, 22, 19},
       {"SWING LEFT= PRESS A KEY", "THAT KEY IS KEPT FOR THE MENUS: PRESS ANOTHER ONE"}},
      {"after a refused key another one is taken",
       {press(tkey::space), press(tkey::t), press(tkey::enter), press_place(j)},
       {j, 7, 26, 22, 19},
       {"SWING LEFT= J"}},
      {"the pause key",
       {press(tkey::up), press(tkey::up), press(tkey::enter), press_place(key_place::escape), press_place(j)},
       {4, 7, 26, 22, j},
       {"PAUSE= J"}},
      {"DEFAULT KEYS",
       {press(tkey::enter), press_place(j), press(tkey::up), press(tkey::enter)},
       {4, 7, 26, 22, 19},
       {"SWING LEFT= A", "DEFAULT KEYS"}},
  };
  for (const tcase& c : cases) {
    hp.set_key_bindings(tkey_bindings{});
    const size_t first = run_controls(c.steps);
    EXPECT_EQ(places(hp.key_bindings()), c.want) << c.what;
    EXPECT_EQ(places(read_controls("controls.txt")), c.want) << c.what;
    // The frame after the last step.
    const tframe& f = frame(first + c.steps.size());
    for (const std::string& text : c.last_frame_texts) EXPECT_TRUE(f.has_text(text)) << c.what << ": " << text;
  }
}

// By the pointer: a tap on an action's line waits for its key, and says a
// key needs a keyboard; CANCEL in the bottom-right corner keeps the old key,
// a tap on DEFAULT KEYS puts the defaults back, BACK leaves the screen.
TEST_F(key_options_screen_test, TapsChooseALineCancelAndLeave) {
  tkey_bindings own;
  own.bind(taction::swing_right, j);
  hp.set_key_bindings(own);
  const double u = app.screen_width / 1024.0;
  const int mid = app.screen_width / 2;
  const auto tap = [](int x, int y) -> tstep {
    return [x, y](theadless_platform& p) {
      p.set_mouse(x, y);
      p.set_mouse_down(true);
    };
  };
  const tstep up = [](theadless_platform& p) { p.set_mouse_down(false); };
  const tstep cancel = tap(app.screen_width - static_cast<int>(100 * u), app.screen_height - static_cast<int>(30 * u));
  const size_t first = run_controls({up, tap(mid, static_cast<int>((200 + 60 + 12) * u)), up,  // SWING LEFT
                                     cancel, up,                                               // CANCEL
                                     tap(mid, static_cast<int>((200 + 60 * 6 + 12) * u)), up,  // DEFAULT KEYS
                                     cancel, up});                                             // BACK
  EXPECT_TRUE(frame(first + 2).has_text("SWING LEFT= PRESS A KEY"));
  EXPECT_TRUE(frame(first + 2).has_text("A NEW KEY NEEDS A KEYBOARD: WITHOUT ONE, CLICK CANCEL"));
  EXPECT_TRUE(frame(first + 2).has_text("CANCEL"));
  EXPECT_TRUE(frame(first + 4).has_text("SWING LEFT= A"));
  EXPECT_TRUE(frame(first + 4).has_text("BACK"));
  EXPECT_TRUE(frame(first + 4).has_text("SWING RIGHT= J"));
  EXPECT_TRUE(frame(first + 6).has_text("SWING RIGHT= D"));
  EXPECT_EQ(hp.all_frames().size(), first + 8) << "BACK leaves";
}

}  // namespace
