#include "game/corner_note.h"

#include "game/world.h"
#include "platform/platform.h"

namespace {

// Laid out on a screen 1024 wide and scaled by the width; the banana bar,
// in the middle, ends at 724.
constexpr double layout_width = 1024;
constexpr double note_margin = 14, note_top = 12;
constexpr double note_scale = 0.2;
constexpr double note_alpha = 0.8;
constexpr int note_grey = 210;
constexpr double note_row_gap = 32;  // from a row's top to the next one's

}  // namespace

void draw_corner_note(const tworld& w, const std::string& text, tcorner corner, int row) {
  platform& p = plat();
  const double unit = w.screen_width / layout_width;
  const double scale = note_scale * unit;
  p.set_alpha(note_alpha);
  p.set_colour(note_grey, note_grey, note_grey);
  p.set_scale(scale, scale);
  const double x =
      corner == tcorner::left ? note_margin * unit : w.screen_width - note_margin * unit - p.text_width(text) * scale;
  p.draw_text(text, x, (note_top + row * note_row_gap) * unit);
  p.set_scale(1, 1);
  p.set_alpha(1);
  p.set_colour(255, 255, 255);
}
