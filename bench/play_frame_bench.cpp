// The cost of one play frame on the headless backend: the autopilot plays a
// game of EASY (until it drowns, or 20,000 frames), and every frame is timed
// from the moment the previous one was presented to its own presentation,
// leaving out the autopilot's own thinking in between. Prints the median,
// the 90th and 99th percentile and the slowest frame; the goal is a median
// of at most 60 microseconds. ghost_frame_easy prices what a ghost adds to
// each frame of the daily climb: one frame of its replayed game and its
// drawing, timed the same way over a whole autopilot game kept as a replay.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <system_error>
#include <vector>

#include "app/app.h"
#include "autopilot_session.h"
#include "game/ghost.h"
#include "game/replay_file.h"
#include "game/world.h"
#include "platform/folders.h"
#include "platform/headless/headless_platform.h"

namespace {

using clock_type = std::chrono::steady_clock;

constexpr int64_t frame_limit = 20000;  // frames of one game at most

// The media sit in the build folder, above the benchmark's own folder.
void enter_media_folder() {
  namespace fs = std::filesystem;
  std::error_code ec;
  for (fs::path dir = program_folder(); !dir.empty() && dir != dir.parent_path(); dir = dir.parent_path()) {
    if (fs::is_directory(dir / "media", ec)) {
      fs::current_path(dir, ec);
      return;
    }
  }
}

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  const size_t k = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())));
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(k), v.end());
  return v[k];
}

// How one game's frames are timed: it is played with the headless platform
// installed and the app's display open; the times are in microseconds.
using tmeasure = std::function<std::vector<double>(theadless_platform&, tapp&, tautopilot_game&)>;

// One autopilot game of EASY on this seed, timed by measure.
std::vector<double> timed_easy_game(int32_t seed, const tmeasure& measure) {
  theadless_platform hp;
  install_platform(&hp);
  std::vector<double> frames;
  {
    tapp app;
    app.open_display(0, 3, false);
    tautopilot_game game;
    game.difficulty = difficulty_easy;
    game.seed = seed;
    game.options.frame_limit = frame_limit;
    frames = measure(hp, app, game);
  }
  install_platform(nullptr);
  return frames;
}

// Each play frame, from the previous presentation to its own.
std::vector<double> play_frames(theadless_platform& hp, tapp& app, tautopilot_game& game) {
  std::vector<double> frames;
  frames.reserve(frame_limit);
  clock_type::time_point frame_start{};
  bool started = false;
  game.watch = [&](const tworld& world) {
    const auto presented = clock_type::now();
    // Frames of the game-over screen are not play frames.
    if (started && world.state != state_lost)
      frames.push_back(std::chrono::duration<double, std::micro>(presented - frame_start).count());
  };
  // The brain's own time is left out: the next frame starts after it.
  game.after_brain = [&] {
    started = true;
    frame_start = clock_type::now();
  };
  play_autopilot_game(hp, app, game);
  return frames;
}

// Each frame of the game's ghost: the game is kept as a replay, then played
// again as a ghost, a step and its drawing at a time.
std::vector<double> ghost_frames(theadless_platform& hp, tapp& app, tautopilot_game& game) {
  std::vector<double> frames;
  treplay replay;
  game.replay = &replay;
  play_autopilot_game(hp, app, game);
  tghost ghost(replay, app.media);
  if (!ghost.start()) return frames;
  frames.reserve(replay.frames);
  for (uint32_t i = 0; i < replay.frames; ++i) {
    const auto start = clock_type::now();
    ghost.step();
    ghost.draw(ghost.world());
    frames.push_back(std::chrono::duration<double, std::micro>(clock_type::now() - start).count());
    // The frame ends, as the live game's would: its drawing is let go.
    hp.flip(false);
  }
  return frames;
}

// A game for each iteration (seeds 1, 2, 3, ...) and the figures of all
// their frames.
void report_frames(benchmark::State& state, const tmeasure& measure) {
  enter_media_folder();
  std::vector<double> all;
  int32_t seed = 1;
  for (auto _ : state) {
    std::vector<double> game = timed_easy_game(seed++, measure);
    all.insert(all.end(), game.begin(), game.end());
  }
  state.counters["frames"] = static_cast<double>(all.size());
  state.counters["median_us"] = percentile(all, 0.5);
  state.counters["p90_us"] = percentile(all, 0.9);
  state.counters["p99_us"] = percentile(all, 0.99);
  state.counters["max_us"] = all.empty() ? 0 : *std::max_element(all.begin(), all.end());
}

void play_frame_easy(benchmark::State& state) { report_frames(state, play_frames); }
void ghost_frame_easy(benchmark::State& state) { report_frames(state, ghost_frames); }

}  // namespace

BENCHMARK(play_frame_easy)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(ghost_frame_easy)->Iterations(3)->Unit(benchmark::kMillisecond);
