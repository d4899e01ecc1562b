/*
 * Asks the board for today's date and table, then shows them as a card on which the player starts
 * a try or goes back. fetch_daily_card runs its own frame loop until both answers are in, and its
 * card goes to show_daily_card, which has daily_card_lines word it and runs a second loop. Both
 * need app.online set, since the board's address, its clock and the player's own runs come from
 * there.
 */
#include "app/daily_card.h"

#include <nlohmann/json.hpp>

#include "app/app.h"
#include "app/board_requests.h"
#include "app/colours.h"
#include "app/corner_targets.h"
#include "app/menu_frame.h"
#include "app/menu_keys.h"
#include "app/menu_text.h"
#include "platform/platform.h"
#include "platform/pointer_press.h"
#include "platform/quit.h"
#include "platform/text.h"

namespace {
constexpr double title_y = 30;  // layout units
constexpr double rules_top = 170;
constexpr double rules_gap = 45;
constexpr double rules_scale = 0.2;
constexpr double best_y = 370;
constexpr double ghost_y = 430;
constexpr double standing_scale = 0.25;
constexpr double keys_y = 680;
constexpr double keys_scale = 0.15;
constexpr int64_t ms_per_minute = 60000;
constexpr int64_t ms_per_day = 24 * 60 * ms_per_minute;
const char* const daily_title = "DAILY CLIMB";

// "5 H 12 MIN FROM NOW", "12 MIN FROM NOW", "IN UNDER A MINUTE".
std::string time_left_text(int64_t ms) {
  // Minutes are rounded down: 59999 ms is under a minute, 18720000 ms is 312 minutes, so 5 H 12
  // MIN, and a whole day reads 24 H 0 MIN.
  const int64_t minutes = ms / ms_per_minute;
  if (minutes < 1) return "IN UNDER A MINUTE";
  const std::string min = to_text(minutes % 60) + " MIN FROM NOW";
  return minutes < 60 ? min : to_text(minutes / 60) + " H " + min;
}

// The board's clock now: the player's calendar corrected by what the board
// said of its own, when it was asked who it is.
int64_t board_now_ms(const tapp& app) {
  const tonline& o = *app.online;
  const auto who = o.board_ids.find(o.settings.board);
  // A board not yet asked for its identity counts as 0 ms ahead, which leaves the player's own
  // clock.
  return plat().utc_ms() + (who == o.board_ids.end() ? 0 : who->second.clock_ahead_ms);
}

// The day in the board's answer to GET /v1/daily, or nothing.
std::optional<std::string> day_of_answer(const std::string& body) {
  // With exceptions off, a body that is not JSON gives a discarded value, which is no object and
  // so ends as nothing. contains has to come before [] because j is const and a missing key may
  // not be looked up.
  const auto j = nlohmann::json::parse(body, nullptr, false);
  if (!j.is_object() || !j.contains("day") || !j["day"].is_string()) return std::nullopt;
  const std::string day = j["day"].get<std::string>();
  if (!day_valid(day)) return std::nullopt;
  return day;
}
}  // namespace

std::optional<tdaily_card> fetch_daily_card(tapp& app, std::string& trouble) {
  platform& p = plat();
  const tonline& o = *app.online;
  // climb_daily shows a message only when trouble has text, so an old one must not survive a leave
  // with Esc.
  trouble.clear();
  net_ticket day_ticket = p.start_request(daily_read(o.settings.board));
  // Both requests are out before the loop starts, so the answers may come in either order and the
  // wait is that of the slower one.
  net_ticket table_ticket = p.start_request(table_read(o.settings.board, "daily"));
  tdaily_card card;
  bool table_done = false;
  p.flush_keys();
  for (;;) {
    if (day_ticket != no_net_ticket) {
      if (const std::optional<tnet_answer> a = p.take_answer(day_ticket)) {
        day_ticket = no_net_ticket;
        const std::optional<std::string> day = net_success(*a) ? day_of_answer(a->body) : std::nullopt;
        if (!day) {
          trouble = net_success(*a) ? "THE BOARD'S ANSWER MADE NO SENSE" : board_reason(*a);
          // Without a day there is no card, so the table's answer would never be taken; the day's
          // own ticket is already used up.
          if (!table_done) p.drop_request(table_ticket);
          return std::nullopt;
        }
        card.day = *day;
        const int64_t now = board_now_ms(app);
        // The remainder of a negative number is negative in C++, so a day is added and the
        // remainder taken again. The result runs from 1 to a whole day: at 23:59:00 it is 60000
        // ms, at midnight exactly 86400000.
        card.closes_in_ms = ms_per_day - (now % ms_per_day + ms_per_day) % ms_per_day;
      }
    }
    if (!table_done) {
      if (const std::optional<tnet_answer> a = p.take_answer(table_ticket)) {
        table_done = true;
        // A failed table does not end the wait or the card: the reason is kept in table_trouble
        // and the player can still climb.
        card.table = net_success(*a) ? parse_world_table(a->body, "daily") : std::nullopt;
        if (!card.table) card.table_trouble = net_success(*a) ? "THE BOARD'S ANSWER MADE NO SENSE" : board_reason(*a);
      }
    }
    if (day_ticket == no_net_ticket && table_done) return card;
    draw_waiting_screen(app, daily_title, "ASKING THE BOARD FOR TODAY'S CLIMB...", "");
    p.present_paced();
    poll_quit();
    if (take_menu_acts(tline_kind::choice).leave) {
      // Only a request still unanswered is dropped; trouble stays empty, which tells the caller
      // that the player chose to leave.
      if (day_ticket != no_net_ticket) p.drop_request(day_ticket);
      if (!table_done) p.drop_request(table_ticket);
      return std::nullopt;
    }
  }
}

// show_daily_card places the last two lines apart from the rules, so the day's best and the ghost
// must stay last, in this order.
std::vector<std::string> daily_card_lines(const tapp& app, const tdaily_card& card, const std::string& ghost_line) {
  std::vector<std::string> lines = {
      "ONE LEVEL FOR EVERYONE TODAY, ON EASY'S RULES, NO ASSIST",
      "CLIMB AS OFTEN AS YOU LIKE: YOUR BEST TRY COUNTS",
      "OPEN UNTIL 00:00 UTC, " + time_left_text(card.closes_in_ms),
  };
  // The day and the table are separate answers, so around midnight they can be of different days;
  // a table of another day then counts as no climbs yet.
  if (!card.table) {
    lines.push_back("THE DAY'S BEST: " + card.table_trouble);
  } else if (card.table->lines.empty() || card.table->day != card.day) {
    lines.push_back("NO CLIMBS YET TODAY");
  } else {
    // Takes the first line as the best, so it relies on the table's order.
    const tworld_line& best = card.table->lines.front();
    const bool own = app.online->own_runs.count(best.run_id) > 0;
    lines.push_back("THE DAY'S BEST: " + best.name + " " + to_text(best.height) + " FT" + (own ? " (YOU)" : ""));
  }
  lines.push_back(ghost_line);
  return lines;
}

bool show_daily_card(tapp& app, const tdaily_card& card, const std::string& ghost_line) {
  platform& p = plat();
  // Worded once before the loop, so the time left is that of the fetch for as long as the card is
  // up.
  const std::vector<std::string> lines = daily_card_lines(app, card, ghost_line);
  tpointer_press pointer;
  tcorner_targets corners;  // BACK for a finger, which has no Esc
  p.flush_keys();
  for (;;) {
    drift_colors(app.menu_color, app.menu_color_step);
    p.clear_screen();
    const double unit = layout_unit(app);
    set_row_colour(app, title_row);
    draw_centred_fitted(app, std::string(daily_title) + " " + card.day, title_y * unit, menu_title_scale);
    set_row_colour(app, body_row);
    // Written as i + 2 because size() - 2 would wrap round for a shorter list. Five lines give
    // three rules, at 170, 215 and 260 units.
    for (size_t i = 0; i + 2 < lines.size(); ++i)
      draw_centred_fitted(app, lines[i], (rules_top + rules_gap * static_cast<double>(i)) * unit, rules_scale);
    set_row_colour(app, title_row);
    draw_centred_fitted(app, lines[lines.size() - 2], best_y * unit, standing_scale);
    set_row_colour(app, body_row);
    draw_centred_fitted(app, lines.back(), ghost_y * unit, standing_scale);
    set_grey(app);
    draw_centred(app, "ENTER OR CLICK: CLIMB    ESC: BACK", keys_y * unit, keys_scale);
    corners.draw(app, "BACK", "CLIMB");
    p.present_paced();
    poll_quit();
    pointer.read();
    tmenu_acts acts = take_menu_acts(tline_kind::choice);
    // A click on BACK is also a press of the pointer, which alone would start the try; leave is
    // set here and wins in the return below. The CLIMB corner needs no test, as a press elsewhere
    // climbs anyway.
    acts.leave = acts.leave || corners.read(app) == tcorner::escape;
    if (acts.leave || acts.choose || pointer.pressed()) {
      // Keys still queued would otherwise reach the next screen.
      p.flush_keys();
      return !acts.leave;
    }
  }
}
