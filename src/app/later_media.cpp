// Media that come after the start (the web page fetches what its first menu
// does not need once that menu is shown): the sounds are loaded as they come,
// in the menus and before each game, and the tutorial waits for its movie
// with a note on the screen. Where the media lie on disk everything is there
// from the start and none of this waits.
#include <string>

#include "app/app.h"
#include "app/colours.h"
#include "app/menu_text.h"
#include "game/world.h"
#include "platform/platform.h"
#include "platform/quit.h"

namespace {
constexpr double wait_title_y = 30;   // layout units
constexpr double wait_note_y = 330;   // layout units
constexpr double wait_leave_y = 600;  // layout units
}  // namespace

void tapp::load_sound_when_here(sound_ref& slot, const std::string& file) {
  if (plat().media_percent(file) >= 100)
    slot = plat().load_sound(file);
  else
    sounds_to_come.push_back({&slot, file});
}

void tapp::take_arrived_media() {
  platform& p = plat();
  p.fetch_later_media();
  for (auto it = sounds_to_come.begin(); it != sounds_to_come.end();) {
    if (p.media_percent(it->second) >= 100) {
      *it->first = p.load_sound(it->second);
      it = sounds_to_come.erase(it);
    } else {
      ++it;
    }
  }
}

bool tapp::wait_for_tutorial_movie() {
  platform& p = plat();
  const std::string movie = tutorial_movie_path();
  if (p.media_percent(movie) >= 100) return true;
  p.fetch_later_media();
  p.flush_keys();
  for (;;) {
    int percent = p.media_percent(movie);
    if (percent >= 100) return true;
    // Enter asks for a movie that did not come once more.
    if (percent < 0 && (p.key_hits(tkey::enter) > 0 || p.key_hits(tkey::space) > 0)) {
      p.fetch_later_media();
      percent = p.media_percent(movie);
    }
    p.clear_screen();
    drift_colors(menu_color, menu_color_step);
    const double unit = layout_unit(*this);
    set_row_colour(*this, title_row);
    draw_centred(*this, "TUTORIAL", wait_title_y * unit, 0.7);
    set_row_colour(*this, body_row);
    draw_centred(*this,
                 percent >= 0 ? "THE TUTORIAL IS ON ITS WAY: " + std::to_string(percent) + " %"
                              : std::string("THE TUTORIAL DID NOT COME: NO NETWORK?"),
                 wait_note_y * unit, 0.3);
    set_grey(*this);
    draw_centred(*this, percent >= 0 ? "ESC: BACK TO THE MENU" : "ENTER: TRY AGAIN    ESC: BACK TO THE MENU",
                 wait_leave_y * unit, 0.25);
    p.set_scale(1, 1);
    p.present_paced();
    poll_quit();
    if (p.key_hits(tkey::escape) > 0) return false;
  }
}
