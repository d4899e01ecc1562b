/*
 * Finds the menu line under the pointer and adds a click's act to those of the keys. Each frame
 * read() comes first, since the other methods all answer from the press it read; highlight() then
 * settles the line, whose kind add_acts() needs.
 */
#include "app/menu_pointer.h"

#include <utility>

tline_act pointer_line_act(tline_kind kind, bool right_half) {
  switch (kind) {
    case tline_kind::choice: return tline_act::choose;
    case tline_kind::screen: return tline_act::open;
    case tline_kind::setting: return right_half ? tline_act::more : tline_act::less;
    case tline_kind::toggle: return tline_act::change;
  }
  return tline_act::none;
}

tmenu_pointer::tmenu_pointer(std::vector<double> lines, double line_height)
    : lines_(std::move(lines)), line_height_(line_height) {}

void tmenu_pointer::read() { press_.read(); }

int tmenu_pointer::over() const {
  const int count = static_cast<int>(lines_.size());
  const double y = press_.y();
  for (int i = 0; i < count; ++i) {
    const double middle = lines_[i] + line_height_ / 2;
    // Half way to the neighbours; the first and last reach as far out.
    const double up = i > 0 ? (middle - (lines_[i - 1] + line_height_ / 2)) / 2
                            : (count > 1 ? (lines_[1] - lines_[0]) / 2 : line_height_);
    const double down = i + 1 < count ? (lines_[i + 1] + line_height_ / 2 - middle) / 2 : up;
    if (y >= middle - up && y < middle + down) return i + 1;
  }
  return 0;
}

int tmenu_pointer::highlight(int selected) const {
  // A pointer at rest yields 0 twice, which leaves the keys' selection standing.
  if (const int line = clicked_line()) return line;
  if (const int line = moved_to()) return line;
  return selected;
}

void tmenu_pointer::add_acts(tmenu_acts& acts, tline_kind kind, int screen_width) const {
  // A click off the lines adds nothing here; the screen learns of it from clicked_elsewhere().
  if (clicked_line() == 0) return;
  switch (pointer_line_act(kind, right_half(screen_width))) {
    case tline_act::choose: acts.choose = true; break;
    case tline_act::open: acts.open = true; break;
    case tline_act::less: acts.change -= 1; break;
    case tline_act::more: acts.change += 1; break;
    case tline_act::change: acts.cycles += 1; break;
    default: break;
  }
}
