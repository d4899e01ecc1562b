// The pointer on the menus and OPTIONS: a click on an item chooses it, the
// pointer moving over an item highlights it, a click beside a sub-menu's
// items goes back, and a click on a setting changes it as Left or Right does.
#include <gtest/gtest.h>

#include <functional>

#include "app/app.h"
#include "app/menu_frame.h"
#include "app/menu_text.h"
#include "support/app_fixture.h"

namespace {

using namespace app_test;

class menu_pointer_test : public app_folder_test {
 protected:
  void SetUp() override {
    app_folder_test::SetUp();
    app.open_display(0, 3, false);
    hp.keep_all_frames(true);
  }
  // From the screen's first frame on, steps[i] runs after presented frame i
  // with that frame; the last step repeats.
  using tstep = std::function<void(theadless_platform&)>;
  void script(std::vector<tstep> steps) {
    const int64_t first = hp.frames_presented();
    hp.on_frame = [steps, first](theadless_platform& p, int64_t index) {
      const size_t i = static_cast<size_t>(index - first);
      steps[i < steps.size() ? i : steps.size() - 1](p);
    };
  }
  // The middle of a line of text as the frame drew it.
  static std::pair<int, int> middle_of(const tframe& f, const std::string& text) {
    const tdraw_call* c = f.find_text(text);
    EXPECT_NE(c, nullptr) << text;
    if (!c) return {-1, -1};
    return {static_cast<int>(c->x + c->w * c->scale_x / 2), static_cast<int>(c->y + c->h * c->scale_y / 2)};
  }
  static tstep point_at(const std::string& text, bool down) {
    return [text, down](theadless_platform& p) {
      const auto [x, y] = middle_of(p.last_frame(), text);
      p.set_mouse(x, y);
      p.set_mouse_down(down);
    };
  }
  static tstep point(int x, int y, bool down) {
    return [x, y, down](theadless_platform& p) {
      p.set_mouse(x, y);
      p.set_mouse_down(down);
    };
  }
  static tstep press(tkey key) {
    return [key](theadless_platform& p) { p.press(key); };
  }

  tapp app;
};

TEST_F(menu_pointer_test, AClickOnAnItemChoosesIt) {
  struct tcase {
    const char* item;
    int chosen;
  };
  for (const tcase& c : {tcase{"PLAY", 1}, tcase{"OPTIONS", 4}, tcase{"QUIT", 7}}) {
    // The pointer rests first, then the button goes down on the item.
    script({point(5, 5, false), point_at(c.item, true), point_at(c.item, false)});
    EXPECT_EQ(app.main_menu(2), c.chosen) << c.item;
    hp.set_mouse_down(false);
  }
  script({point(5, 5, false), point_at("HARD", true), point_at("HARD", false)});
  EXPECT_EQ(app.play_menu(2), 4);
}

TEST_F(menu_pointer_test, TheChoiceComesOnceTheButtonIsLetGo) {
  // The game that a click on EASY starts must not see the click's release
  // (it would let go of the rope).
  script({point(5, 5, false), point_at("EASY", true), point_at("EASY", true), point_at("EASY", true),
          point_at("EASY", false)});
  const int64_t before = hp.frames_presented();
  EXPECT_EQ(app.play_menu(1), 2);
  EXPECT_FALSE(hp.mouse_down());
  EXPECT_EQ(hp.frames_presented() - before, 5);
}

TEST_F(menu_pointer_test, AButtonHeldFromTheScreenBeforeChoosesNothing) {
  // The click that opened the menu is still down over an item: only Enter,
  // after it, chooses (the highlighted item, which the pointer moved to).
  hp.set_mouse(5, 5);
  hp.set_mouse_down(true);
  script({point_at("MEDIUM", true), point_at("MEDIUM", true), press(tkey::enter)});
  EXPECT_EQ(app.play_menu(1), 3);
  hp.set_mouse_down(false);
}

TEST_F(menu_pointer_test, ThePointerMovingOverAnItemHighlightsItAndKeysGoOnFromThere) {
  script({point(5, 5, false), point_at("CREDITS", false), press(tkey::down), press(tkey::enter)});
  EXPECT_EQ(app.main_menu(1), 6);
}

TEST_F(menu_pointer_test, AClickBesideTheItemsOfASubMenuGoesBackButNotOnTheMainMenu) {
  // Far below the last item of the play menu.
  const int bottom = app.screen_height - 5;
  script({point(5, 5, false), point(20, bottom, true), point(20, bottom, false)});
  EXPECT_EQ(app.play_menu(2), menu_escaped);
  // On the main menu the same click does nothing; Enter then chooses.
  script({point(5, 5, false), point(20, 5, true), point(20, 5, false), press(tkey::enter)});
  EXPECT_EQ(app.main_menu(3), 3);
}

TEST_F(menu_pointer_test, AClickOnASettingChangesItByItsSideAndBesideTheLinesLeaves) {
  struct tcase {
    int start;
    bool right_half;
    int after;
  };
  for (const tcase& c : {tcase{0, true, 1}, tcase{1, false, 0}, tcase{1, true, 2}, tcase{0, false, 0}}) {
    app.music_volume = c.start;
    const int x = c.right_half ? app.screen_width - 20 : 20;
    std::function<void(theadless_platform&)> on_line = [x](theadless_platform& p) {
      const tdraw_call* line = nullptr;
      for (const tdraw_call* t : p.last_frame().of_kind(tdraw_kind::text))
        if (t->text.rfind("MUSIC VOLUME=", 0) == 0) line = t;
      ASSERT_NE(line, nullptr);
      p.set_mouse(x, static_cast<int>(line->y + line->h * line->scale_y / 2));
    };
    script({point(5, 5, false),
            [on_line](theadless_platform& p) {
              on_line(p);
              p.set_mouse_down(true);
            },
            point(x, 5, false), point(x, 5, true), point(x, 5, false)});
    const int64_t before = hp.frames_presented();
    app.show_options();
    EXPECT_EQ(app.music_volume, c.after) << c.start << (c.right_half ? " right" : " left");
    // It left by the click above the lines (no key was pressed).
    EXPECT_EQ(hp.frames_presented() - before, 4);
  }
}

TEST_F(menu_pointer_test, AClickOnAnAssistLineTurnsItAndBesideTheLinesGoesBack) {
  app.assists.aim_guide = false;
  const std::string line = "AIM GUIDE= OFF";
  script({point(5, 5, false), point_at(line, true), point(5, 5, false), point(5, 5, true), point(5, 5, false)});
  const int64_t before = hp.frames_presented();
  app.show_assists();
  EXPECT_TRUE(app.assists.aim_guide);
  EXPECT_EQ(hp.frames_presented() - before, 4);
}

// Each screen's hint names its keys and the platform's word for a press:
// CLICK on the desktop, TAP in the page; it stays in the left third below the
// centred lines (the page's tests read the menus there too).
TEST_F(menu_pointer_test, TheHintsSayThePlatformsPressAndStayInTheLeftThird) {
  const struct {
    const tmenu_hint* hint;
    const char *click, *tap;
  } cases[] = {
      {&menu_hint, "ARROWS ENTER ESC, OR CLICK", "ARROWS ENTER ESC, OR TAP"},
      {&menu_hint_main, "ARROWS ENTER, OR CLICK", "ARROWS ENTER, OR TAP"},
      {&settings_hint, "ARROWS ESC, OR CLICK A SIDE", "ARROWS ESC, OR TAP A SIDE"},
      {&leave_hint, "ENTER ESC, OR CLICK", "ENTER ESC, OR TAP"},
  };
  for (const char* word : {"CLICK", "TAP"}) {
    hp.set_pointer_press_word(word);
    for (const auto& c : cases) {
      const std::string line = std::string(word) == "TAP" ? c.tap : c.click;
      script({[line, this](theadless_platform& p) {
        const tdraw_call* drawn = p.last_frame().find_text(line);
        ASSERT_NE(drawn, nullptr) << line;
        EXPECT_LT(drawn->x + drawn->w * drawn->scale_x, app.screen_width / 3.0) << line;
        EXPECT_GT(drawn->y, app.screen_height * 0.9) << line;
        p.press(tkey::escape);
      }});
      if (c.hint == &menu_hint) app.play_menu(2);
      if (c.hint == &settings_hint) app.show_options();
      if (c.hint == &leave_hint) app.show_credits();
      if (c.hint == &menu_hint_main) {
        try {
          app.main_menu(1);
        } catch (const tprocess_end&) {
        }
      }
    }
  }
}

}  // namespace
