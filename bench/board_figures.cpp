// The world board's figures, printed (run from the build folder):
//
//   bench/board_figures verify SEED [AUTOPILOT-OPTIONS]
//                                       seconds of one core to verify a
//                                       five-minute EASY run of the autopilot
//                                       (e.g. "--reaction-ms 10000": it waits
//                                       10 s at the start)
//   bench/board_figures reads [SLOW]    p50/p99 of GET /v1/boards/easy at 500
//                                       requests/s from 16 connections while
//                                       runs are being verified (and SLOW
//                                       connections send their headers a byte
//                                       every 250 ms, opened again when the
//                                       board closes them)
//   bench/board_figures attacks         the board's peak resident memory
//                                       under each attack of
//                                       tests/board/board_attacks.h
//   bench/board_figures accept WORKERS  accepted runs per second with every
//                                       worker busy
//
// Each starts a real zimbozar-board on a free port of 127.0.0.1 (SQLite in a
// temporary folder) where it needs one; every loop is bounded.
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "board/board_attacks.h"
#include "board/board_harness.h"
#include "server/verifier.h"

namespace {

using clock_type = std::chrono::steady_clock;
constexpr int five_minutes_frames = 63 * 300;

double thread_cpu_s() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

int verify(int32_t seed, const std::string& autopilot_options) {
  const treplay run = decoded(autopilot_replay(1, seed, five_minutes_frames, "BENCH", autopilot_options));
  if (run.frames != five_minutes_frames) std::printf("note: the game ended after %u frames (it drowned)\n", run.frames);
  // The replay with its checkpoints alone, and the whole verdict (the replay,
  // then the level's waiting game as far as the two agree).
  std::vector<double> replay_s, verdict_s;
  int own_from = -1;
  size_t checkpoints = 0;
  for (int k = 0; k < 5; ++k) {
    double start = thread_cpu_s();
    const treplay_outcome alone = replay_outcome(run, ".");
    replay_s.push_back(thread_cpu_s() - start);
    start = thread_cpu_s();
    const tverdict v = verdict_of(run, ".");
    verdict_s.push_back(thread_cpu_s() - start);
    if (!alone.match || !v.outcome.match) {
      std::printf("the run did not replay\n");
      return 1;
    }
    own_from = v.own_from;
    checkpoints = v.outcome.checkpoints.size();
  }
  std::sort(replay_s.begin(), replay_s.end());
  std::sort(verdict_s.begin(), verdict_s.end());
  std::printf(
      "verify: seed %d, %u frames (%.1f s of play), height %d ft, %zu checkpoints, own play from checkpoint %d:\n"
      "  CPU s per replay with checkpoints min %.3f median %.3f; with the waiting game min %.3f median %.3f\n",
      seed, run.frames, run.frames / 63.0, run.height, checkpoints, own_from, replay_s.front(),
      replay_s[replay_s.size() / 2], verdict_s.front(), verdict_s[verdict_s.size() / 2]);
  return 0;
}

// Runs of frames each, made by the autopilot on seeds from first.
std::vector<std::string> runs_for(int count, int frames, int32_t first, const std::string& name) {
  std::vector<std::string> runs(count);
  for (int k = 0; k < count; ++k) runs[k] = autopilot_replay(1, first + k, frames, name);
  return runs;
}

// slow connections from 127.0.0.2 on (twenty an address), each sending its
// headers a byte every 250 ms; one the board closes is opened again at once.
// Until stop is set (or ten minutes).
void keep_slow_connections(int port, int slow, std::atomic<bool>& stop, std::atomic<int>& reopened) {
  const std::string request = "GET /v1/boards/easy HTTP/1.1\r\nHost: board\r\nX-Slow: " + std::string(4096, 'z');
  std::vector<std::unique_ptr<traw_connection>> crowd;
  std::vector<size_t> sent(slow, 0);
  auto open = [&](int k) { return std::make_unique<traw_connection>(port, "127.0.0." + std::to_string(2 + k / 20)); };
  for (int k = 0; k < slow; ++k) crowd.push_back(open(k));
  for (int tick = 0; tick < 2400 && !stop; ++tick) {
    for (int k = 0; k < slow; ++k) {
      if (!crowd[k]->send(request.substr(sent[k] % request.size(), 1)) || crowd[k]->closed_by_peer(0)) {
        crowd[k] = open(k);
        ++reopened;
      }
      ++sent[k];
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
  }
}

int reads(int slow) {
  ttemp_folder folder;
  tboard_process server(folder.path / "data", "", {"--workers", "1", "--runs-per-minute", "100000"});
  if (!server.started()) return 1;
  // A table of 200 players to read.
  {
    auto c = server.client();
    for (int k = 0; k < 200; ++k) {
      const tplayer p("reader-" + std::to_string(k));
      post_signed(*c, "/v1/runs", autopilot_replay(1, 9000 + k, 100, "P" + std::to_string(k)), p);
    }
  }
  // Verification goes on meanwhile: two senders keep the worker busy the
  // whole time with runs of 2000 frames, each sent with its height changed
  // (new bytes, played to the end, refused), so no two are the same run.
  std::atomic<bool> stop{false};
  const treplay busy = decoded(autopilot_replay(1, 12000, 2000, "BUSY"));
  std::atomic<int> verified{0};
  std::vector<std::thread> senders;
  for (int s = 0; s < 2; ++s)
    senders.emplace_back([&, s] {
      auto c = server.client();
      const tplayer p("busy");
      for (int k = 0; k < 100000 && !stop; ++k) {
        treplay r = busy;
        r.height += 1 + 2 * k + s;
        auto a = post_signed(*c, "/v1/runs", encode_replay(r), p);
        if (a && a->status == 422) ++verified;
      }
    });
  std::atomic<int> reopened{0};
  std::thread crowd([&] {
    if (slow > 0) keep_slow_connections(server.port(), slow, stop, reopened);
  });
  constexpr int connections = 16, rate = 500, seconds = 10;
  std::vector<std::vector<double>> latency(connections);
  std::vector<std::thread> readers;
  const auto start = clock_type::now();
  for (int k = 0; k < connections; ++k)
    readers.emplace_back([&, k] {
      httplib::Client c("127.0.0.1", server.port());
      c.set_keep_alive(true);
      c.set_tcp_nodelay(true);
      const auto period = std::chrono::microseconds(1000000 * connections / rate);
      auto due = start + std::chrono::microseconds(1000000 * k / rate);
      for (int i = 0; i < rate * seconds / connections; ++i, due += period) {
        std::this_thread::sleep_until(due);
        const auto t0 = clock_type::now();
        auto r = c.Get("/v1/boards/easy?limit=100");
        if (!r || r->status != 200) continue;
        latency[k].push_back(std::chrono::duration<double, std::milli>(clock_type::now() - t0).count());
      }
    });
  for (auto& t : readers) t.join();
  const double took = std::chrono::duration<double>(clock_type::now() - start).count();
  stop = true;
  for (auto& t : senders) t.join();
  crowd.join();
  std::vector<double> all;
  for (auto& l : latency) all.insert(all.end(), l.begin(), l.end());
  std::sort(all.begin(), all.end());
  if (all.empty()) return 1;
  std::printf(
      "reads: %zu answered in %.1f s (%.0f/s), 16 connections, %d runs of 2000 frames verified meanwhile, %d slow "
      "connections (%d opened again): p50 %.2f ms p99 %.2f ms max %.2f ms\n",
      all.size(), took, all.size() / took, verified.load(), slow, reopened.load(), all[all.size() / 2],
      all[all.size() * 99 / 100], all.back());
  return 0;
}

int attacks() {
  ttemp_folder folder;
  tboard_process server(folder.path / "data", "", {"--workers", "1"});
  if (!server.started()) return 1;
  const std::string replay = autopilot_replay(1, 41, 3000, "RANGER");
  auto c = server.client();
  const auto r = post_signed(*c, "/v1/runs", replay, tplayer("ranger"));
  if (!r || r->status != 201) return 1;
  const std::string id = std::to_string(std::atoll(r->body.c_str() + r->body.find("\"id\":") + 5));
  reset_resident_peak(server.pid());
  std::printf("attacks: idle: peak resident %ld kB\n", resident_peak_kb(server.pid()));
  for (const tattack& a : board_attacks(id, replay.size())) {
    reset_resident_peak(server.pid());
    const std::string answer = answer_to(server.port(), a.bytes());
    std::printf("attacks: %s: answered %d (%zu bytes), peak resident %ld kB\n", a.name.c_str(), status_of(answer),
                answer.size(), resident_peak_kb(server.pid()));
  }
  reset_resident_peak(server.pid());
  const size_t largest = largest_of_ranges_at_once(server.port(), id, 64);
  std::printf("attacks: 64 requests of 2,700 ranges at once: largest answer %zu bytes, peak resident %ld kB\n", largest,
              resident_peak_kb(server.pid()));
  return 0;
}

int accept(int workers) {
  constexpr int senders = 8, per_sender = 8, frames = 3000;
  std::vector<std::vector<std::string>> runs;
  for (int s = 0; s < senders; ++s)
    runs.push_back(runs_for(per_sender, frames, 20000 + 100 * s, "A" + std::to_string(s)));
  ttemp_folder folder;
  tboard_process server(folder.path / "data", "",
                        {"--workers", std::to_string(workers), "--queue", "64", "--runs-per-minute", "100000"});
  if (!server.started()) return 1;
  std::atomic<int> accepted{0};
  const auto start = clock_type::now();
  std::vector<std::thread> threads;
  for (int s = 0; s < senders; ++s)
    threads.emplace_back([&, s] {
      auto c = server.client();
      const tplayer p("accept-" + std::to_string(s));
      for (const std::string& run : runs[s]) {
        auto r = post_signed(*c, "/v1/runs", run, p);
        if (r && r->status == 201) ++accepted;
      }
    });
  for (auto& t : threads) t.join();
  const double took = std::chrono::duration<double>(clock_type::now() - start).count();
  std::printf("accept: --workers %d: %d runs of %d frames accepted in %.2f s: %.1f runs/s\n", workers, accepted.load(),
              frames, took, accepted / took);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string what = argc > 1 ? argv[1] : "";
  if (what == "verify" && (argc == 3 || argc == 4)) return verify(std::atoi(argv[2]), argc == 4 ? argv[3] : "");
  if (what == "reads" && argc <= 3) return reads(argc == 3 ? std::atoi(argv[2]) : 0);
  if (what == "attacks") return attacks();
  if (what == "accept" && argc == 3) return accept(std::atoi(argv[2]));
  std::fprintf(stderr,
               "usage: board_figures verify SEED [AUTOPILOT-OPTIONS] | reads [SLOW] | attacks | accept WORKERS\n");
  return 2;
}
