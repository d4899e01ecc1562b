// The whole program on the headless backend with media that come after the
// start, as the web page's later media do: the app says when its first menu
// is up, a sound is loaded once its file has come (the music of a game
// started before that is silent and the game plays; the next game has it),
// and the TUTORIAL waits for its movie with a note, which Esc leaves and
// Enter answers with another try when the movie did not come.
#include <gtest/gtest.h>

#include <string>

#include "app/app.h"
#include "support/app_fixture.h"

namespace {

using namespace app_test;

constexpr const char* music = "media/music.ogg";
constexpr const char* movie = "media/moviefile.zbm";
constexpr int play_frames = 120;  // of each game, before Esc

bool is_main_menu(const tframe& f) { return first_text(f) == "ZIMBOZAR"; }
bool is_play_menu(const tframe& f) { return first_text(f) == "PLAY"; }

class later_media_test : public app_folder_test {
 protected:
  void SetUp() override {
    app_folder_test::SetUp();
    write_file("prefs.txt", "3\r\n0\r\n6\r\n6\r\n");  // volumes on: sounds are asked for
  }
  int run_app() { return run_to_end(app); }
  tapp app;
};

// When the music's file comes: before the splash, while the first menu
// shows, during the first game, or never.
enum class tcomes { at_start, in_menu, in_first_game, never };
struct tmusic_case {
  const char* name;
  tcomes comes;
  bool in_first_game, in_second_game;  // whether the music plays
};
void PrintTo(const tmusic_case& c, std::ostream* os) { *os << c.name; }

class later_music_test : public later_media_test, public testing::WithParamInterface<tmusic_case> {};

// Two EASY games from the play menu, each left with Esc after play_frames;
// the music's file comes when the case says.
TEST_P(later_music_test, PlaysFromTheFirstGameThatStartsAfterItCame) {
  const tmusic_case& c = GetParam();
  if (c.comes != tcomes::at_start) hp.set_media_percent(music, 0);
  int games = 0, frames_in_game = 0, main_menu_frames = 0, asked_at_first_menu = -1;
  size_t music_before_game[3] = {0, 0, 0};
  int game_frames[3] = {0, 0, 0};
  hp.on_frame = [&](theadless_platform& p, int64_t) {
    const tframe& f = p.last_frame();
    if (is_main_menu(f)) {
      if (++main_menu_frames == 1) asked_at_first_menu = p.later_media_asked();
      if (c.comes == tcomes::in_menu && main_menu_frames == 3) p.set_media_percent(music, 100);
      if (main_menu_frames == 5) p.press(tkey::enter);
      if (games == 2 && p.pending_hits(tkey::escape) == 0) p.press(tkey::escape);
      return;
    }
    if (is_play_menu(f)) {
      frames_in_game = 0;
      if (p.pending_hits(tkey::enter) > 0 || p.pending_hits(tkey::escape) > 0) return;
      if (games < 2) {
        music_before_game[games + 1] = p.played_sounds(music).size();
        ++games;
        p.press(tkey::enter);
      } else {
        p.press(tkey::escape);
      }
      return;
    }
    if (main_menu_frames == 0 || games == 0) return;  // the splash
    ++game_frames[games];
    if (++frames_in_game == 60 && games == 1 && c.comes == tcomes::in_first_game) p.set_media_percent(music, 100);
    if (frames_in_game == play_frames) p.press(tkey::escape);
  };
  EXPECT_EQ(run_app(), 0);
  EXPECT_EQ(games, 2);
  EXPECT_GE(game_frames[1], play_frames) << "the first game did not play";
  EXPECT_GE(game_frames[2], play_frames) << "the second game did not play";
  // The first menu frame is presented before the app says it is up.
  EXPECT_EQ(asked_at_first_menu, 0);
  EXPECT_GT(hp.later_media_asked(), 0) << "the app never said its first menu was up";
  const size_t in_first = music_before_game[2] - music_before_game[1];
  const size_t in_second = hp.played_sounds(music).size() - music_before_game[2];
  EXPECT_EQ(in_first > 0, c.in_first_game) << in_first << " music starts in the first game";
  EXPECT_EQ(in_second > 0, c.in_second_game) << in_second << " music starts in the second game";
}

INSTANTIATE_TEST_SUITE_P(music, later_music_test,
                         testing::Values(tmusic_case{"at_start", tcomes::at_start, true, true},
                                         tmusic_case{"in_menu", tcomes::in_menu, true, true},
                                         tmusic_case{"in_first_game", tcomes::in_first_game, false, true},
                                         tmusic_case{"never", tcomes::never, false, false}),
                         [](const testing::TestParamInfo<tmusic_case>& info) { return std::string(info.param.name); });

// TUTORIAL before its movie has come: a note with how much has come, then
// the tutorial once the movie is there; Esc on the note goes back; a movie
// that did not come is said, and Enter asks for it again.
enum class tnote_end { movie_comes, player_leaves, fails_then_asked_again };
struct ttutorial_case {
  const char* name;
  tnote_end end;
  const char* last_note;  // the note's last line with the movie's state
};
void PrintTo(const ttutorial_case& c, std::ostream* os) { *os << c.name; }
class later_movie_test : public later_media_test, public testing::WithParamInterface<ttutorial_case> {};

TEST_P(later_movie_test, TheTutorialWaitsForItsMovie) {
  const ttutorial_case& c = GetParam();
  hp.set_media_percent(movie, 0);
  int main_menu_frames = 0, note_frames = 0, tutorial_frames = 0, asked_when_failed = -1;
  std::string note;
  hp.on_frame = [&](theadless_platform& p, int64_t) {
    const tframe& f = p.last_frame();
    if (is_main_menu(f)) {
      ++main_menu_frames;
      if (main_menu_frames == 2) p.press(tkey::down);
      if (main_menu_frames == 3) p.press(tkey::enter);
      if (main_menu_frames > 3 && (note_frames > 0) && p.pending_hits(tkey::escape) == 0) p.press(tkey::escape);
      return;
    }
    if (first_text(f) == "TUTORIAL") {
      ++note_frames;
      for (const tdraw_call& call : f.calls)
        if (call.kind == tdraw_kind::text && call.text.find("THE TUTORIAL ") == 0) note = call.text;
      if (note_frames < 30) {
        p.set_media_percent(movie, note_frames);
      } else if (note_frames == 30) {
        if (c.end == tnote_end::movie_comes) p.set_media_percent(movie, 100);
        if (c.end == tnote_end::player_leaves) p.press(tkey::escape);
        if (c.end == tnote_end::fails_then_asked_again) p.set_media_percent(movie, -1);
      } else if (note_frames == 40) {
        asked_when_failed = p.later_media_asked();
        p.press(tkey::enter);
      } else if (p.later_media_asked() > asked_when_failed) {
        p.set_media_percent(movie, 100);  // it comes when asked again
      }
      return;
    }
    if (main_menu_frames > 0 && note_frames > 0 && ++tutorial_frames == 200) p.press(tkey::escape);
  };
  EXPECT_EQ(run_app(), 0);
  EXPECT_GE(note_frames, 30);
  EXPECT_EQ(note, c.last_note);
  if (c.end == tnote_end::player_leaves)
    EXPECT_EQ(tutorial_frames, 0) << "Esc on the note played the tutorial all the same";
  else
    EXPECT_GE(tutorial_frames, 200) << "the tutorial did not play once its movie came";
}

INSTANTIATE_TEST_SUITE_P(
    tutorial, later_movie_test,
    testing::Values(ttutorial_case{"movie_comes", tnote_end::movie_comes, "THE TUTORIAL IS ON ITS WAY: 29 %"},
                    ttutorial_case{"player_leaves", tnote_end::player_leaves, "THE TUTORIAL IS ON ITS WAY: 29 %"},
                    ttutorial_case{"fails_then_asked_again", tnote_end::fails_then_asked_again,
                                   "THE TUTORIAL DID NOT COME: NO NETWORK?"}),
    [](const testing::TestParamInfo<ttutorial_case>& info) { return std::string(info.param.name); });

}  // namespace
