// The OPTIONS screen.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "app/app.h"
#include "support/options_fixture.h"

namespace {

using namespace app_test;

// Drives the OPTIONS screen with keys scripted per frame and checks what follows in the drawn
// frames, the app's settings, prefs.txt and the headless platform's counts. A key pressed on frame
// n shows its effect on frame n + 1, so a script needs one more frame after the last change for
// that change to be seen. Frames pile up over the runs of one test, so a test that runs the screen
// repeatedly offsets its indexes by the count taken before each run. Leaving the screen writes the
// settings, while closing the window ends the program without writing them.
class options_screen_test : public options_fixture {
 protected:
  // The index counts from the first frame kept in the test, not from the start of the latest run;
  // at() throws if that frame was never drawn.
  const tframe& options_frame(int i) const { return hp.all_frames().at(i); }
  std::string prefs_line(int n) { return crlf_lines(read_file("prefs.txt")).at(n - 1); }
};

TEST_F(options_screen_test, AVolumeOf50ShowsOnceThenTenAndTenIsSaved) {
  app.sound_volume = 50;
  // Esc waits until frame 1 because frame 0 still draws the raw 50; the limit of 10 shows only on
  // the second frame.
  run_options({{1, {tkey::escape}}});
  ASSERT_EQ(hp.all_frames().size(), 2u);
  EXPECT_TRUE(options_frame(0).has_text("SOUNDS VOLUME= 50"));
  EXPECT_TRUE(options_frame(1).has_text("SOUNDS VOLUME= 10"));
  EXPECT_EQ(app.sound_volume, 10);
  EXPECT_EQ(prefs_line(4), "10");
}

TEST_F(options_screen_test, ValuesStopAtTheEndsOfTheirRanges) {
  struct tcase {
    std::function<void(tapp&)> set;
    std::vector<tkey> to_item;  // pressed one a frame from frame 0 to reach the item
    tkey change;                // pressed after the next frame
    std::string shown;          // on the frame after that
  };
  const tcase cases[] = {
      {[](tapp& a) { a.fullscreen = 1; }, {}, tkey::right, "FULL SCREEN= 1"},
      {[](tapp& a) { a.fullscreen = 0; }, {}, tkey::left, "FULL SCREEN= 0"},
      {[](tapp& a) { a.fullscreen = 0; }, {}, tkey::right, "FULL SCREEN= 1"},
      {[](tapp& a) { a.sound_volume = 0; },
       {tkey::up, tkey::up, tkey::up, tkey::up, tkey::up},
       tkey::left,
       "SOUNDS VOLUME= 0"},
      {[](tapp& a) { a.sound_volume = 10; },
       {tkey::up, tkey::up, tkey::up, tkey::up, tkey::up},
       tkey::right,
       "SOUNDS VOLUME= 10"},
      {[](tapp& a) { a.music_volume = 4; },
       {tkey::up, tkey::up, tkey::up, tkey::up, tkey::up},
       tkey::right,
       "MUSIC VOLUME= 4"},  // item 4 changes, not 3
      {[](tapp& a) { a.resolution = 3; }, {tkey::down}, tkey::right, "SCREEN RESOLUTION= 1024 x 768"},
      {[](tapp& a) { a.resolution = 3; }, {tkey::down}, tkey::left, "SCREEN RESOLUTION= 800 x 600"},
  };
  for (const tcase& c : cases) {
    app.default_settings();
    c.set(app);
    const size_t before = hp.all_frames().size();
    std::map<int64_t, std::vector<tkey>> keys;
    const int64_t n = static_cast<int64_t>(c.to_item.size());
    for (int64_t i = 0; i < n; ++i) keys[i] = {c.to_item[i]};
    keys[n] = {c.change};
    keys[n + 1] = {tkey::escape};
    run_options(keys);
    ASSERT_EQ(hp.all_frames().size(), before + n + 2);
    EXPECT_TRUE(hp.all_frames()[before + n + 1].has_text(c.shown)) << c.shown;
  }
}

TEST_F(options_screen_test, TheHighlightedItemIsDrawnInRowTwoOthersGrey) {
  app.menu_color[2] = {200.0f, 40.0f, 120.0f};
  const int64_t first = hp.frames_presented();
  std::vector<std::string> highlighted;
  hp.on_frame = [&](theadless_platform& p, int64_t index) {
    const auto row2 = row_colour(app, 2);
    std::string lit;
    int grey = 0;
    for (const tdraw_call* c : p.last_frame().of_kind(tdraw_kind::text)) {
      if (c->text == "OPTIONS") continue;
      if (same_colour(*c, row2[0], row2[1], row2[2])) lit = c->text;
      if (same_colour(*c, 100, 100, 100)) ++grey;
    }
    EXPECT_EQ(grey, 7);
    highlighted.push_back(lit.substr(0, lit.find('=')));
    if (index - first < 8)
      p.press(tkey::down);  // down past the last item wraps
    else
      p.press(tkey::enter);
  };
  app.show_options();
  const std::vector<std::string> expected = {"FULL SCREEN", "SCREEN RESOLUTION", "MUSIC VOLUME", "SOUNDS VOLUME",
                                             "ASSIST",      "CONTROLS",          "GHOST",        "ONLINE",
                                             "FULL SCREEN"};
  EXPECT_EQ(highlighted, expected);
}

TEST_F(options_screen_test, EnterSpaceAndEscAllLeaveAndSave) {
  for (tkey key : {tkey::enter, tkey::space, tkey::escape}) {
    // Without the old file gone, the second and third keys could pass on what the first one saved.
    fs::remove("prefs.txt");
    app.music_volume = 3;
    run_options({{0, {key}}});
    EXPECT_EQ(read_file("prefs.txt"), "3\r\n0\r\n3\r\n6\r\n");
  }
}

TEST_F(options_screen_test, ChangingTheResolutionAndBackDoesNotReopenTheDisplay) {
  const int opened = hp.display_open_count();
  // The resolution goes from 3 to 2 and back to 3, so on leaving nothing differs from the start.
  run_options({{0, {tkey::down}}, {1, {tkey::left}}, {2, {tkey::right}}, {3, {tkey::escape}}});
  EXPECT_EQ(app.resolution, 3);
  EXPECT_EQ(hp.display_open_count(), opened);
}

TEST_F(options_screen_test, ChangingOnlyTheVolumesDoesNotReopenTheDisplay) {
  const int opened = hp.display_open_count();
  run_options({{0, {tkey::up}},
               {1, {tkey::up}},
               {2, {tkey::up}},
               {3, {tkey::up}},
               {4, {tkey::up}},
               {5, {tkey::left}},
               {6, {tkey::escape}}});
  EXPECT_EQ(app.sound_volume, 5);
  EXPECT_EQ(hp.display_open_count(), opened);
}

TEST_F(options_screen_test, ChangingTheResolutionReopensAt800x600WithoutReloadingImages) {
  const int opened = hp.display_open_count();
  const int images = hp.image_load_count();
  const int fonts = hp.font_load_count();
  // Left and Esc fall on the same frame, and the change must still count before the screen is
  // left.
  run_options({{0, {tkey::down}}, {1, {tkey::left, tkey::escape}}});
  EXPECT_EQ(app.resolution, 2);
  EXPECT_EQ(prefs_line(1), "2");
  ASSERT_EQ(hp.display_open_count(), opened + 1);
  EXPECT_EQ(hp.display().width, 800);
  EXPECT_EQ(hp.display().height, 600);
  EXPECT_FALSE(hp.display().fullscreen);
  EXPECT_EQ(app.screen_width, 800);
  EXPECT_EQ(app.screen_height, 600);
  EXPECT_EQ(hp.image_load_count(), images);
  // The font is loaded once more with the new display, while the image count above stays as it
  // was.
  EXPECT_EQ(hp.font_load_count(), fonts + 1);
}

TEST_F(options_screen_test, ChangingFullScreenReopensFullScreen) {
  run_options({{0, {tkey::right}}, {1, {tkey::enter}}});
  EXPECT_EQ(app.fullscreen, 1);
  EXPECT_TRUE(hp.display().fullscreen);
  EXPECT_EQ(hp.display().width, 1024);
}

TEST_F(options_screen_test, ClosingTheWindowQuitsWithoutSaving) {
  hp.on_frame = [](theadless_platform& p, int64_t index) {
    // Changes a setting first, so that there is something unsaved when the window closes.
    if (index == 1) p.press(tkey::right);
    if (index == 2) p.request_quit();
  };
  EXPECT_THROW(app.show_options(), tprocess_end);
  EXPECT_EQ(hp.end_status(), 0);
  EXPECT_FALSE(fs::exists("prefs.txt"));
  ASSERT_EQ(hp.dialogs().size(), 1u);
  EXPECT_EQ(hp.dialogs()[0].kind, tdialog_kind::confirm);
}

TEST_F(options_screen_test, LayoutScalesWithTheScreenWidth) {
  app.resolution = 1;
  app.open_display(0, 1, true);  // 640 x 480
  run_options({{0, {tkey::escape}}});
  const tframe& f = hp.all_frames().back();
  // The layout is measured on a screen 1024 wide; here u is 0.625, so the title stands at 18.75
  // and the first item at 260 * 0.625 = 162.5.
  const double u = 640.0 / 1024.0;
  const tdraw_call* title = f.find_text("OPTIONS");
  ASSERT_NE(title, nullptr);
  EXPECT_NEAR(title->y, 30 * u, 1e-9);
  EXPECT_NEAR(title->scale_x, 0.7 * u, 1e-9);
  const char* items[] = {"FULL SCREEN= 0", "SCREEN RESOLUTION= 640 x 480", "MUSIC VOLUME= 6", "SOUNDS VOLUME= 6"};
  for (int k = 1; k <= 4; ++k) {
    const tdraw_call* c = f.find_text(items[k - 1]);
    ASSERT_NE(c, nullptr) << items[k - 1];
    EXPECT_NEAR(c->y, (200 + 60 * k) * u, 1e-9);
    EXPECT_NEAR(c->scale_x, 0.3 * u, 1e-9);
    // Each item is centred by its scaled width, so its x depends on the length of its text.
    EXPECT_NEAR(c->x, (640 - c->w * c->scale_x) / 2, 1e-9);
  }
}

// ASSIST, the fifth item, opens its own screen; what is changed there is
// kept in assist.txt, and prefs.txt keeps its four lines.
TEST_F(options_screen_test, AssistOpensItsScreenWhoseOptionsAreKeptInTheirOwnFile) {
  run_options({{0, {tkey::down}},
               {1, {tkey::down}},
               {2, {tkey::down}},
               {3, {tkey::down}},
               {4, {tkey::enter}},  // frame 5 is the ASSIST screen
               {5, {tkey::right}},
               {6, {tkey::right}},
               {7, {tkey::down}},
               {8, {tkey::right}},
               {9, {tkey::down}},
               {10, {tkey::right}},
               {11, {tkey::left}},
               {12, {tkey::escape}},  // back to OPTIONS on frame 13
               {13, {tkey::escape}}});
  ASSERT_EQ(hp.all_frames().size(), 14u);
  EXPECT_TRUE(options_frame(4).has_text("ASSIST= OFF"));
  EXPECT_TRUE(options_frame(5).has_text("GAME SPEED= 100 %"));
  EXPECT_TRUE(options_frame(6).has_text("GAME SPEED= 75 %"));
  EXPECT_TRUE(options_frame(7).has_text("GAME SPEED= 50 %"));
  EXPECT_TRUE(options_frame(9).has_text("AIM GUIDE= ON"));
  EXPECT_TRUE(options_frame(11).has_text("HOOK MAGNET= ON"));
  EXPECT_TRUE(options_frame(12).has_text("HOOK MAGNET= OFF"));
  EXPECT_TRUE(options_frame(13).has_text("ASSIST= ON"));
  EXPECT_EQ(app.assists, (tassists{50, true, false}));
  EXPECT_EQ(read_file("assist.txt"), "GAME SPEED=50\r\nAIM GUIDE=1\r\nHOOK MAGNET=0\r\n");
  EXPECT_EQ(crlf_lines(read_file("prefs.txt")).size(), 4u);
}

// GAME SPEED's Right gives more help (a slower game) and Left less, as
// Right turns the other ASSIST lines on; each stops at its end, as the
// OPTIONS values do. Two presses within one frame step twice.
TEST_F(options_screen_test, GameSpeedStepsBothWaysAndStopsAtTheEnds) {
  struct tcase {
    int from;
    std::vector<tkey> keys;  // pressed together, within one frame
    int to;
  };
  const tcase cases[] = {
      {100, {tkey::right}, 75},
      {75, {tkey::right}, 50},
      {50, {tkey::right}, 40},
      {40, {tkey::right}, 40},
      {40, {tkey::left}, 50},
      {50, {tkey::left}, 75},
      {75, {tkey::left}, 100},
      {100, {tkey::left}, 100},
      {100, {tkey::right, tkey::right}, 50},
      {40, {tkey::left, tkey::left, tkey::left}, 100},
      {100, {tkey::enter, tkey::enter}, 50},
      {50, {tkey::space, tkey::enter}, 100},
  };
  for (const tcase& c : cases) {
    app.assists = {};
    app.assists.game_speed = c.from;
    const size_t first = hp.all_frames().size();
    run_options({{0, {tkey::down}},
                 {1, {tkey::down}},
                 {2, {tkey::down}},
                 {3, {tkey::down}},
                 {4, {tkey::enter}},  // frame 5 is the ASSIST screen, on GAME SPEED
                 {5, c.keys},
                 {6, {tkey::escape}},
                 {7, {tkey::escape}}});
    const std::string shown = "GAME SPEED= " + std::to_string(c.to) + " %";
    const std::string named = std::to_string(c.from) + " %, " + std::to_string(c.keys.size()) + " presses of " +
                              std::to_string(static_cast<int>(c.keys[0]));
    ASSERT_EQ(hp.all_frames().size() - first, 8u) << named;
    EXPECT_TRUE(options_frame(static_cast<int>(first) + 6).has_text(shown)) << named;
    EXPECT_EQ(app.assists.game_speed, c.to) << named;
  }
}

}  // namespace
