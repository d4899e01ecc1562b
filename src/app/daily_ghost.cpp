/*
 * Finds the recorded run that a daily try plays against, keeps the player's best run on disk and
 * words the ghost's line on the day's card. find_daily_ghost picks the source by the setting, gets
 * a replay from the kept file or from the board, checks it against the seed and starts the ghost.
 * Failures on the way become a line on stderr and an empty result, so a try can begin without a
 * ghost. The kept file links the parts: keep_daily_best writes it, my_best and daily_ghost_line
 * read it.
 */
#include "app/daily_ghost.h"

#include <cstdio>
#include <filesystem>

#include "app/app.h"
#include "app/board_requests.h"
#include "app/colours.h"
#include "app/menu_frame.h"
#include "app/menu_keys.h"
#include "app/menu_text.h"
#include "game/ghost.h"
#include "game/replay_file.h"
#include "platform/platform.h"
#include "platform/quit.h"
#include "platform/text.h"

namespace {

// The longest the start of a try waits for the board's table and replay,
// frames (three seconds); then the try starts without a ghost.
constexpr int ghost_wait_frames = 3 * 60;
// Each request's own time-out, ms: no longer than the wait.
constexpr int ghost_request_timeout_ms = 3000;
// Both the path and the clean-up in keep_daily_best are built on this prefix and suffix, so a
// change here leaves files with the old names behind.
const char* const best_prefix = "best-";
const char* const best_suffix = ".zbr";

void say_no_ghost(const std::string& why) { std::fprintf(stderr, "zimbozar: no ghost in this try: %s\n", why.c_str()); }

// Waits for the answer to a request, a frame at a time, with a line on the
// screen, until the frame count reaches the deadline; nothing when it did
// not come in time or the player skipped the wait (Esc).
std::optional<tnet_answer> wait_a_moment(tapp& app, tnet_request request, int& frames_left) {
  platform& p = plat();
  // The request is a by-value copy, so this time-out does not reach the caller's own.
  request.timeout_ms = ghost_request_timeout_ms;
  const net_ticket ticket = p.start_request(request);
  // The count belongs to the caller and is shared by its requests: if the table takes 50 of the
  // 180 frames, the replay has 130 left.
  for (; frames_left > 0; --frames_left) {
    if (std::optional<tnet_answer> a = p.take_answer(ticket)) return a;
    draw_waiting_screen(app, "DAILY CLIMB", "FETCHING THE GHOST...", "ESC: CLIMB WITHOUT IT");
    p.present_paced();
    poll_quit();
    if (take_menu_acts(tline_kind::choice).leave) break;
  }
  // Reached by Esc as well as by the deadline; the ticket is given up because its answer will not
  // be taken any more.
  p.drop_request(ticket);
  frames_left = 0;
  return std::nullopt;
}

// The first run of the day's table, from the board.
std::optional<treplay> best_of_the_day(tapp& app, const std::string& day, std::optional<tworld_table>& table) {
  const tonline& o = *app.online;
  int frames_left = ghost_wait_frames;
  if (!table || table->day != day) {
    const std::optional<tnet_answer> a = wait_a_moment(app, table_read(o.settings.board, "daily"), frames_left);
    if (!a || !net_success(*a)) {
      say_no_ghost(a ? board_reason(*a) : "the board did not answer in time");
      return std::nullopt;
    }
    // Stored through the reference, so the caller has the table for the next try and that day
    // needs no second fetch.
    table = parse_world_table(a->body, "daily");
  }
  if (!table || table->lines.empty()) {
    say_no_ghost("no climb on the day's table yet");
    return std::nullopt;
  }
  const std::optional<tnet_answer> a =
      wait_a_moment(app, replay_download(o.settings.board, table->lines.front().run_id), frames_left);
  if (!a || !net_success(*a)) {
    say_no_ghost(a ? board_reason(*a) : "the board did not answer in time");
    return std::nullopt;
  }
  treplay r;
  const treplay_error e = decode_replay(a->body, r);
  if (e != treplay_error::none) {
    say_no_ghost(std::string("the day's best run: ") + replay_error_text(e));
    return std::nullopt;
  }
  return r;
}

std::optional<treplay> my_best(const std::string& day) {
  std::error_code ec;
  // The day is checked before it becomes part of a path; with ec, a failed look at the disk counts
  // as no file instead of throwing.
  if (!day_valid(day) || !std::filesystem::exists(daily_best_path(day), ec)) {
    say_no_ghost("no climb of yours kept today yet");
    return std::nullopt;
  }
  treplay r;
  const treplay_error e = read_replay_file(daily_best_path(day), r);
  if (e != treplay_error::none) {
    say_no_ghost(std::string("your best of the day: ") + replay_error_text(e));
    return std::nullopt;
  }
  return r;
}

}  // namespace

// Puts day into the name unchecked, so callers test day_valid first.
std::string daily_best_path(const std::string& day) {
  return plat().folders().user_file(std::string(daily_folder_name) + "/" + best_prefix + day + best_suffix);
}

bool keep_daily_best(const std::string& day, int32_t seed, const treplay& run) {
  if (!day_valid(day)) return false;
  treplay kept;
  const std::string path = daily_best_path(day);
  // A tie keeps the older run: with 120 kept, another 120 returns false and 121 is written. A kept
  // run that does not fit the seed never blocks the new one.
  if (read_replay_file(path, kept) == treplay_error::none && ghost_fits(kept, seed) && kept.height >= run.height)
    return false;
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  // Written before the clean-up, so a failed write leaves the other days' files in place.
  if (!write_replay_file(path, run)) return false;
  // Only the day's best is any use: a ghost is of the same day's seed.
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    // rfind from position 0 tests only the start of the name; files without both prefix and suffix
    // stay.
    const std::string name = entry.path().filename().string();
    if (name.rfind(best_prefix, 0) == 0 && entry.path().extension() == best_suffix &&
        name != std::filesystem::path(path).filename().string())
      std::filesystem::remove(entry.path(), ec);
  }
  return true;
}

std::string daily_ghost_line(const tapp& app, const std::string& day, const std::optional<tworld_table>& table) {
  switch (app.online->settings.ghost) {
    case tghost_choice::off: return "GHOST: OFF (SET IN OPTIONS)";
    case tghost_choice::my_best: {
      treplay r;
      std::error_code ec;
      // A file that does not read is shown like a missing one.
      if (!day_valid(day) || !std::filesystem::exists(daily_best_path(day), ec) ||
          read_replay_file(daily_best_path(day), r) != treplay_error::none)
        return "GHOST: YOUR BEST OF TODAY, NONE YET";
      return "GHOST: YOUR BEST OF TODAY, " + to_text(static_cast<int>(r.height)) + " FT";
    }
    case tghost_choice::best_of_day: break;
  }
  // A table of another day counts as not fetched, matching the test in best_of_the_day.
  if (!table || table->day != day) return "GHOST: THE DAY'S BEST, FETCHED AS THE TRY STARTS";
  if (table->lines.empty()) return "GHOST: THE DAY'S BEST, NONE YET";
  return "GHOST: THE DAY'S BEST, " + table->lines.front().name + " " + to_text(table->lines.front().height) + " FT";
}

std::unique_ptr<tghost> find_daily_ghost(tapp& app, int32_t seed, const std::string& day,
                                         std::optional<tworld_table>& table) {
  const tghost_choice choice = app.online->settings.ghost;
  if (choice == tghost_choice::off) return nullptr;
  const std::optional<treplay> replay =
      choice == tghost_choice::my_best ? my_best(day) : best_of_the_day(app, day, table);
  // Keys pressed during the wait must not act in the climb.
  plat().flush_keys();
  if (!replay) return nullptr;
  if (!ghost_fits(*replay, seed)) {
    say_no_ghost("the replay is not of this day's climb in this version (" + replay->game_version + ")");
    return nullptr;
  }
  auto ghost = std::make_unique<tghost>(*replay, app.media);
  // Only a started ghost is handed out; on failure the unique_ptr frees it.
  if (!ghost->start()) {
    say_no_ghost("its game could not be set up");
    return nullptr;
  }
  std::fprintf(stderr, "zimbozar: the ghost in this try: %s, %d FT, %u frames\n", replay->name.c_str(),
               static_cast<int>(replay->height), static_cast<unsigned>(replay->frames));
  return ghost;
}
