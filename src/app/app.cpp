// The application object: construction, the start-up order and the main loop.
#include "app/app.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "app/assist_file.h"
#include "app/controls_file.h"
#include "app/menu_frame.h"
#include "app/readable_file.h"
#include "app/score_replays.h"
#include "app/scores.h"
#include "game/replay_file.h"
#include "game/world.h"
#include "platform/platform.h"
#include "platform/quit.h"
#include "platform/volume.h"

namespace {
// Main menu items.
constexpr int item_play = 1;
constexpr int item_tutorial = 2;
constexpr int item_controls = 3;
constexpr int item_options = 4;
constexpr int item_credits = 5;
constexpr int item_scores = 6;
constexpr int item_quit = 7;

// Play menu items are 1 PRACTICE, 2 EASY, 3 MEDIUM, 4 HARD; item k plays
// difficulty k - 1 and the scored ones go to table k - 2.
constexpr int item_easy = 2;
constexpr int tutorial_difficulty = 1;
constexpr int first_score_item = 1;  // EASY in the score chooser

}  // namespace

tapp::tapp() : menu_color(color_rows, {0.0f, 0.0f, 0.0f}), menu_color_step(color_rows, {0.0f, 0.0f, 0.0f}) {}

void tapp::run() {
  platform& p = plat();
  p.set_title("Zimbozar");
  p.rng().seed(fresh_game_seed(p.millisecs(), p.wide_seed_bits()));
  default_settings();
  load_settings();
  assists = read_assists(plat().folders().user_file(assist_file_path));
  readable = read_readable(plat().folders().user_file(readable_file_path));
  p.set_key_bindings(read_controls(p.folders().user_file(controls_file_path)));
  online->load();
  p.between_frames = [weak = std::weak_ptr<tonline>(online)] {
    if (const auto o = weak.lock()) o->between_frames();
  };
  open_display(fullscreen, resolution, false);
  show_splash();
  for (auto& table : score_tables) {
    table = tlist<tscore>{};
    fill_default_scores(table);
  }
  load_scores();
  play_start_sound();
  follow_start_link(p.start_link());

  int choice = item_play;
  for (;;) {
    choice = main_menu(choice);
    switch (choice) {
      case item_play: play_sequence(); break;
      case item_tutorial: play_tutorial(); break;
      case item_controls: show_controls(); break;
      case item_options: show_options(); break;
      case item_credits: show_credits(); break;
      case item_scores: scores_sequence(); break;
      case main_item_daily: play_daily(); break;
      case item_quit: quit_game();
      default: break;
    }
  }
}

// The monkey's call, once; the channel is not kept.
void tapp::play_start_sound() {
  if (sound_volume <= 0) return;
  play_sound(media.snd_monkey, std::min(1.0, volume_of_tenths(sound_volume)));
}

void tapp::play_sequence() {
  // EASY is highlighted each time PLAY is chosen; after a game the menu comes
  // back on the difficulty just played.
  int level = item_easy;
  for (;;) {
    level = play_menu(level);
    if (level >= 1) {
      // The world holds the large movie arrays, so it lives on the heap.
      auto world = std::make_unique<tworld>();
      setup_world(*world, level - 1);
      // A game that can enter a score table is kept as a replay.
      const int table = level - 2;
      if (table >= 0 && table < score_table_count && !assists.any())
        world->replay_recording = std::make_unique<treplay>();
      // T held while the difficulty is confirmed records the game as the
      // tutorial movie.
      const bool record = plat().key_down(tkey::t);
      if (const char* log = std::getenv("ZIMBOZAR_STEP_LOG")) world->step_log.open(log, std::ios::app);
      ref<tscore> result = world->play(record);
      if (result && table >= 0 && table < score_table_count) {
        const int place = insert_score(result->name, static_cast<int32_t>(result->score), score_tables[table]);
        // scores.txt first: a crash before the replay is written leaves an
        // entry without one, never a replay without its entry.
        save_scores();
        if (place >= 0 && world->replay_recording) {
          keep_entry_replay(*world->replay_recording);
          online->keep_run(*world->replay_recording);
        }
        tidy_entry_replays(score_tables);
      }
      if (world->quit_after_game) quit_game();
    }
    if (level < 0) return;
  }
}

void tapp::scores_sequence() {
  int table = first_score_item;
  for (;;) {
    table = choose_score_table(table);
    if (table > score_table_count)
      show_world();
    else if (table > 0)
      show_scores(table - 1);
    if (table < 0) return;
  }
}

void tapp::play_tutorial() {
  if (!wait_for_tutorial_movie()) return;
  auto world = std::make_unique<tworld>();
  setup_world(*world, tutorial_difficulty);
  world->play_tutorial();
  if (world->quit_after_game) quit_game();
}
