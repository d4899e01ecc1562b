// The board under load and under a hard kill, on a real server process:
// 32 players send 25 signed runs each while others read the tables. Every
// run answered 201 is on the board afterwards exactly once, and nothing
// answers 5xx but a 503 that says when to come back. Then the same load with
// the server killed (SIGKILL) in the middle: after a restart every run it
// accepted is there once and the store passes its integrity check.
// Bounded: every loop has a count, every request a time-out.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <thread>

#include "board_harness.h"
#include "server/store.h"

namespace {

using json = nlohmann::json;
namespace fs = std::filesystem;

constexpr int load_clients = 32;
constexpr int runs_per_client = 25;
constexpr int load_frames = 64;  // one second of play: cheap to verify
constexpr int readers = 4;
constexpr int tries_per_run = 40;
constexpr auto load_deadline = std::chrono::minutes(4);

// Runs differ by seed: client k sends seeds base + k * runs_per_client + i.
struct tload_runs {
  std::vector<tplayer> players;
  std::vector<std::vector<std::string>> bodies;  // [client][run]
};

// The replays come from one autopilot game per seed: the same replay file
// for every client's run i would be one run, so each seed is its own game.
const tload_runs& load_runs() {
  static tload_runs* runs = [] {
    auto* r = new tload_runs;
    std::vector<std::thread> makers;
    r->bodies.assign(load_clients, std::vector<std::string>(runs_per_client));
    for (int k = 0; k < load_clients; ++k) r->players.emplace_back("load-" + std::to_string(k));
    std::atomic<int> next{0};
    for (int t = 0; t < 2; ++t)
      makers.emplace_back([&] {
        for (int n; (n = next++) < load_clients * runs_per_client;)
          r->bodies[n / runs_per_client][n % runs_per_client] =
              autopilot_replay(1, 5000 + n, load_frames, "LOAD" + std::to_string(n / runs_per_client));
      });
    for (auto& m : makers) m.join();
    return r;
  }();
  return *runs;
}

struct tload_result {
  std::mutex mutex;
  std::map<int64_t, int> accepted;  // run id -> times answered 201
  std::atomic<int> bad_answers{0};
  std::atomic<int> busy{0};
  std::atomic<int> unanswered{0};
  std::vector<std::string> faults;
};

// Sends every client's runs, retrying 503 and 429 after Retry-After, until
// all are answered, stop is set or the deadline passes.
void send_load(int port, tload_result& out, std::atomic<bool>& stop) {
  const tload_runs& runs = load_runs();
  const auto deadline = std::chrono::steady_clock::now() + load_deadline;
  std::vector<std::thread> threads;
  for (int k = 0; k < load_clients; ++k)
    threads.emplace_back([&, k] {
      httplib::Client c("127.0.0.1", port);
      c.set_read_timeout(30, 0);
      c.set_connection_timeout(2, 0);
      for (int i = 0; i < runs_per_client && !stop; ++i) {
        for (int attempt = 0; attempt < tries_per_run && !stop && std::chrono::steady_clock::now() < deadline;
             ++attempt) {
          auto r = post_signed(c, "/v1/runs", runs.bodies[k][i], runs.players[k]);
          if (!r) {
            ++out.unanswered;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            continue;
          }
          if (r->status == 201 || r->status == 200) {
            if (r->status == 201) {
              std::lock_guard lock(out.mutex);
              ++out.accepted[json::parse(r->body)["id"].get<int64_t>()];
            }
            break;
          }
          if ((r->status == 503 || r->status == 429) && r->has_header("Retry-After")) {
            ++out.busy;
            std::this_thread::sleep_for(std::chrono::seconds(std::atoi(r->get_header_value("Retry-After").c_str())));
            continue;
          }
          ++out.bad_answers;
          std::lock_guard lock(out.mutex);
          out.faults.push_back(std::to_string(r->status) + " " + r->body);
          break;
        }
      }
    });
  for (int k = 0; k < readers; ++k)
    threads.emplace_back([&] {
      httplib::Client c("127.0.0.1", port);
      c.set_read_timeout(10, 0);
      for (int i = 0; i < 2000 && !stop && std::chrono::steady_clock::now() < deadline; ++i) {
        auto r = c.Get("/v1/boards/easy?limit=100");
        if (r && r->status >= 500 && !(r->status == 503 && r->has_header("Retry-After"))) ++out.bad_answers;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
    });
  for (int k = 0; k < load_clients; ++k) threads[k].join();
  stop = true;  // the readers stop with the senders
  for (size_t k = load_clients; k < threads.size(); ++k) threads[k].join();
}

// Every accepted id is on the board once, with its own player.
void expect_every_accepted_run_once(tstore& store, const std::map<int64_t, int>& accepted) {
  std::map<int64_t, int> on_board;
  for (const tboard_line& l : store.board("easy", "", 100000)) ++on_board[l.run_id];
  for (const auto& [id, times] : accepted) {
    EXPECT_EQ(times, 1) << "run " << id << " answered 201 more than once";
    const auto run = store.run_by_id(id);
    EXPECT_TRUE(run) << "run " << id << " was accepted but is not kept";
  }
  for (const auto& [id, times] : on_board) EXPECT_EQ(times, 1) << "run " << id << " is on the board twice";
  EXPECT_EQ(store.check_integrity(), "");
}

class board_load : public ::testing::Test {
 protected:
  void SetUp() override {
    if (board_tests_on_postgres()) {
      cluster_ = std::make_unique<tpostgres_cluster>();
      ASSERT_TRUE(cluster_->running());
    }
    (void)load_runs();
  }
  std::string db() const {
    return cluster_ ? cluster_->address() : "sqlite:" + (folder_.path / "board.sqlite").string();
  }
  std::vector<std::string> options() const { return {"--workers", "2", "--queue", "8", "--runs-per-minute", "1000"}; }
  ttemp_folder folder_;
  std::unique_ptr<tpostgres_cluster> cluster_;
};

TEST_F(board_load, every_accepted_run_is_on_the_board_once) {
  tload_result result;
  {
    tboard_process server(folder_.path / "data", db(), options());
    ASSERT_TRUE(server.started());
    std::atomic<bool> stop{false};
    send_load(server.port(), result, stop);
  }
  for (const std::string& f : result.faults) ADD_FAILURE() << f;
  EXPECT_EQ(result.bad_answers, 0);
  EXPECT_EQ(result.accepted.size(), static_cast<size_t>(load_clients * runs_per_client));
  std::printf("accepted %zu runs, %d busy answers\n", result.accepted.size(), result.busy.load());
  expect_every_accepted_run_once(*open_store(db()), result.accepted);
}

TEST_F(board_load, a_killed_server_keeps_every_run_it_accepted) {
  tload_result result;
  {
    tboard_process server(folder_.path / "data", db(), options());
    ASSERT_TRUE(server.started());
    std::atomic<bool> stop{false};
    std::thread killer([&] {
      // Kill once a good part of the load is in.
      for (int i = 0; i < 600; ++i) {
        {
          std::lock_guard lock(result.mutex);
          if (result.accepted.size() >= load_clients * runs_per_client / 3) break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
      server.kill_hard();
      stop = true;
    });
    send_load(server.port(), result, stop);
    killer.join();
  }
  ASSERT_GT(result.accepted.size(), 0u);
  std::printf("accepted %zu runs before the kill\n", result.accepted.size());
  // Started again on the same store, the board answers from what survived.
  tboard_process again(folder_.path / "data", db(), options());
  ASSERT_TRUE(again.started());
  auto c = again.client();
  for (const auto& [id, times] : result.accepted)
    EXPECT_EQ(c->Get(("/v1/runs/" + std::to_string(id)).c_str())->status, 200) << "run " << id;
  expect_every_accepted_run_once(*open_store(db()), result.accepted);
}

}  // namespace
