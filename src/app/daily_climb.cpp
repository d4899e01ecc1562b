// DAILY CLIMB, on the main menu while ONLINE is on: the card of the day
// (daily_card) before every try, then the board hands out the day's seed
// with a try (POST /v1/daily/start), and the player climbs it on EASY's
// rules as often as they like; each try that ends with a name goes to the
// outbox as a run of the daily climb naming its try (the board times the
// try from its start), and after it the day's world top ten show with the
// player's own runs marked. Without the board it says so and goes back. The
// board's answers are waited for frame by frame. The targets in the bottom
// corners do what Enter and Esc do, for a click or a tap.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "app/app.h"
#include "app/board_call.h"
#include "app/board_requests.h"
#include "app/colours.h"
#include "app/corner_targets.h"
#include "app/daily_card.h"
#include "app/daily_ghost.h"
#include "app/menu_frame.h"
#include "app/menu_keys.h"
#include "app/menu_text.h"
#include "app/world_table.h"
#include "game/ghost.h"
#include "game/replay_file.h"
#include "game/world.h"
#include "platform/platform.h"
#include "platform/pointer_press.h"
#include "platform/quit.h"
#include "platform/text.h"
#include "world/difficulty.h"

namespace {
constexpr double title_y = 30;
constexpr double message_y = 350;
constexpr double lines_top = 130;
constexpr double line_gap = 45;
constexpr double line_margin = 200;
constexpr double line_scale = 0.25;
constexpr double place_y = 610;
constexpr double outbox_y = 648;
constexpr double keys_y = 680;
constexpr double note_scale = 0.15;
constexpr double message_scale = 0.25;
constexpr int lines_shown = 10;
// Frames to wait for the outbox to deliver a try before the table is asked
// for anyway (ten seconds).
constexpr int delivery_wait_frames = 10 * 60;
// A message shows at most this long, then goes back.
constexpr int message_frames = 4 * 60;
const char* const daily_title = "DAILY CLIMB";

// The day's seed and the try's token from the board's answer, or nothing.
struct tdaily_day {
  int32_t seed = 0;
  std::string day;
  std::string try_token;  // empty from a board that times no tries
};
std::optional<tdaily_day> daily_of(const tnet_answer& a) {
  if (!net_success(a)) return std::nullopt;
  const auto j = nlohmann::json::parse(a.body, nullptr, false);
  if (!j.is_object() || !j.contains("seed") || !j["seed"].is_number_integer() || !j.contains("day") ||
      !j["day"].is_string())
    return std::nullopt;
  const int64_t seed = j["seed"].get<int64_t>();
  // Park-Miller states are 1 .. 2^31 - 2.
  if (seed < 1 || seed > 2147483646) return std::nullopt;
  std::string token;
  if (j.contains("try") && j["try"].is_string()) token = j["try"].get<std::string>();
  return tdaily_day{static_cast<int32_t>(seed), j["day"].get<std::string>().substr(0, 10), token};
}

// A screen of one line under the title until the answer comes; nothing when
// the player leaves with Esc (the request is dropped).
std::optional<tnet_answer> wait_for_answer(tapp& app, tboard_call& call, const std::string& line) {
  platform& p = plat();
  p.flush_keys();
  tcorner_targets corners;
  for (;;) {
    if (std::optional<tnet_answer> a = call.take_answer()) return a;
    draw_waiting_screen(app, daily_title, line, "");
    corners.draw(app, "BACK");
    p.present_paced();
    poll_quit();
    const bool tapped = corners.read(app) == tcorner::escape;
    if (take_menu_acts(tline_kind::choice).leave || tapped) {
      call.drop();
      return std::nullopt;
    }
  }
}

void show_daily_message(tapp& app, const std::string& text) {
  platform& p = plat();
  p.flush_keys();
  tpointer_press pointer;  // a click or a tap anywhere goes back at once
  for (int frame = 0; frame < message_frames; ++frame) {
    drift_colors(app.menu_color, app.menu_color_step);
    p.clear_screen();
    const double unit = layout_unit(app);
    set_row_colour(app, title_row);
    draw_centred(app, daily_title, title_y * unit, menu_title_scale);
    draw_centred_fitted(app, text, message_y * unit, message_scale);
    p.present_paced();
    poll_quit();
    const tmenu_acts acts = take_menu_acts(tline_kind::choice);
    pointer.read();
    if (acts.choose || acts.leave || pointer.pressed()) break;
  }
  p.flush_keys();
}
}  // namespace

namespace {

// The best height of the day's table; none while it has no runs.
std::optional<int64_t> day_best(const std::optional<tworld_table>& table) {
  if (!table || table->lines.empty()) return std::nullopt;
  int64_t best = 0;
  for (const tworld_line& l : table->lines) best = std::max<int64_t>(best, l.height);
  return best;
}

std::string another_day_line(const std::string& raced_day, const std::string& today) {
  return "THAT RUN IS OF " + (raced_day.empty() ? std::string("ANOTHER DAY") : raced_day) + ": ONLY TODAY'S CLIMB (" +
         today + ") IS OPEN";
}

// Tries of the day's climb until the player leaves its results, each
// started on the board; the ghost of every try is the raced run (of the day
// raced_day) when there is one, else as OPTIONS chose. A raced run of a day
// that is not the board's today says so instead.
void climb_daily(tapp& app, const treplay* raced, const std::string& raced_day) {
  platform& p = plat();
  tonline& o = *app.online;
  // The day's table as last fetched: the ghost of the day's best comes from it.
  std::optional<tworld_table> table;
  for (;;) {
    // The card of the day first: the try is timed from its start, so it is
    // started only once the player has read the card and chosen to climb.
    std::string trouble;
    const std::optional<tdaily_card> card = fetch_daily_card(app, trouble);
    if (!card) {
      if (!trouble.empty()) show_daily_message(app, trouble);
      return;
    }
    if (raced && raced_day != card->day) {
      std::fprintf(stderr, "zimbozar: the raced run is of %s, today is %s\n", raced_day.c_str(), card->day.c_str());
      show_daily_message(app, another_day_line(raced_day, card->day));
      return;
    }
    table = card->table;
    const std::string ghost_line =
        raced ? "GHOST: THE RUN YOU RACE, " + raced->name + " " + to_text(static_cast<int>(raced->height)) + " FT"
              : daily_ghost_line(app, card->day, table);
    if (!show_daily_card(app, *card, ghost_line)) return;
    // Each try is started on the board, which times it from then.
    tboard_call start;
    start.start(o.settings.board, o.board_ids, [&o](const tboard_identity& who, int64_t now_ms) {
      return daily_start(o.settings.board, o.key, who, now_ms);
    });
    const std::optional<tnet_answer> answer = wait_for_answer(app, start, "STARTING YOUR TRY ON THE BOARD...");
    if (!answer) return;
    const std::optional<tdaily_day> day = daily_of(*answer);
    if (!day) {
      show_daily_message(app, net_success(*answer) ? "THE BOARD'S ANSWER MADE NO SENSE" : board_reason(*answer));
      return;
    }
    if (raced && (raced_day != day->day || !ghost_fits(*raced, day->seed))) {
      std::fprintf(stderr, "zimbozar: the raced run is of %s, today is %s\n", raced_day.c_str(), day->day.c_str());
      show_daily_message(app, another_day_line(raced_day, day->day));
      return;
    }
    auto world = std::make_unique<tworld>();
    app.setup_world(*world, difficulty_easy);
    world->assists = {};
    world->daily = true;
    // A try enters the day's table, not EASY's: SHOW HEIGHT's best is the
    // day's best, as the card showed it.
    world->table_best = day_best(table);
    world->replay_recording = std::make_unique<treplay>();
    if (raced) {
      std::fprintf(stderr, "zimbozar: racing a run of %s as the ghost\n", day->day.c_str());
      world->ghost = std::make_unique<tghost>(*raced, app.media);
      if (!world->ghost->start()) world->ghost = nullptr;
    } else {
      world->ghost = find_daily_ghost(app, day->seed, day->day, table);
    }
    p.rng().seed(day->seed);
    const ref<tscore> result = world->play(false);
    // Ordinary games go on from a seed of their own.
    p.rng().seed(fresh_game_seed(p.millisecs(), p.wide_seed_bits()));
    if (result && world->replay_recording) {
      o.keep_run(*world->replay_recording, day->try_token);
      keep_daily_best(day->day, day->seed, *world->replay_recording);
    }
    if (world->quit_after_game) quit_game();
    if (!app.show_daily_results(day->day, &table)) return;
  }
}

}  // namespace

void tapp::play_daily() { climb_daily(*this, nullptr, ""); }

void tapp::race_daily(const treplay& run, const std::string& run_day) {
  if (!online->active()) {
    std::fprintf(stderr, "zimbozar: ONLINE is off: no race\n");
    show_daily_message(*this, "TURN ONLINE ON IN OPTIONS TO RACE A DAILY CLIMB");
    return;
  }
  climb_daily(*this, &run, run_day);
}

bool tapp::show_daily_results(const std::string& day, std::optional<tworld_table>* fetched) {
  platform& p = plat();
  tonline& o = *online;
  std::optional<tworld_table> table;
  std::string trouble;
  net_ticket fetching = no_net_ticket;
  int frame = 0;
  tcorner_targets corners;
  o.nudge();
  p.flush_keys();
  for (;;) {
    ++frame;
    // The try is delivered first (the outbox sends between frames), so the
    // table has it; a board that takes too long is asked all the same.
    const bool delivering = o.outbox && o.outbox->waiting() > 0 && o.outbox->tries() == 0;
    if (fetching == no_net_ticket && !table && trouble.empty() && (!delivering || frame > delivery_wait_frames))
      fetching = p.start_request(table_read(o.settings.board, "daily"));
    if (fetching != no_net_ticket) {
      if (const std::optional<tnet_answer> a = p.take_answer(fetching)) {
        fetching = no_net_ticket;
        table = net_success(*a) ? parse_world_table(a->body, "daily") : std::nullopt;
        if (!table) trouble = net_success(*a) ? "THE BOARD'S ANSWER MADE NO SENSE" : board_reason(*a);
      }
    }

    drift_colors(menu_color, menu_color_step);
    p.clear_screen();
    const double unit = layout_unit(*this);
    set_row_colour(*this, title_row);
    draw_centred_fitted(*this, std::string(daily_title) + " " + day, title_y * unit, menu_title_scale);
    std::string place_line;
    if (table) {
      const double s = line_scale * unit;
      const int n = std::min<int>(lines_shown, static_cast<int>(table->lines.size()));
      for (const tworld_line& l : table->lines)
        if (o.own_runs.count(l.run_id) > 0 && place_line.empty()) place_line = "YOUR PLACE: " + to_text(l.place);
      for (int i = 0; i < n; ++i) {
        const tworld_line& l = table->lines[static_cast<size_t>(i)];
        const bool own = o.own_runs.count(l.run_id) > 0;
        set_row_colour(*this, own ? title_row : body_row);
        p.set_scale(s, s);
        const double y = (lines_top + line_gap * i) * unit;
        p.draw_text(to_text(l.place) + ": " + l.name + (own ? " (YOU)" : ""), line_margin * unit, y);
        const std::string feet = to_text(l.height) + " FT";
        p.draw_text(feet, screen_width - line_margin * unit - p.text_width(feet) * s, y);
      }
      if (place_line.empty())
        place_line = table->lines.empty() ? "NO CLIMBS YET TODAY" : "YOU ARE NOT ON THE TABLE YET";
    } else if (!trouble.empty()) {
      place_line = trouble;
    } else {
      place_line = delivering ? "SENDING YOUR CLIMB..." : "ASKING THE BOARD...";
    }
    set_row_colour(*this, body_row);
    draw_centred_fitted(*this, place_line, place_y * unit, message_scale);
    if (const std::string line = o.outbox_line(); !line.empty())
      draw_centred_fitted(*this, line, outbox_y * unit, note_scale);
    set_grey(*this);
    draw_centred(*this, "ENTER: CLIMB AGAIN    ESC: BACK", keys_y * unit, note_scale);
    corners.draw(*this, "BACK", "CLIMB AGAIN");
    p.present_paced();
    poll_quit();
    tmenu_acts acts = take_menu_acts(tline_kind::choice);
    const tcorner tapped = corners.read(*this);
    acts.choose = acts.choose || tapped == tcorner::enter;
    acts.leave = acts.leave || tapped == tcorner::escape;
    if (acts.choose || acts.leave) {
      if (fetching != no_net_ticket) p.drop_request(fetching);
      if (fetched && table) *fetched = table;
      p.flush_keys();
      return acts.choose && !acts.leave;
    }
  }
}
