// Handing a new world what it borrows from the application: the settings, the
// difficulty, the best of its score table, the screen size and the loaded
// media. The world never loads media itself; it shares these with the
// application. With ONLINE on, the name the board knows the player by and
// the outbox's line for GAME OVER.
#include <algorithm>
#include <cstdint>

#include "app/app.h"
#include "game/world.h"

void tapp::setup_world(tworld& world, int difficulty) {
  world.music_volume = music_volume;
  world.sound_volume = sound_volume;
  world.difficulty = difficulty;
  world.assists = assists;
  world.readable = readable;
  world.table_best.reset();
  const int table = difficulty - difficulty_easy;
  if (table >= 0 && table < score_table_count) {
    int64_t best = 0;
    for (const auto& entry : score_tables[table]) best = std::max(best, entry->score);
    world.table_best = best;
  }
  world.screen_width = screen_width;
  world.screen_height = screen_height;
  take_arrived_media();  // what came while the menus showed plays in this game
  world.media = media;
  // Online, GAME OVER starts the name as the board knows the player and says
  // what becomes of the run.
  world.online = online->active();
  if (world.online) {
    online->nudge();
    world.online_name = online->board_name();
    world.online_note = [weak = std::weak_ptr<tonline>(online)] {
      const auto o = weak.lock();
      return o ? o->outbox_line() : std::string();
    };
  }
}
