// The main menu, the play menu, the score chooser, the controls and the
// credits.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>

#include "app/app.h"
#include "app/menu_text.h"
#include "platform/maker.h"
#include "support/app_fixture.h"

namespace {

using namespace app_test;

const std::vector<std::string> main_items = {"PLAY", "TUTORIAL", "CONTROLS", "OPTIONS", "CREDITS", "SCORES", "QUIT"};
const std::vector<std::string> play_items = {"PRACTICE", "EASY", "MEDIUM", "HARD"};

class menu_screens_test : public app_folder_test {
 protected:
  void SetUp() override {
    app_folder_test::SetUp();
    app.open_display(0, 3, false);
    // Colours well away from grey, so the highlight shows.
    for (int r = 0; r < 4; ++r) app.menu_color[r] = {200.0f, 40.0f + 10 * r, 120.0f};
    hp.keep_all_frames(true);
  }
  // After presented frame i (counted from the screen's first) press the keys.
  void script(std::map<int64_t, std::vector<tkey>> keys_after) {
    const int64_t first = hp.frames_presented();
    hp.on_frame = [keys_after, first](theadless_platform& p, int64_t index) {
      auto it = keys_after.find(index - first);
      if (it != keys_after.end())
        for (tkey k : it->second) p.press(k);
    };
  }
  // Which of the items was drawn in the colour of row 2 on the frame (the
  // colour the app holds while the frame is checked), all others grey.
  std::string highlighted(const tframe& f, const std::vector<std::string>& items, std::array<int, 3> row2) {
    std::string lit;
    for (const std::string& item : items) {
      const tdraw_call* c = f.find_text(item);
      EXPECT_NE(c, nullptr) << item;
      if (!c) continue;
      if (same_colour(*c, row2[0], row2[1], row2[2]))
        lit = item;
      else
        EXPECT_TRUE(same_colour(*c, 100, 100, 100)) << item;
    }
    return lit;
  }

  tapp app;
};

TEST_F(menu_screens_test, UpAndDownWrapAroundTheMainMenu) {
  std::vector<std::string> lit;
  const int64_t first = hp.frames_presented();
  // Up, Down, Up+Down together, Down, then Enter. A key pressed after a frame
  // moves the highlight during the next one, after that frame has drawn the
  // items, so the move shows one frame later; Enter acts at once.
  const std::vector<std::vector<tkey>> keys = {
      {tkey::up}, {tkey::down}, {tkey::up, tkey::down}, {tkey::down}, {tkey::enter}};
  hp.on_frame = [&](theadless_platform& p, int64_t index) {
    lit.push_back(highlighted(p.last_frame(), main_items, row_colour(app, 2)));
    const size_t i = static_cast<size_t>(index - first);
    if (i < keys.size())
      for (tkey k : keys[i]) p.press(k);
  };
  EXPECT_EQ(app.main_menu(1), 2);
  const std::vector<std::string> expected = {"PLAY", "PLAY", "QUIT", "PLAY", "PLAY"};
  EXPECT_EQ(lit, expected);
}

// Quick fingers: presses that come within one frame each move a line.
TEST_F(menu_screens_test, PressesWithinOneFrameEachMoveALine) {
  struct tcase {
    std::vector<tkey> together;  // pressed after the first frame
    int chosen;                  // by Enter, from PLAY
  };
  const tcase cases[] = {
      {{tkey::down, tkey::down}, 3},
      {{tkey::down, tkey::down, tkey::down}, 4},
      {{tkey::up, tkey::up}, 6},  // round from PLAY to QUIT, then SCORES
      {{tkey::down, tkey::down, tkey::up}, 2},
  };
  for (const tcase& c : cases) {
    script({{0, c.together}, {1, {tkey::enter}}});
    EXPECT_EQ(app.main_menu(1), c.chosen) << c.together.size() << " presses";
  }
}

TEST_F(menu_screens_test, EnterAndSpaceChooseTheHighlightedItem) {
  for (tkey key : {tkey::enter, tkey::space}) {
    script({{0, {tkey::down}}, {1, {key}}});
    EXPECT_EQ(app.main_menu(4), 5);
    script({{0, {tkey::up}}, {1, {key}}});
    EXPECT_EQ(app.play_menu(2), 1);
  }
}

TEST_F(menu_screens_test, TheMainMenuResetsTheStepsButKeepsTheColours) {
  app.menu_color_step[1] = {-7.0f, 0.0f, 9.0f};
  const float before = app.menu_color[1][0];
  script({{0, {tkey::enter}}});
  app.main_menu(1);
  EXPECT_EQ(std::abs(app.menu_color_step[1][0]), 2.0f);
  EXPECT_EQ(std::abs(app.menu_color_step[1][1]), 2.0f);
  EXPECT_NEAR(app.menu_color[1][0], before, 2.0f);
  // The play menu does not reset them.
  app.menu_color_step[1] = {-1.0f, 1.0f, 1.0f};
  script({{0, {tkey::enter}}});
  app.play_menu(2);
  EXPECT_EQ(std::abs(app.menu_color_step[1][0]), 1.0f);
}

TEST_F(menu_screens_test, EscInTheMainMenuAsksTheQuitQuestionAtOnce) {
  script({{0, {tkey::down}}, {1, {tkey::escape}}});
  try {
    app.main_menu(3);
    FAIL() << "Esc should end the program";
  } catch (const tprocess_end& end) {
    EXPECT_EQ(end.status, 0);
  }
  EXPECT_EQ(hp.frames_presented(), 2);
  ASSERT_EQ(hp.dialogs().size(), 1u);
  EXPECT_EQ(hp.dialogs()[0].text, "Visit " + maker_site() + " for more cool games?");
  EXPECT_FALSE(hp.display_open());
}

// A build without the maker's site quits without a question.
TEST_F(menu_screens_test, WithoutASiteEscInTheMainMenuQuitsWithoutAQuestion) {
  set_maker("", "");
  script({{0, {tkey::escape}}});
  EXPECT_THROW(app.main_menu(3), tprocess_end);
  EXPECT_TRUE(hp.dialogs().empty());
  EXPECT_TRUE(hp.urls_opened().empty());
  EXPECT_EQ(hp.end_status(), 0);
  EXPECT_FALSE(hp.display_open());
}

TEST_F(menu_screens_test, EscLeavesASubMenuWithMinus100) {
  struct tcase {
    std::vector<tkey> keys;
    int result;
  };
  const tcase cases[] = {
      {{tkey::escape}, -100},
      {{tkey::escape, tkey::enter}, -100},  // Esc wins over a choice in the same frame
      {{tkey::enter}, 3},
  };
  for (const tcase& c : cases) {
    script({{0, c.keys}});
    EXPECT_EQ(app.play_menu(3), c.result);
    script({{0, c.keys}});
    EXPECT_EQ(app.choose_score_table(3), c.result);
  }
}

TEST_F(menu_screens_test, KeysPressedBeforeAMenuOpensDoNotAct) {
  hp.press(tkey::enter);
  hp.press(tkey::down);
  script({{2, {tkey::space}}});
  EXPECT_EQ(app.play_menu(2), 2);
  EXPECT_EQ(hp.frames_presented(), 3);
}

TEST_F(menu_screens_test, At640x480QuitStandsAt400AndTheTitleIsScaledToTheWidth) {
  app.open_display(0, 1, true);
  script({{0, {tkey::enter}}});
  app.main_menu(1);
  const tframe& f = hp.all_frames().back();
  const double u = 640.0 / 1024.0;
  for (int k = 1; k <= 7; ++k) {
    const tdraw_call* c = f.find_text(main_items[k - 1]);
    ASSERT_NE(c, nullptr);
    EXPECT_NEAR(c->y, (k + 1) * 80 * u, 1e-9);
    EXPECT_NEAR(c->scale_x, 0.6 * u, 1e-12);
    EXPECT_NEAR(c->scale_y, 0.6 * u, 1e-12);
    EXPECT_NEAR(c->x, (640 - c->w * c->scale_x) / 2, 1e-9);
  }
  EXPECT_DOUBLE_EQ(f.find_text("QUIT")->y, 400.0);
  const tdraw_call* title = f.find_text("ZIMBOZAR");
  ASSERT_NE(title, nullptr);
  EXPECT_NEAR(title->scale_x, 0.7 * 640 / 1024, 1e-12);
  EXPECT_NEAR(title->y, 30 * u, 1e-12);
  EXPECT_GT(title->w, 0);
  EXPECT_NEAR(title->x, (640 - title->w * title->scale_x) / 2, 1e-9);
  // The title in row 1.
  const auto row1 = row_colour(app, 1);
  EXPECT_TRUE(same_colour(*title, row1[0], row1[1], row1[2]));
  // A menu frame is cleared first and leaves the scale at 1.
  EXPECT_EQ(f.calls.front().kind, tdraw_kind::clear);
  EXPECT_EQ(hp.scale_x(), 1.0);
}

TEST_F(menu_screens_test, PlayMenuAndChooserLayout) {
  struct tcase {
    std::function<int(tapp&)> open;
    std::string title;
    std::vector<std::string> items;
    std::function<double(int k, double u)> y;
  };
  const tcase cases[] = {
      {[](tapp& a) { return a.play_menu(2); }, "PLAY", play_items, [](int k, double u) { return (k + 2) * 80 * u; }},
      {[](tapp& a) { return a.choose_score_table(1); },
       "SCORES",
       {"EASY", "MEDIUM", "HARD"},
       [](int k, double u) { return 100 * u + (k + 1) * (80 * u); }},
  };
  for (const tcase& c : cases) {
    script({{0, {tkey::escape}}});
    c.open(app);
    const tframe& f = hp.all_frames().back();
    EXPECT_EQ(first_text(f), c.title);
    const double u = 1.0;
    for (int k = 1; k <= static_cast<int>(c.items.size()); ++k) {
      const tdraw_call* item = f.find_text(c.items[k - 1]);
      ASSERT_NE(item, nullptr);
      EXPECT_NEAR(item->y, c.y(k, u), 1e-9) << c.items[k - 1];
      EXPECT_NEAR(item->scale_x, 0.6, 1e-12);
    }
  }
}

TEST_F(menu_screens_test, TheControlsScreenListsKeysGoalAndTips) {
  for (tkey key : {tkey::enter, tkey::space, tkey::escape}) {
    script({{1, {key}}});
    app.show_controls();
  }
  const tframe& f = hp.all_frames().back();
  struct tline {
    const char* text;
    double scale, y;
    int row;
  };
  const tline lines[] = {
      {"CONTROLS", 0.7, 30, 1},
      {"THE GOAL OF THE GAME IS TO CLIMB AS HIGH AS POSSIBLE", 0.25, 410, 2},
      {"KEEP GETTING BANANAS TO REFILL YOUR BANANA BAR", 0.25, 470, 2},
      {"TIP: SWINGING WHILE SHORTENING THE ROPE ([W] KEY) IS A GOOD WAY TO MAKE HIGH JUMPS", 0.15, 570, 2},
      {"TIP: YOU CAN STILL SURVIVE IF YOU GO IN WATER IF YOU RECOVER FAST ENOUGH", 0.15, 690, 2},
  };
  const auto row2 = row_colour(app, 2);
  for (const tline& l : lines) {
    const tdraw_call* c = f.find_text(l.text);
    ASSERT_NE(c, nullptr) << l.text;
    EXPECT_NEAR(c->y, l.y, 1e-9) << l.text;
    EXPECT_NEAR(c->scale_x, l.scale, 1e-12) << l.text;
    EXPECT_NEAR(c->x, (1024 - c->w * c->scale_x) / 2, 1e-9) << l.text;
    const auto row = row_colour(app, l.row);
    EXPECT_TRUE(same_colour(*c, row[0], row[1], row[2])) << l.text;
  }
  // The key table: each key in brackets, the keys ending 12 left of the
  // middle and the actions starting 12 right of it, on one row each; the
  // rope actions named as on CHOOSE YOUR KEYS.
  struct tkey_row {
    const char* keys;
    const char* action;
    double y;
  };
  const tkey_row rows[] = {
      {"[A] [D]", "SWING LEFT / RIGHT", 170},
      {"[W] [S]", "SHORTEN / LENGTHEN ROPE", 210},
      {"[MOUSE CLICK]", "SHOOT AT THE POINTER / LET GO", 250},
      {"[P]", "PAUSE", 290},
      {"[ESC]", "PREVIOUS MENU / QUIT", 330},
  };
  for (const tkey_row& r : rows) {
    const tdraw_call* keys = f.find_text(r.keys);
    const tdraw_call* action = f.find_text(r.action);
    ASSERT_NE(keys, nullptr) << r.keys;
    ASSERT_NE(action, nullptr) << r.action;
    EXPECT_NEAR(keys->x + keys->w * keys->scale_x, 500, 1e-9) << r.keys;
    EXPECT_NEAR(action->x, 524, 1e-9) << r.action;
    EXPECT_NEAR(keys->y, r.y, 1e-9) << r.keys;
    EXPECT_NEAR(action->y, r.y, 1e-9) << r.action;
    EXPECT_NEAR(keys->scale_x, 0.2, 1e-12) << r.keys;
    EXPECT_TRUE(same_colour(*keys, row2[0], row2[1], row2[2])) << r.keys;
  }
  EXPECT_EQ(f.of_kind(tdraw_kind::text).size(), 17u);
}

// The key lines and the tip name the keys the player bound, as the keyboard
// layout calls them; a long name shrinks its line to fit the screen.
TEST_F(menu_screens_test, TheControlsScreenNamesTheBoundKeys) {
  constexpr tkey_place i = 12, j = 13, k = 14, l = 15, o = 18, left_shift = 225;
  struct tcase {
    const char* what;
    std::vector<tkey_place> places;  // swing left, swing right, shorten, lengthen, pause
    std::map<tkey_place, std::string> layout_names;
    std::vector<std::string> lines;
  };
  const tcase cases[] = {
      {"J, L, I, K and O",
       {j, l, i, k, o},
       {},
       {"[J] [L]", "[I] [K]", "[O]",
        "TIP: SWINGING WHILE SHORTENING THE ROPE ([I] KEY) IS A GOOD WAY TO MAKE HIGH JUMPS"}},
      {"the default places on an AZERTY keyboard",
       {key_place::a, key_place::d, key_place::w, key_place::s, key_place::p},
       {{key_place::a, "Q"}, {key_place::w, "Z"}},
       {"[Q] [D]", "[Z] [S]", "[P]"}},
      {"names in small letters and accents",
       {key_place::a, key_place::d, key_place::w, key_place::s, 31},
       {{31, "\xe9"}},
       {"[\xc9]"}},
      {"a long name",
       {left_shift, key_place::d, key_place::w, key_place::s, key_place::p},
       {{left_shift, "Left Shift With A Name Far Too Long For Any Key Cap Or Line Of Text"}},
       {"[LEFT SHIFT WITH A NAME FAR TOO LONG FOR ANY KEY CAP OR LINE OF TEXT] [D]", "SWING LEFT / RIGHT"}},
  };
  for (const tcase& c : cases) {
    tkey_bindings b;
    for (size_t n = 0; n < c.places.size(); ++n) b.bind(static_cast<taction>(n), c.places[n]);
    hp.set_key_bindings(b);
    for (const auto& [place, name] : c.layout_names) hp.set_key_name(place, name);
    script({{0, {tkey::escape}}});
    app.show_controls();
    const tframe& f = hp.all_frames().back();
    for (const std::string& line : c.lines) {
      const tdraw_call* t = f.find_text(line);
      ASSERT_NE(t, nullptr) << c.what << ": " << line;
      // Inside the screen, a margin of a twentieth of it on either side.
      EXPECT_GE(t->x, 0.05 * 1024 - 1e-9) << c.what << ": " << line;
      EXPECT_LE(t->x + t->w * t->scale_x, 0.95 * 1024 + 1e-9) << c.what << ": " << line;
    }
    for (const auto& named : c.layout_names) hp.set_key_name(named.first, "");
  }
}

TEST_F(menu_screens_test, TheCreditsShowTheAddressInCapitalsOnWholePixels) {
  app.open_display(0, 1, true);  // 640: 150 x 640 / 1024 = 93.75
  script({{0, {tkey::space, tkey::up}}});
  app.show_credits();
  // Keys left over are cleared on leaving.
  EXPECT_EQ(hp.pending_hits(tkey::up), 0);
  const tframe& f = hp.all_frames().back();
  struct tline {
    std::string text;
    double scale, y;
  };
  const tline lines[] = {
      {"ZIMBOZAR", 0.7, 30 * 640 / 1024.0},
      {"BY VORSKAL", 0.4, 93},
      {"THIS GAME IS FREE! SHARE IT WITH YOUR FRIENDS!", 0.2, 237},  // 237.5
      {"FOR MORE COOL GAMES VISIT", 0.2, 375},
  };
  const auto row1 = row_colour(app, 1);
  for (const tline& l : lines) {
    const tdraw_call* c = f.find_text(l.text);
    ASSERT_NE(c, nullptr) << l.text;
    EXPECT_DOUBLE_EQ(c->y, l.y) << l.text;
    EXPECT_NEAR(c->scale_x, l.scale * 640 / 1024, 1e-12) << l.text;
    EXPECT_TRUE(same_colour(*c, row1[0], row1[1], row1[2])) << l.text;
  }
  EXPECT_EQ(hp.scale_x(), 1.0);
}

// CREDITS names the font and its licence and whose the pictures and sounds
// are; the maker's site, with the line inviting to it, only when the build
// has one. Every line stays inside the screen.
TEST_F(menu_screens_test, TheCreditsNameTheFontAndTheSiteOnlyWhenThereIsOne) {
  const std::vector<std::string> always = {"THE PICTURES, SOUNDS AND MUSIC ARE THE GAME'S OWN",
                                           "FONT: PLAY BOLD BY JONAS HECKSHER, PLAYTYPES",
                                           "UNDER THE SIL OPEN FONT LICENSE 1.1"};
  const std::vector<std::string> of_the_site = {"FOR MORE COOL GAMES VISIT", "MAKER.EXAMPLE.ORG/GAMES"};
  for (const bool with_site : {true, false}) {
    set_maker(with_site ? test_maker_site : "", with_site ? test_maker_url : "");
    for (int mode : {1, 3}) {
      app.open_display(0, mode, true);
      script({{0, {tkey::space}}});
      app.show_credits();
      const tframe& f = hp.all_frames().back();
      for (const std::string& line : always) {
        const tdraw_call* c = f.find_text(line);
        ASSERT_NE(c, nullptr) << line << ", mode " << mode;
        EXPECT_GE(c->x, 0.0) << line;
        EXPECT_LE(c->x + c->w * c->scale_x, app.screen_width + 1e-9) << line << ", mode " << mode;
      }
      for (const std::string& line : of_the_site) EXPECT_EQ(f.has_text(line), with_site) << line;
      if (!with_site) {
        for (const tdraw_call* c : f.of_kind(tdraw_kind::text))
          EXPECT_EQ(c->text.find("EXAMPLE"), std::string::npos) << c->text;
      }
    }
  }
}

// The address is shown as a player types it, in capitals, and stays inside
// the screen in every display mode.
TEST_F(menu_screens_test, TheCreditsAddressHasNoSchemeAndFitsTheScreen) {
  std::string address = address_without_scheme(maker_url());
  for (char& ch : address) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  ASSERT_EQ(address.find("://"), std::string::npos);
  for (int mode : {1, 2, 3}) {
    app.open_display(0, mode, true);
    script({{0, {tkey::space}}});
    app.show_credits();
    const tframe& f = hp.all_frames().back();
    const tdraw_call* c = f.find_text(address);
    ASSERT_NE(c, nullptr) << "mode " << mode;
    const double w = app.screen_width;
    EXPECT_DOUBLE_EQ(c->y, std::floor(650 * w / 1024)) << "mode " << mode;
    EXPECT_LE(c->scale_x, 0.5 * w / 1024 + 1e-12) << "mode " << mode;
    EXPECT_GE(c->x, 0.0) << "mode " << mode;
    EXPECT_LE(c->x + c->w * c->scale_x, w + 1e-9) << "mode " << mode;
    EXPECT_NEAR(c->x, (w - c->w * c->scale_x) / 2, 1e-9) << "mode " << mode;
  }
}

// A line wider than the screen shrinks to keep a margin each side; a line
// that fits keeps its scale.
TEST_F(menu_screens_test, FittedLinesShrinkOnlyWhenTooWide) {
  const std::string wide(80, 'W');
  const struct {
    std::string text;
    bool shrinks;
  } cases[] = {{wide, true}, {"ZIMBOZAR", false}};
  for (const auto& c : cases) {
    hp.clear_screen();
    draw_centred_fitted(app, c.text, 100, 0.5);
    hp.present_paced();
    const tdraw_call* d = hp.all_frames().back().find_text(c.text);
    ASSERT_NE(d, nullptr) << c.text;
    if (c.shrinks) {
      EXPECT_LT(d->scale_x, 0.5);
      EXPECT_NEAR(d->w * d->scale_x, 0.9 * app.screen_width, 1e-6) << c.text;
    } else {
      EXPECT_DOUBLE_EQ(d->scale_x, 0.5) << c.text;
    }
    EXPECT_NEAR(d->x, (app.screen_width - d->w * d->scale_x) / 2, 1e-9) << c.text;
  }
}

}  // namespace
