// The whole program on the headless backend with one media file missing:
// a missing picture, font or sound leaves the game playable (the thing is
// simply not drawn or not heard), a missing monkey file makes PLAY refuse
// with its message and return to the play menu, and a missing or unusable
// tutorial movie ends the tutorial at once.
#include <gtest/gtest.h>

#include <cctype>

#include "app/app.h"
#include "support/app_fixture.h"

namespace {

using namespace app_test;

// Frames of play before the game is left with Esc.
constexpr int play_frames = 400;
// Every this many frames the player clicks above the monkey.
constexpr int click_every = 37;

// Which screen a presented frame belongs to, by its title.
bool is_main_menu(const tframe& f) { return first_text(f) == "ZIMBOZAR"; }
bool is_play_menu(const tframe& f) { return first_text(f) == "PLAY"; }
// A menu screen always draws its title; a play or tutorial frame draws none.
bool is_menu(const tframe& f) { return is_main_menu(f) || is_play_menu(f); }

class faults_media_test : public app_folder_test {
 protected:
  void SetUp() override {
    app_folder_test::SetUp();
    write_file("prefs.txt", "3\r\n0\r\n6\r\n6\r\n");  // volumes on: sounds are asked for
  }

  // Runs the program to its end; the exit status.
  int run_app() { return run_to_end(app); }

  // Main menu: the item `downs` below PLAY, Enter; on the play menu (when it
  // comes) Enter on EASY; non-menu frames are played (holding W, clicking
  // above the monkey) and left with Esc after play_frames; back in the play
  // menu Esc, back in the main menu Esc, which asks to quit (Cancel).
  void drive(int downs) {
    hp.on_frame = [this, downs](theadless_platform& p, int64_t) {
      const tframe& f = p.last_frame();
      if (!is_menu(f)) {
        if (main_menu_frames == 0) return;  // the splash
        ++other_frames;
        p.hold(tkey::w, true);
        if (other_frames % click_every == 0) p.set_mouse(512, 150);
        p.set_mouse_down(other_frames % click_every < 3);
        image_draws += static_cast<int>(f.of_kind(tdraw_kind::image).size());
        if (other_frames == play_frames) p.press(tkey::escape);
        return;
      }
      p.hold(tkey::w, false);
      p.set_mouse_down(false);
      if (is_play_menu(f)) {
        ++play_menu_frames;
        if (!chose_difficulty) {
          chose_difficulty = true;
          p.press(tkey::enter);
        } else if (p.pending_hits(tkey::escape) == 0) {
          p.press(tkey::escape);
        }
        return;
      }
      ++main_menu_frames;
      if (main_menu_frames == 1) {
        for (int i = 0; i < downs; ++i) p.press(tkey::down);
      } else if (main_menu_frames == 2) {
        p.press(tkey::enter);
      } else if (main_menu_frames > 2 && p.pending_hits(tkey::escape) == 0) {
        p.press(tkey::escape);
      }
    };
  }

  std::vector<std::string> dialog_texts() const {
    std::vector<std::string> texts;
    for (const tdialog_record& d : hp.dialogs()) texts.push_back(d.text);
    return texts;
  }

  tapp app;
  int other_frames = 0;  // play or tutorial frames
  int play_menu_frames = 0;
  int main_menu_frames = 0;
  int image_draws = 0;
  bool chose_difficulty = false;
};

// A missing picture, font or sound: the program starts, a game of EASY runs
// until Esc, and the program quits normally; only the quit question is asked.
struct tmissing_case {
  const char* file;
  bool (*missing)(const tapp&, const theadless_platform&);  // how its absence shows
};

void PrintTo(const tmissing_case& c, std::ostream* os) { *os << c.file; }

class missing_media_test : public faults_media_test, public testing::WithParamInterface<tmissing_case> {};

TEST_P(missing_media_test, LeavesTheGamePlayable) {
  const tmissing_case& c = GetParam();
  ASSERT_TRUE(fs::remove(fs::path("media") / c.file));
  drive(0);
  EXPECT_EQ(run_app(), 0);
  EXPECT_TRUE(c.missing(app, hp));
  // The frame that reads Esc is the game's last.
  EXPECT_EQ(other_frames, play_frames + 1) << "the game did not run until Esc";
  EXPECT_GT(image_draws, play_frames) << "the game drew no pictures";
  EXPECT_GE(play_menu_frames, 2) << "the play menu did not come back after the game";
  ASSERT_EQ(hp.dialogs().size(), 1u) << testing::PrintToString(dialog_texts());
  EXPECT_EQ(hp.dialogs()[0].kind, tdialog_kind::confirm);  // the quit question
}

INSTANTIATE_TEST_SUITE_P(
    files, missing_media_test,
    testing::Values(
        tmissing_case{"ball.png",
                      [](const tapp& a, const theadless_platform&) { return !a.media.img_ball && a.media.img_face; }},
        tmissing_case{
            "mainball+0.png",
            [](const tapp& a, const theadless_platform&) { return !a.media.img_mainball && a.media.img_ball; }},
        tmissing_case{"banana.png",
                      [](const tapp& a, const theadless_platform&) { return !a.media.img_banana && a.media.img_ball; }},
        tmissing_case{"zekton__.ttf", [](const tapp&, const theadless_platform& p) { return !p.font_loaded(); }},
        tmissing_case{"shot.wav",
                      [](const tapp& a, const theadless_platform&) { return !a.media.snd_shot && a.media.snd_hit; }},
        tmissing_case{"music.ogg",
                      [](const tapp& a, const theadless_platform&) { return !a.media.snd_music && a.media.snd_shot; }},
        tmissing_case{"monkey.ogg",
                      [](const tapp& a, const theadless_platform& p) {
                        return !a.media.snd_monkey && p.played_sounds("media/monkey.ogg").empty();
                      }}),
    [](const testing::TestParamInfo<tmissing_case>& info) {
      std::string name;
      for (const char* c = info.param.file; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
      return name;
    });

// Without media/man.txt there is no monkey: PLAY shows the message and the
// play menu comes straight back; no frame of a game is shown.
TEST_F(faults_media_test, AMissingMonkeyFileRefusesTheGameWithItsMessage) {
  ASSERT_TRUE(fs::remove("media/man.txt"));
  drive(0);
  EXPECT_EQ(run_app(), 0);
  EXPECT_EQ(other_frames, 0);
  EXPECT_GE(play_menu_frames, 2);
  ASSERT_EQ(hp.dialogs().size(), 2u) << testing::PrintToString(dialog_texts());
  EXPECT_EQ(hp.dialogs()[0].kind, tdialog_kind::notify);
  EXPECT_EQ(hp.dialogs()[0].text, "could not open media/man.txt");
  EXPECT_EQ(hp.dialogs()[1].kind, tdialog_kind::confirm);
}

// A monkey file that opens but holds too few balls for two hands is refused
// the same way, with a message that names the file.
TEST_F(faults_media_test, AMonkeyFileWithoutHandsRefusesTheGame) {
  ASSERT_TRUE(fs::remove("media/man.txt"));
  write_file("media/man.txt", "New Ball\r\n2\r\n1\r\n0\r\n0\r\n10\r\n0\r\n0\r\n0\r\nface\r\n0\r\n0\r\n");
  drive(0);
  EXPECT_EQ(run_app(), 0);
  EXPECT_EQ(other_frames, 0);
  ASSERT_EQ(hp.dialogs().size(), 2u) << testing::PrintToString(dialog_texts());
  EXPECT_EQ(hp.dialogs()[0].kind, tdialog_kind::notify);
  EXPECT_NE(hp.dialogs()[0].text.find("media/man.txt"), std::string::npos);
}

// TUTORIAL with no usable movie: back in the main menu at once, no frame of
// the tutorial shown, nothing reported.
struct tmovie_case {
  const char* what;
  bool present;
  std::string bytes;
};

void PrintTo(const tmovie_case& c, std::ostream* os) { *os << c.what; }

class unusable_movie_test : public faults_media_test, public testing::WithParamInterface<tmovie_case> {};

TEST_P(unusable_movie_test, EndsTheTutorialAtOnce) {
  const tmovie_case& c = GetParam();
  std::error_code ec;
  fs::remove("media/moviefile.zbm", ec);
  if (c.present) write_file("media/moviefile.zbm", c.bytes);
  drive(1);  // TUTORIAL
  EXPECT_EQ(run_app(), 0);
  EXPECT_EQ(other_frames, 0);
  EXPECT_GE(main_menu_frames, 3) << "the main menu did not come back";
  ASSERT_EQ(hp.dialogs().size(), 1u) << testing::PrintToString(dialog_texts());
  EXPECT_EQ(hp.dialogs()[0].kind, tdialog_kind::confirm);
}

INSTANTIATE_TEST_SUITE_P(movies, unusable_movie_test,
                         testing::Values(tmovie_case{"missing", false, ""}, tmovie_case{"empty", true, ""},
                                         tmovie_case{"half_a_record", true, std::string(28, '\0')},
                                         tmovie_case{"a_negative_count", true,
                                                     std::string("\xff\xff\xff\xff", 4) + std::string(60, '\0')}),
                         [](const testing::TestParamInfo<tmovie_case>& info) { return std::string(info.param.what); });

}  // namespace
