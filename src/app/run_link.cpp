// A link to a run of the world board, followed at start-up (the page's
// #watch=ID and #race=ID): the run's facts (GET /v1/runs/ID) and its replay
// (GET /v1/runs/ID/replay) are fetched frame by frame under a line saying
// so, then the replay is watched to its end, or raced as the ghost of a
// try of its day's climb; the main menu follows. A run that is not there, a
// board that answers nonsense or not at all, a damaged replay: a message
// says which, and the menu comes as usual. Reading a run carries nothing
// of the player, so a watch needs a board but not ONLINE on.
#include <cctype>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "app/app.h"
#include "app/board_requests.h"
#include "app/colours.h"
#include "app/menu_frame.h"
#include "app/menu_keys.h"
#include "app/menu_text.h"
#include "game/replay_file.h"
#include "platform/platform.h"
#include "platform/quit.h"

namespace {
// The run's facts are a line of JSON.
constexpr size_t run_answer_limit = 4u << 10;
// The facts come at once from a board that is there, ms; the replay, larger,
// has the time-out of any replay's download.
constexpr int facts_timeout_ms = 10000;
constexpr size_t name_limit = 40;

// What the board says of a run.
struct trun_facts {
  std::string name, table, day;
  int64_t height = 0;
};

std::optional<trun_facts> facts_of(const std::string& body) {
  const auto j = nlohmann::json::parse(body, nullptr, false);
  if (!j.is_object() || !j.contains("name") || !j["name"].is_string() || !j.contains("height") ||
      !j["height"].is_number_integer() || !j.contains("table") || !j["table"].is_string())
    return std::nullopt;
  trun_facts f;
  for (unsigned char c : j["name"].get<std::string>())
    if (f.name.size() < name_limit) f.name += (c >= 0x20 && c < 0x7f) ? static_cast<char>(std::toupper(c)) : '?';
  f.height = j["height"].get<int64_t>();
  f.table = j["table"].get<std::string>();
  if (j.contains("day") && j["day"].is_string()) f.day = j["day"].get<std::string>().substr(0, 10);
  return f;
}

struct tfetched {
  std::optional<tnet_answer> facts, replay;
  bool left = false;  // the player left with Esc
};

// Both answers, or the player's Esc; the screen says what is fetched.
tfetched fetch_run(tapp& app, const std::string& board, int64_t id, const std::string& line) {
  platform& p = plat();
  tnet_request facts = replay_download(board, id);
  facts.url = facts.url.substr(0, facts.url.size() - std::string("/replay").size());
  facts.answer_limit = run_answer_limit;
  facts.timeout_ms = facts_timeout_ms;
  const net_ticket facts_ticket = p.start_request(facts);
  const net_ticket replay_ticket = p.start_request(replay_download(board, id));
  tfetched got;
  p.flush_keys();
  // Either answer failing is enough to say so: the other is not waited for.
  const auto failed = [](const std::optional<tnet_answer>& a) { return a && !net_success(*a); };
  while ((!got.facts || !got.replay) && !failed(got.facts) && !failed(got.replay)) {
    if (!got.facts) got.facts = p.take_answer(facts_ticket);
    if (!got.replay) got.replay = p.take_answer(replay_ticket);
    draw_waiting_screen(app, "WORLD BOARD", line, "ESC: TO THE MENU");
    p.present_paced();
    poll_quit();
    if (take_menu_acts(tline_kind::choice).leave) {
      if (!got.facts) p.drop_request(facts_ticket);
      if (!got.replay) p.drop_request(replay_ticket);
      got.left = true;
      break;
    }
  }
  if (!got.left) {
    if (!got.facts) p.drop_request(facts_ticket);
    if (!got.replay) p.drop_request(replay_ticket);
  }
  p.flush_keys();
  return got;
}

// Why an answer is no use: no run of that id, or the board's own reason.
std::string trouble_of(const tnet_answer& a, const std::string& run) {
  if (a.outcome == tnet_outcome::answered && a.status == 404) return "THERE IS NO " + run + " ON THE BOARD";
  return board_reason(a);
}

// The message on the screen, and in the log for whoever looks there.
void say(tapp& app, const std::string& text) {
  std::fprintf(stderr, "zimbozar: %s\n", text.c_str());
  show_message(app, text);
}

}  // namespace

void tapp::follow_start_link(const tstart_link& link) {
  if (link.kind == tstart_kind::none) return;
  const std::string run = "RUN " + std::to_string(link.run_id);
  // The menu colours drift from black: set them moving, as the first menu
  // would, so the lines before it can be read.
  reset_color_steps(menu_color_step);
  if (!online->offered()) {
    say(*this, "THIS GAME HAS NO WORLD BOARD TO FETCH " + run + " FROM");
    return;
  }
  const tfetched got = fetch_run(*this, online->settings.board, link.run_id, "FETCHING " + run + "...");
  if (got.left) return;
  for (const std::optional<tnet_answer>* a : {&got.facts, &got.replay}) {
    if (*a && !net_success(**a)) {
      say(*this, trouble_of(**a, run));
      return;
    }
  }
  const std::optional<trun_facts> facts = facts_of(got.facts->body);
  if (!facts) {
    say(*this, "THE BOARD'S ANSWER ABOUT " + run + " MADE NO SENSE");
    return;
  }
  treplay replay;
  const treplay_error e = decode_replay(got.replay->body, replay);
  if (e != treplay_error::none) {
    std::string why;
    for (const char* c = replay_error_text(e); *c; ++c)
      why += static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
    say(*this, "THE REPLAY OF " + run + " CANNOT BE READ: " + why);
    return;
  }
  std::fprintf(stderr, "zimbozar: %s %s, %s - %lld FT\n", link.kind == tstart_kind::watch ? "watching" : "racing",
               run.c_str(), facts->name.c_str(), static_cast<long long>(facts->height));
  if (link.kind == tstart_kind::watch) {
    watch_replay(replay, facts->name + " - " + std::to_string(facts->height) + " FT");
  } else if (facts->table != "daily") {
    say(*this, run + " IS NOT A DAILY CLIMB: IT CANNOT BE RACED");
  } else {
    race_daily(replay, facts->day);
  }
}
