// The board on several servers: figures printed (run from the build folder).
//
//   bench/board_fleet_figures verify SERVERS   runs verified per second through
//       nginx by SERVERS servers on one PostgreSQL store, each server's
//       threads pinned to cores of its own (--workers 3 on 3 cores: server k
//       on cores 2 + 3k to 4 + 3k), PostgreSQL, nginx and the senders on
//       cores 0 and 1
//   bench/board_fleet_figures reads            table reads through nginx (two
//       servers) while runs are verified: requests/s and p99 for wrk at 8 to
//       128 connections
//   bench/board_fleet_figures uncached STORE POOL   a single run
//       (GET /v1/runs/ID, never kept by a server) and the table as the store
//       reads it each time, straight from one server on sqlite or postgresql
//       with --db-connections POOL, wrk 4 threads x 32 connections; and the
//       table's kept answer (a version read per request) beside them
//
// Real processes on 127.0.0.1: zimbozar-board, a throw-away PostgreSQL
// cluster, nginx with the committed site, wrk. Every loop is bounded.
#include <sched.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "board/board_harness.h"
#include "server/store.h"

namespace {

using clock_type = std::chrono::steady_clock;
using json = nlohmann::json;

constexpr int workers_per_server = 3;
constexpr int verify_frames = 2000;

// Pins every thread of the process to cores first .. first + count - 1.
void pin(pid_t pid, int first, int count) {
  const std::string cores = std::to_string(first) + "-" + std::to_string(first + count - 1);
  const std::string command = "taskset -a -p -c " + cores + " " + std::to_string(pid) + " >/dev/null";
  if (std::system(command.c_str()) != 0) std::fprintf(stderr, "could not pin %d\n", pid);
}

std::vector<std::string> make_runs(int count, int frames, int32_t first, const std::string& name) {
  return autopilot_replays(
      count, frames, first, [&](int n) { return name + std::to_string(n); }, 6);
}

struct tfleet {
  tpostgres_cluster cluster;
  ttemp_folder folder;
  std::vector<std::unique_ptr<tboard_process>> servers;
  std::unique_ptr<tnginx_process> proxy;
  explicit tfleet(int count, const std::vector<std::string>& extra = {}) {
    std::vector<int> ports;
    for (int k = 0; k < count; ++k) {
      std::vector<std::string> options = {"--workers",         std::to_string(workers_per_server),
                                          "--runs-per-minute", "1000000",
                                          "--trusted-proxy",   "127.0.0.1",
                                          "--queue",           "64"};
      options.insert(options.end(), extra.begin(), extra.end());
      servers.push_back(std::make_unique<tboard_process>(folder.path / std::to_string(k), cluster.address(), options));
      // Server k on cores 2 + 3k ..: 0 and 1 are left to PostgreSQL, nginx and the senders.
      pin(servers.back()->pid(), 2 + workers_per_server * k, workers_per_server);
      ports.push_back(servers.back()->port());
    }
    proxy = std::make_unique<tnginx_process>(ports);
  }
  bool ok() const {
    for (const auto& s : servers)
      if (!s->started()) return false;
    return cluster.running() && proxy->started();
  }
};

// Sends the runs through port from senders threads, each its own key; the
// runs answered 201 and the seconds it took.
std::pair<int, double> send_all(int port, const std::vector<std::string>& runs, int senders, std::atomic<bool>* stop) {
  std::atomic<int> next{0}, kept{0};
  const auto start = clock_type::now();
  std::vector<std::thread> threads;
  for (int s = 0; s < senders; ++s)
    threads.emplace_back([&, s] {
      auto c = client_from("127.0.0." + std::to_string(20 + s), port);
      for (int k; (k = next++) < static_cast<int>(runs.size()) && !(stop && *stop);) {
        const tplayer p("sender-" + std::to_string(k));
        for (int attempt = 0; attempt < 50; ++attempt) {
          auto r = post_signed(*c, "/v1/runs", runs[k], p);
          if (r && r->status == 201) ++kept;
          if (r && r->status == 503) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            continue;
          }
          break;
        }
      }
    });
  for (auto& t : threads) t.join();
  return {kept.load(), std::chrono::duration<double>(clock_type::now() - start).count()};
}

// Keeps the calling thread, and so every thread and process it starts from
// now on (PostgreSQL, nginx, the senders), on cores 0 and 1, away from the
// servers' cores.
void keep_helpers_on_their_cores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  CPU_SET(0, &set);
  CPU_SET(1, &set);
  sched_setaffinity(0, sizeof set, &set);
}

int verify(int count) {
  const std::vector<std::string> runs = make_runs(600, verify_frames, 30000, "V");
  keep_helpers_on_their_cores();
  tfleet fleet(count);
  if (!fleet.ok()) return 1;
  const auto [kept, took] = send_all(fleet.proxy->port(), runs, 24, nullptr);
  std::printf("verify: %d server(s) x --workers %d pinned: %d runs of %d frames kept in %.2f s: %.1f runs/s\n", count,
              workers_per_server, kept, verify_frames, took, kept / took);
  return 0;
}

struct twrk {
  double requests_per_s = 0, p99_ms = 0;
  long not_ok = 0;  // answers other than 2xx/3xx
};

// wrk's figures for url at connections, for seconds.
twrk run_wrk(const std::string& url, int threads, int connections, int seconds) {
  const std::string command = "wrk -t" + std::to_string(threads) + " -c" + std::to_string(connections) + " -d" +
                              std::to_string(seconds) + "s --latency '" + url + "' 2>&1";
  twrk out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return out;
  char line[512];
  while (fgets(line, sizeof line, p)) {
    const std::string l = line;
    double v = 0;
    char unit[8] = {};
    if (l.find("Requests/sec:") != std::string::npos) out.requests_per_s = std::atof(l.c_str() + l.find(':') + 1);
    if (l.find("Non-2xx or 3xx responses:") != std::string::npos) out.not_ok = std::atol(l.c_str() + l.find(':') + 1);
    if (std::sscanf(line, " 99%% %lf%7s", &v, unit) == 2)
      out.p99_ms = std::string(unit) == "us" ? v / 1000 : std::string(unit) == "s" ? v * 1000 : v;
  }
  pclose(p);
  return out;
}

void fill_table(int port, int players) {
  const std::vector<std::string> runs = make_runs(players, 100, 40000, "T");
  send_all(port, runs, 8, nullptr);
}

int reads() {
  tfleet fleet(2);
  if (!fleet.ok()) return 1;
  fill_table(fleet.proxy->port(), 200);
  // Verification goes on meanwhile, through nginx as players send: runs of
  // 2000 frames, each sent with its height changed (new bytes, played to
  // the end, refused), so the workers stay busy until the reads end.
  const treplay busy = decoded(autopilot_replay(1, 12000, verify_frames, "BUSY"));
  std::atomic<bool> stop{false};
  std::atomic<int> verified{0};
  std::vector<std::thread> senders;
  for (int s = 0; s < 12; ++s)
    senders.emplace_back([&, s] {
      auto c = client_from("127.0.0." + std::to_string(60 + s), fleet.proxy->port());
      const tplayer p("busy");
      for (int k = 0; k < 1000000 && !stop; ++k) {
        treplay r = busy;
        r.height += 1 + 12 * k + s;
        auto a = post_signed(*c, "/v1/runs", encode_replay(r), p);
        if (a && a->status == 422) ++verified;
      }
    });
  const std::string url = "http://127.0.0.1:" + std::to_string(fleet.proxy->port()) + "/v1/boards/easy?limit=100";
  // nginx lets one address hold 32 connections (limit_conn), wrk's one.
  for (int connections : {4, 8, 16, 24, 32}) {
    const int before = verified;
    const twrk w = run_wrk(url, 2, connections, 8);
    std::printf(
        "reads through nginx, 2 servers verifying (%d runs meanwhile): %2d connections: %.0f requests/s, p99 %.2f ms, "
        "%ld not 2xx\n",
        verified - before, connections, w.requests_per_s, w.p99_ms, w.not_ok);
  }
  stop = true;
  for (auto& t : senders) t.join();
  return 0;
}

int uncached(const std::string& store, int pool) {
  std::unique_ptr<tpostgres_cluster> cluster;
  ttemp_folder folder;
  std::string db;
  if (store == "postgresql") {
    cluster = std::make_unique<tpostgres_cluster>();
    db = cluster->address();
  }
  tboard_process server(folder.path / "data", db,
                        {"--workers", "2", "--runs-per-minute", "1000000", "--db-connections", std::to_string(pool)});
  if (!server.started()) return 1;
  fill_table(server.port(), 200);
  // A run that is there (PostgreSQL's ids skip the numbers of transactions tried again).
  auto top = server.client()->Get("/v1/boards/easy?limit=1");
  if (!top || top->status != 200) return 1;
  const std::string path = "/v1/runs/" + std::to_string(json::parse(top->body)["runs"][0]["id"].get<int64_t>());
  const twrk one = run_wrk("http://127.0.0.1:" + std::to_string(server.port()) + path, 4, 32, 8);
  std::printf("uncached on %s, --db-connections %d: GET /v1/runs/ID: %.0f requests/s, p99 %.2f ms, %ld not 2xx\n",
              store.c_str(), pool, one.requests_per_s, one.p99_ms, one.not_ok);
  // The table's answer kept by the server, given after one read of the
  // table's version from the store.
  const twrk kept =
      run_wrk("http://127.0.0.1:" + std::to_string(server.port()) + "/v1/boards/easy?limit=100", 4, 32, 8);
  std::printf(
      "kept answer on %s, --db-connections %d: GET /v1/boards/easy?limit=100: %.0f requests/s, p99 %.2f ms, "
      "%ld not 2xx\n",
      store.c_str(), pool, kept.requests_per_s, kept.p99_ms, kept.not_ok);
  // The table as the store reads it, 16 threads for 5 s: what a read
  // costs when the answer kept is old (every table read after a write).
  auto s = open_store(db.empty() ? "sqlite:" + (folder.path / "data" / "board.sqlite").string() : db, pool);
  std::atomic<int> done{0};
  const auto until = clock_type::now() + std::chrono::seconds(5);
  std::vector<std::thread> readers;
  for (int k = 0; k < 16; ++k)
    readers.emplace_back([&] {
      for (int i = 0; i < 1000000 && clock_type::now() < until; ++i) {
        s->board("easy", "", 100);
        ++done;
      }
    });
  for (auto& t : readers) t.join();
  std::printf("uncached on %s, %d connections: the table of 200 (100 lines) read by 16 threads: %.0f reads/s\n",
              store.c_str(), pool, done / 5.0);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string what = argc > 1 ? argv[1] : "";
  if (what == "verify" && argc == 3) return verify(std::atoi(argv[2]));
  if (what == "reads") return reads();
  if (what == "uncached" && argc == 4) return uncached(argv[2], std::atoi(argv[3]));
  std::fprintf(stderr, "usage: board_fleet_figures verify SERVERS | reads | uncached sqlite|postgresql POOL\n");
  return 2;
}
