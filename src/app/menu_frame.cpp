#include "app/menu_frame.h"

#include "app/app.h"
#include "app/colours.h"
#include "app/menu_keys.h"
#include "app/menu_pointer.h"
#include "app/menu_text.h"
#include "platform/platform.h"
#include "platform/quit.h"

namespace {
constexpr double title_y = 30;  // layout units
// The outbox's line, where a menu shows it.
constexpr double outbox_y = 620;  // layout units
constexpr double outbox_scale = 0.15;

}  // namespace

int run_menu_frame(tapp& app, const tmenu& menu, int selected) {
  platform& p = plat();
  const int count = static_cast<int>(menu.items.size());
  if (count == 0) return menu_escaped;
  selected = selected < 1 ? 1 : (selected > count ? count : selected);

  // Keys pressed on the previous screen must not act here.
  p.flush_keys();
  // A run waiting for a board that was away goes now.
  app.online->nudge();
  const double item_scale = menu_item_scale * layout_unit(app);
  std::vector<double> tops;
  for (const tmenu_item& item : menu.items) tops.push_back(item.y);
  tmenu_pointer pointer(tops, p.text_height(menu.items[0].text) * item_scale);
  int clicked = 0;  // the item clicked, or menu_escaped, once the click came
  for (;;) {
    p.clear_screen();
    drift_colors(app.menu_color, app.menu_color_step);

    set_row_colour(app, title_row);
    draw_centred(app, menu.title, title_y * layout_unit(app), menu_title_scale);
    for (int i = 0; i < count; ++i)
      draw_menu_line(app, menu.items[i].text, menu.items[i].y, menu_item_scale, i + 1 == selected);
    if (const std::string line = menu.shows_outbox ? app.online->outbox_line() : ""; !line.empty()) {
      set_grey(app);  // a note, not a line to choose
      draw_centred_fitted(app, line, outbox_y * layout_unit(app), outbox_scale);
    }
    draw_menu_hint(app, menu.esc_quits ? menu_hint_main : menu_hint);
    p.set_scale(1, 1);

    // Each press moves a line, two quick ones in one frame too; an Up and a
    // Down cancel out.
    selected = moved_line(selected, count, p.key_hits(tkey::down) - p.key_hits(tkey::up));

    p.present_paced();
    poll_quit();
    app.take_arrived_media();

    // A click on an item chooses it; on a sub-menu, a click beside the items
    // goes back, as Esc does.
    // The choice waits for the button to be let go: the screen it opens (a
    // game, whose click lets go of the rope) must not see its release.
    pointer.read();
    if (clicked != 0) {
      if (!p.pointer_button_down()) return clicked;
      continue;
    }
    selected = pointer.highlight(selected);
    if (pointer.clicked_line()) clicked = selected;
    if (pointer.clicked_elsewhere() && !menu.esc_quits) clicked = menu_escaped;
    if (clicked != 0) continue;

    const bool escaped = p.key_hits(tkey::escape) > 0;
    if (escaped && menu.esc_quits) quit_game();
    if (p.key_hits(tkey::enter) > 0 || p.key_hits(tkey::space) > 0) return escaped ? menu_escaped : selected;
    if (escaped) return menu_escaped;
  }
}
