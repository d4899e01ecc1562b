#pragma once
// The application object: it owns the settings, the loaded media, the three
// high-score tables and the drifting menu colours for the whole run, and its
// run() is the start-up order and the main loop of the program.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/colours.h"
#include "app/online.h"
#include "game/media.h"
#include "platform/list.h"
#include "platform/platform.h"
#include "world/assists.h"
#include "world/readable.h"
#include "world/score.h"

class tapp;
class tworld;
struct treplay;
struct tworld_table;

// The main menu's answer for DAILY CLIMB (shown while ONLINE is on).
constexpr int main_item_daily = 8;

// Indices of score_tables.
constexpr int easy_table = 0;
constexpr int medium_table = 1;
constexpr int hard_table = 2;
constexpr int score_table_count = 3;
using score_table_array = std::array<tlist<tscore>, score_table_count>;

// The resolution index (1..3) of a screen size; 0 when it is none of them.
int resolution_of(int width, int height);

// A line of text under the drifting colours until Enter, Esc or Space, or a
// few seconds (replay_screen.cpp).
void show_message(tapp& app, const std::string& text);

class tapp {
 public:
  tapp();
  virtual ~tapp() = default;

  // Settings (prefs.txt).
  int32_t resolution = 3;    // 1 = 640 x 480, 2 = 800 x 600, 3 = 1024 x 768
  int32_t fullscreen = 0;    // 1 = full screen, 0 = window
  int32_t music_volume = 6;  // tenths of full volume, 0..10
  int32_t sound_volume = 6;  // tenths of full volume, 0..10
  // The ASSIST options (assist.txt), all off by default.
  tassists assists;
  // READABLE TEXT and the options beside it (readable.txt), all off by
  // default: with READABLE TEXT the drifting menu colours keep a contrast of
  // at least 4.5:1 against what is behind them. No assists.
  treadable readable;

  // ONLINE: the board, the player's key and the runs waiting to be sent.
  // Shared with the platform's work between frames, which must not outlive it.
  std::shared_ptr<tonline> online = std::make_shared<tonline>();

  // EASY, MEDIUM, HARD; filled with ten entries each by run().
  score_table_array score_tables;

  int32_t color_rows = 4;
  int32_t screen_width = 1024;  // pixels; every screen layout scales by it
  int32_t screen_height = 768;  // pixels

  // The images (loaded when the display first opens) and the sounds (loaded
  // while the splash shows).
  tmedia media;

  // Drifting menu text colours (row, channel), components 0..255, and the
  // amount each component moves per frame. Sized from color_rows once.
  tcolour_table menu_color;
  tcolour_table menu_color_step;

  virtual void show_controls();
  virtual void show_options();
  virtual void show_assists();
  virtual void show_key_options();
  // The ONLINE screen: what becomes public, ONLINE on or off, FORGET ME.
  virtual void show_online();
  virtual void load_settings();
  virtual void default_settings();
  virtual void save_settings();
  virtual void show_credits();
  virtual void show_scores(int table);
  // The WORLD pages of SCORES (ONLINE on): the board's tables.
  virtual void show_world();
  // DAILY CLIMB (ONLINE on): the day's seed from the board, tries on EASY's
  // rules, the day's top ten after each; true from the results to climb again.
  virtual void play_daily();
  // fetched, when given, receives the table shown (the next try's ghost may
  // come from it).
  virtual bool show_daily_results(const std::string& day, std::optional<tworld_table>* fetched = nullptr);
  // Plays the replay file of a score entry, at the screen size it was
  // recorded on; one made by another version is checked first and, when it
  // no longer plays to its recorded end, only a message says so. A message
  // also follows one of this version that did not end as recorded.
  virtual void watch_replay(const std::string& path);
  // The same for a replay at hand (a board's run), under its caption.
  void watch_replay(const treplay& replay, const std::string& caption);
  // A try of the day's climb with a run of that day as its ghost, for as
  // long as the player climbs again (the page's #race= link); a message
  // instead when that day is not open now or ONLINE is off.
  void race_daily(const treplay& run, const std::string& run_day);
  // The run the start link asks for (platform/start_link.h), watched or
  // raced, before the main menu; a message when it cannot be had.
  void follow_start_link(const tstart_link& link);
  virtual int main_menu(int selected);
  virtual int choose_score_table(int selected);
  virtual int play_menu(int selected);
  virtual void open_display(int full, int res, bool reopen);
  virtual void setup_world(tworld& world, int difficulty);
  virtual void show_splash();
  // Loads the sounds that have come since the start (later_media.cpp); the
  // first call says the first menu is on the screen.
  void take_arrived_media();
  [[noreturn]] virtual void run();
  virtual void save_scores();
  virtual void load_scores();

 private:
  // The sounds whose files had not come when the splash loaded the others.
  std::vector<std::pair<sound_ref*, std::string>> sounds_to_come;
  void load_sound_when_here(sound_ref& slot, const std::string& file);
  // False when the player went back to the menu instead of waiting.
  bool wait_for_tutorial_movie();
  void play_sequence();
  void scores_sequence();
  void play_tutorial();
  void play_start_sound();
};
