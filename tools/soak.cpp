// The soak run: the autopilot plays game after game on the headless backend,
// starting again after each drowning, until the frames add up. Every frame
// every position the world holds is checked for a non-number, and the
// resident memory is taken after 10,000 frames and at the end, so a leak or
// a value that runs away over an hour of play shows.
//
//   soak --difficulty D --seed S --frames N   (216000 frames: one hour at 60 a second)
//
// Prints one line of figures; exits 1 when a non-finite value was seen.
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>

#include "app/app.h"
#include "app/scores.h"
#include "autopilot_session.h"
#include "game/world.h"
#include "physics/ball.h"
#include "physics/label.h"
#include "physics/monkey.h"
#include "physics/rope.h"
#include "platform/folders.h"
#include "platform/headless/headless_platform.h"

namespace {

constexpr int64_t early_rss_frame = 10000;  // frames: the first memory figure
constexpr int64_t default_frames = 216000;  // one hour at 60 frames a second

void usage() {
  std::fprintf(stderr, "usage: soak --difficulty D --seed S --frames N\n");
  std::exit(2);
}

long long number_after(int& i, int argc, char** argv) {
  if (i + 1 >= argc) usage();
  char* end = nullptr;
  const long long v = std::strtoll(argv[++i], &end, 10);
  if (!end || *end != '\0') usage();
  return v;
}

// Resident memory of this process in KiB.
long rss_kib() {
  std::ifstream in("/proc/self/statm");
  long pages = 0, resident = 0;
  if (!(in >> pages >> resident)) return 0;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// The media sit beside the program (as beside zimbozar in the build folder).
void enter_program_folder() {
  std::error_code ec;
  const auto folder = program_folder();
  if (!folder.empty()) std::filesystem::current_path(folder, ec);
}

bool finite_ball(const tball& b) {
  return std::isfinite(b.x) && std::isfinite(b.y) && std::isfinite(b.vx) && std::isfinite(b.vy) &&
         std::isfinite(b.old_x) && std::isfinite(b.old_y);
}

template <class T>
bool finite_list(const tlist<T>& list) {
  for (const auto& b : list)
    if (b && !finite_ball(*b)) return false;
  return true;
}

// Every position of the world that a frame draws or steps.
bool world_finite(const tworld& w) {
  if (!std::isfinite(w.water_y) || !std::isfinite(w.camera_x) || !std::isfinite(w.camera_y)) return false;
  if (w.monkey && (!finite_list(w.monkey->balls) || !std::isfinite(w.monkey->centre_x) ||
                   !std::isfinite(w.monkey->centre_y) || !std::isfinite(w.monkey->energy)))
    return false;
  if (w.rope && !finite_list(w.rope->balls)) return false;
  if (w.hook && !finite_ball(*w.hook)) return false;
  return finite_list(w.visible_mainballs) && finite_list(w.visible_bananas) && finite_list(w.near_mainballs) &&
         finite_list(w.near_bananas) && finite_list(w.sparks);
}

}  // namespace

int main(int argc, char** argv) {
  int difficulty = difficulty_easy;
  int32_t seed = 1;
  int64_t frames = default_frames;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--difficulty")
      difficulty = static_cast<int>(number_after(i, argc, argv));
    else if (a == "--seed")
      seed = static_cast<int32_t>(number_after(i, argc, argv));
    else if (a == "--frames")
      frames = number_after(i, argc, argv);
    else
      usage();
  }
  if (difficulty < difficulty_practice || difficulty > difficulty_hard || frames < 1) usage();

  enter_program_folder();
  theadless_platform hp;
  hp.folders().data = tool_data_folder();
  install_platform(&hp);
  tapp app;
  for (auto& table : app.score_tables) fill_default_scores(table);
  app.open_display(0, 3, false);  // a 1024 x 768 window with the media loaded

  int64_t played = 0, bad_frames = 0, first_bad = -1;
  long rss_early = 0;
  int games = 0, drowned = 0, best = 0;
  while (played < frames) {
    tautopilot_game game;
    game.difficulty = difficulty;
    game.seed = seed + games;
    game.options.frame_limit = frames - played;
    int64_t game_frames = 0;
    game.watch = [&](const tworld& world) {
      // The backend's log of sounds is the test harness's memory, not the game's.
      hp.clear_audio_log();
      if (world.state == state_lost || !world.monkey) return;  // the game-over screen
      ++game_frames;
      if (!world_finite(world)) {
        if (first_bad < 0) first_bad = played + game_frames;
        ++bad_frames;
      }
      if (played + game_frames == early_rss_frame) rss_early = rss_kib();
    };
    const tautopilot_outcome outcome = play_autopilot_game(hp, app, game);

    const int table = difficulty - 1;
    if (outcome.result && table >= 0 && table < score_table_count)
      insert_score(outcome.result->name, static_cast<int32_t>(outcome.result->score), app.score_tables[table]);
    if (outcome.drowned) ++drowned;
    best = std::max(best, outcome.best_height);
    played += game_frames;
    ++games;
    if (game_frames == 0) break;  // a game that never started cannot add up to the frames
  }
  const long rss_end = rss_kib();
  const double growth = rss_early > 0 ? 100.0 * (rss_end - rss_early) / rss_early : 0.0;
  std::printf(
      "soak difficulty=%d frames=%lld games=%d drowned=%d best_height=%d non_finite_frames=%lld first_non_finite=%lld "
      "rss_10k_kib=%ld rss_end_kib=%ld growth_pct=%.1f\n",
      difficulty, static_cast<long long>(played), games, drowned, best, static_cast<long long>(bad_frames),
      static_cast<long long>(first_bad), rss_early, rss_end, growth);
  install_platform(nullptr);
  return bad_frames == 0 && played >= frames ? 0 : 1;
}
