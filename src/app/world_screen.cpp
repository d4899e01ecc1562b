// The WORLD pages of SCORES: the board's EASY, MEDIUM, HARD and today's
// DAILY tables, Left and Right from one to the next. Each page shows the
// copy kept from the last visit (with the time it was fetched) while the
// board is asked again; the player's own runs are marked, and a table the
// board has no runs on yet says so. Up and Down choose a run, Enter
// downloads its replay and shows it as a local one is shown (with none
// chosen, Enter chooses the first, and watches it when it is the only one);
// the chosen run's link in the board's page stands below the table, and C
// copies it to the clipboard for the player to share. By the pointer: a
// click or a tap on a run chooses it, on the chosen run watches it, on the
// link copies it; the targets in the bottom corners turn to the next table
// and go back.
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/board_address.h"
#include "app/board_requests.h"
#include "app/colours.h"
#include "app/corner_targets.h"
#include "app/menu_frame.h"
#include "app/menu_keys.h"
#include "app/menu_pointer.h"
#include "app/menu_text.h"
#include "app/table_enter.h"
#include "app/world_table.h"
#include "game/replay_file.h"
#include "platform/platform.h"
#include "platform/quit.h"
#include "platform/text.h"

namespace {
constexpr double title_y = 30;
constexpr double lines_top = 130;
constexpr double line_gap = 45;
constexpr double line_margin = 200;
constexpr double line_scale = 0.25;
constexpr double empty_y = 320;  // NO RUNS YET, in the middle of the table's room
constexpr double link_y = 590;
constexpr double status_y = 640;
constexpr double outbox_y = 670;
constexpr double keys_y = 700;
constexpr double note_scale = 0.15;
constexpr int lines_shown = 10;
const char* const page_titles[world_table_count] = {"WORLD EASY", "WORLD MEDIUM", "WORLD HARD", "WORLD DAILY"};
const char* const own_mark = " (YOU)";
// A table the board answered with, or kept, that has no run on it: not the
// same as a board that is away or still being asked (the status line says
// those).
const char* const no_runs_line = "NO RUNS YET";

// One page: the table shown and what is under way for it.
struct tworld_page {
  std::optional<tworld_table> table;
  bool fresh = false;  // fetched in this visit
  net_ticket fetching = no_net_ticket;
  std::string trouble;  // why the board gave no table
};

// The order of the tests matters: a request under way comes before an old trouble, so asking again
// hides the last failure. The final line serves a failed request with a kept copy on show, such as
// "THE BOARD'S ANSWER MADE NO SENSE: COPY OF 2026-12-14 10:42 UTC".
std::string status_of(const tworld_page& page) {
  if (page.fetching != no_net_ticket && !page.table) return "ASKING THE BOARD...";
  if (!page.table) return page.trouble.empty() ? "NO TABLE YET" : page.trouble;
  const std::string when = utc_minute_text(page.table->fetched_ms);
  if (page.fresh) return "FETCHED " + when;
  if (page.fetching != no_net_ticket) return "COPY OF " + when + ", ASKING THE BOARD...";
  return page.trouble + ": COPY OF " + when;
}
}  // namespace

void tapp::show_world() {
  platform& p = plat();
  tonline& o = *online;
  const std::string folder = p.folders().user_file(world_folder_name);
  tworld_page pages[world_table_count];
  int page = 0;
  int chosen = -1;
  net_ticket downloading = no_net_ticket;
  int64_t downloading_id = 0;
  std::string download_trouble;
  std::string copied;  // the link last put on the clipboard
  auto ask = [&](int k) {
    tworld_page& pg = pages[k];
    if (!pg.table) pg.table = kept_world_table(folder, world_tables[k]);
    if (pg.fetching == no_net_ticket && !pg.fresh)
      pg.fetching = p.start_request(table_read(o.settings.board, world_tables[k]));
  };
  ask(page);
  std::vector<double> tops;
  for (int i = 0; i < lines_shown; ++i) tops.push_back((lines_top + line_gap * i) * layout_unit(*this));
  tmenu_pointer pointer(tops, p.text_height("0") * line_scale * layout_unit(*this));
  tcorner_targets corners;
  tpointer_press link_press;  // a click or a tap on the link copies it
  o.nudge();
  p.flush_keys();
  for (;;) {
    // Answers that came since the last frame.
    for (int k = 0; k < world_table_count; ++k) {
      tworld_page& pg = pages[k];
      if (pg.fetching == no_net_ticket) continue;
      const std::optional<tnet_answer> a = p.take_answer(pg.fetching);
      if (!a) continue;
      pg.fetching = no_net_ticket;
      std::optional<tworld_table> t = net_success(*a) ? parse_world_table(a->body, world_tables[k]) : std::nullopt;
      if (t) {
        t->fetched_ms = p.utc_ms();
        keep_world_table(folder, world_tables[k], a->body, t->fetched_ms);
        pg.table = std::move(t);
        pg.fresh = true;
      } else {
        pg.trouble = net_success(*a) ? "THE BOARD'S ANSWER MADE NO SENSE" : board_reason(*a);
      }
    }
    if (downloading != no_net_ticket) {
      if (const std::optional<tnet_answer> a = p.take_answer(downloading)) {
        downloading = no_net_ticket;
        treplay r;
        if (!net_success(*a)) {
          download_trouble = board_reason(*a);
        } else if (decode_replay(a->body, r) != treplay_error::none) {
          download_trouble = "THE REPLAY FROM THE BOARD IS DAMAGED";
        } else {
          const std::string path =
              (std::filesystem::path(folder) / ("run-" + std::to_string(downloading_id) + ".zbr")).string();
          if (write_replay_file(path, r)) {
            watch_replay(path);
            // Watched, it goes: downloads do not pile up in the folder.
            std::error_code ec;
            std::filesystem::remove(path, ec);
            p.flush_keys();
          } else {
            download_trouble = "THE REPLAY COULD NOT BE KEPT";
          }
        }
      }
    }

    drift_colors(menu_color, menu_color_step);
    p.clear_screen();
    const double unit = layout_unit(*this);
    const tworld_page& pg = pages[page];
    set_row_colour(*this, title_row);
    std::string title = page_titles[page];
    if (pg.table && !pg.table->day.empty()) title += " " + pg.table->day;
    draw_centred_fitted(*this, title, title_y * unit, menu_title_scale);
    const double s = line_scale * unit;
    if (pg.table) {
      const int n = std::min<int>(lines_shown, static_cast<int>(pg.table->lines.size()));
      for (int i = 0; i < n; ++i) {
        const tworld_line& l = pg.table->lines[static_cast<size_t>(i)];
        const bool own = o.own_runs.count(l.run_id) > 0;
        set_row_colour(*this, i == chosen ? title_row : body_row);
        if (own && i != chosen) set_row_colour(*this, title_row);
        p.set_scale(s, s);
        const double y = (lines_top + line_gap * i) * unit;
        p.draw_text(to_text(l.place) + ": " + l.name + (own ? own_mark : ""), line_margin * unit, y);
        const std::string feet = to_text(l.height) + " FT";
        p.draw_text(feet, screen_width - line_margin * unit - p.text_width(feet) * s, y);
        if (i == chosen) draw_line_marks(*this, line_margin * unit, screen_width - line_margin * unit, y);
      }
      if (pg.table->lines.empty()) {
        set_row_colour(*this, body_row);
        draw_centred(*this, no_runs_line, empty_y * unit, line_scale);
      }
    }
    const bool run_chosen = pg.table && chosen >= 0 && chosen < static_cast<int>(pg.table->lines.size());
    const std::string link =
        run_chosen ? watch_link(o.settings.board, pg.table->lines[static_cast<size_t>(chosen)].run_id) : "";
    set_row_colour(*this, body_row);
    if (!link.empty()) draw_centred_fitted(*this, link, link_y * unit, note_scale);
    std::string status = status_of(pg);
    if (downloading != no_net_ticket) status = "DOWNLOADING THE REPLAY...";
    if (!download_trouble.empty()) status = download_trouble;
    if (!copied.empty() && copied == link) status = "THE LINK IS COPIED: PASTE IT TO A FRIEND";
    draw_centred_fitted(*this, status, status_y * unit, note_scale);
    if (const std::string line = o.outbox_line(); !line.empty())
      draw_centred_fitted(*this, line, outbox_y * unit, note_scale);
    set_grey(*this);
    draw_centred_fitted(*this,
                        link.empty() ? "LEFT-RIGHT: TABLE    UP-DOWN, ENTER: WATCH A RUN    ESC: BACK"
                                     : "LEFT-RIGHT: TABLE    UP-DOWN, ENTER: WATCH A RUN    C OR " +
                                           p.pointer_press_word() + " THE LINK: COPY IT    ESC: BACK",
                        keys_y * unit, note_scale);
    corners.draw(*this, "BACK", "NEXT TABLE");
    p.present_paced();
    poll_quit();
    pointer.read();
    const tcorner tapped = corners.read(*this);
    link_press.read();
    // The link's line, and as much again above and below it for a finger.
    const double link_height = p.text_height("0") * note_scale * unit;
    const bool link_tapped = !link.empty() && link_press.pressed() &&
                             std::abs(link_press.y() - (link_y * unit + link_height / 2)) <= 1.5 * link_height;

    const std::vector<tkey> pressed = take_menu_presses();
    tmenu_acts acts = menu_acts(tline_kind::choice, pressed);
    // C, as typed, or the link clicked: the chosen run's link goes to the
    // clipboard.
    bool copy = link_tapped;
    for (int c = p.next_char(); c != 0; c = p.next_char()) copy = copy || c == 'c' || c == 'C';
    if (copy && !link.empty()) {
      p.copy_text(link);
      copied = link;
    }
    const int turn = tapped == tcorner::enter ? 1 : menu_acts(tline_kind::setting, pressed).change;
    const int count = pg.table ? std::min<int>(lines_shown, static_cast<int>(pg.table->lines.size())) : 0;
    if (acts.leave || tapped == tcorner::escape) break;
    if (const int line = pointer.clicked_line(); line > 0 && line <= count) {
      if (chosen == line - 1) acts.choose = true;
      chosen = line - 1;
    }
    if (turn != 0) {
      page = ((page + turn) % world_table_count + world_table_count) % world_table_count;
      chosen = -1;
      download_trouble.clear();
      ask(page);
      continue;
    }
    if (acts.move != 0 && count > 0)
      chosen = moved_line(chosen < 0 ? (acts.move > 0 ? 0 : 1) : chosen + 1, count, acts.move) - 1;
    if (acts.choose && downloading == no_net_ticket) {
      const ttable_enter enter = table_enter(chosen < count ? chosen : -1, count > 0 ? 0 : -1, count);
      chosen = enter.chosen;
      if (!enter.watch) continue;
      downloading_id = pg.table->lines[static_cast<size_t>(chosen)].run_id;
      downloading = p.start_request(replay_download(o.settings.board, downloading_id));
      download_trouble.clear();
    }
  }
  for (tworld_page& pg : pages)
    if (pg.fetching != no_net_ticket) p.drop_request(pg.fetching);
  if (downloading != no_net_ticket) p.drop_request(downloading);
  p.flush_keys();
}
