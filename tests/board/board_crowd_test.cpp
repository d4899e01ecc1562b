// Many clients at once, on a real server process: slow and idle connections
// do not starve a well-behaved reader, an address past its share of
// connections is refused, and a flood of runs is either taken (every 201 is
// in the store) or told to come back (503 with Retry-After) while the
// tables keep answering. Bounded: every loop has a count and a deadline.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "board_harness.h"

namespace {

using steady = std::chrono::steady_clock;

// A well-behaved reader is answered within this, whatever the crowd does.
constexpr auto read_bound = std::chrono::milliseconds(1000);
constexpr int reads = 20;
// The listener's deadline for a request's headers (tlistener_limits) and
// the margin a test allows past it.
constexpr auto header_deadline = std::chrono::milliseconds(5000);
constexpr auto request_deadline = std::chrono::milliseconds(10000);  // headers and body
constexpr auto deadline_margin = std::chrono::milliseconds(2000);
constexpr int per_address_cap = 64;  // the board's default

// Reads the easy table `reads` times from 127.0.0.1; each must be answered
// 200 within read_bound.
void read_while_crowded(int port) {
  httplib::Client c("127.0.0.1", port);
  c.set_connection_timeout(3, 0);
  c.set_read_timeout(3, 0);
  for (int k = 0; k < reads; ++k) {
    const auto start = steady::now();
    const auto r = c.Get("/v1/boards/easy");
    const auto took = steady::now() - start;
    ASSERT_TRUE(r) << "read " << k << " unanswered";
    EXPECT_EQ(r->status, 200);
    EXPECT_LT(took, read_bound) << "read " << k << " took "
                                << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

// How many of the connections the board has not closed by the time given.
int still_open(const std::vector<std::unique_ptr<traw_connection>>& connections, steady::time_point by) {
  int open = 0;
  for (const auto& c : connections) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(by - steady::now());
    open += c->closed_by_peer(static_cast<int>(std::max<int64_t>(0, left.count()))) ? 0 : 1;
  }
  return open;
}

TEST(board_crowd, slow_and_idle_connections_do_not_starve_a_reader) {
  ttemp_folder data;
  tboard_process server(data.path / "data", "", {"--workers", "1"});
  ASSERT_TRUE(server.started());
  const auto start = steady::now();
  // 200 connections from ten addresses, each under its share: half send
  // their headers a byte every 250 ms, a quarter send nothing at all, and a
  // quarter ask once and then hold the kept connection.
  std::vector<std::unique_ptr<traw_connection>> crowd;
  for (int k = 0; k < 200; ++k) {
    crowd.push_back(std::make_unique<traw_connection>(server.port(), "127.0.0." + std::to_string(2 + k / 20)));
    ASSERT_TRUE(crowd.back()->connected()) << k;
    if (k % 4 == 3) {
      ASSERT_TRUE(crowd.back()->send("GET /v1/boards/easy HTTP/1.1\r\nHost: board\r\n\r\n"));
    }
  }
  // And twenty more send a run's headers whole, then its body a byte every 250 ms.
  std::vector<std::unique_ptr<traw_connection>> slow_bodies;
  for (int k = 0; k < 20; ++k) {
    slow_bodies.push_back(std::make_unique<traw_connection>(server.port(), "127.0.0.40"));
    ASSERT_TRUE(slow_bodies.back()->send("POST /v1/runs HTTP/1.1\r\nHost: board\r\nContent-Length: 1000\r\n\r\n"));
  }
  std::atomic<bool> stop{false};
  std::thread drip([&] {
    const std::string slow = "GET /v1/boards/easy HTTP/1.1\r\nHost: board\r\nX-Slow: " + std::string(64, 'z');
    for (size_t at = 0; at < slow.size() && !stop; ++at) {
      for (size_t k = 0; k < crowd.size(); k += 2) crowd[k]->send(slow.substr(at, 1));
      for (auto& b : slow_bodies) b->send("z");
      std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
  });

  read_while_crowded(server.port());

  // One address past its share: the connections beyond it are closed at once.
  std::vector<std::unique_ptr<traw_connection>> greedy;
  for (int k = 0; k < per_address_cap + 8; ++k)
    greedy.push_back(std::make_unique<traw_connection>(server.port(), "127.0.0.30"));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  int refused = 0;  // (each told 503 first, when it still hears it)
  for (auto& g : greedy) refused += g->closed_by_peer(0) ? 1 : 0;
  EXPECT_EQ(refused, 8);

  // Neither the slow nor the idle ones outlive the headers' deadline, and a
  // body sent slowly has the whole request's.
  EXPECT_EQ(still_open(crowd, start + header_deadline + deadline_margin), 0);
  EXPECT_EQ(still_open(slow_bodies, start + request_deadline + deadline_margin), 0);
  stop = true;
  drip.join();
}

TEST(board_crowd, a_flood_of_runs_is_taken_or_told_to_wait_and_reads_go_on) {
  constexpr int runs = 400;
  // Fifteen seconds of play each: two workers and their queue of sixteen
  // take runs far slower than the flood comes, so the queue fills.
  const std::vector<std::string> bodies = autopilot_replays(
      runs, 900, 9000, [](int n) { return "FLOOD" + std::to_string(n); }, 6);
  std::vector<tplayer> players;
  for (int k = 0; k < runs; ++k) players.emplace_back("flood-" + std::to_string(k));
  ttemp_folder data;
  tboard_process server(data.path / "data", "", {"--workers", "2", "--runs-per-minute", "1000000"});
  ASSERT_TRUE(server.started());
  const std::string board_id = board_id_of(*server.client());

  std::vector<traw_answer> answers(runs);
  std::atomic<bool> go{false};
  std::vector<std::thread> senders;
  for (int k = 0; k < runs; ++k)
    senders.emplace_back([&, k] {
      // Sixteen senders an address, under its share of connections.
      traw_connection c(server.port(), "127.0.1." + std::to_string(1 + k % 25));
      const std::string request = signed_post_bytes("/v1/runs", bodies[k], players[k], board_id);
      while (!go) std::this_thread::yield();
      if (c.send(request)) answers[k] = parse_answer(c.receive(60000));
    });
  go = true;
  read_while_crowded(server.port());
  for (auto& s : senders) s.join();

  int created = 0, busy = 0;
  auto c = server.client();
  for (int k = 0; k < runs; ++k) {
    const traw_answer& a = answers[k];
    if (a.status == 201) {
      ++created;
      const size_t at = a.body.find("\"id\":");
      ASSERT_NE(at, std::string::npos) << a.body;
      const auto kept = c->Get(("/v1/runs/" + std::to_string(std::atoll(a.body.c_str() + at + 5))).c_str());
      ASSERT_TRUE(kept);
      EXPECT_EQ(kept->status, 200) << "run " << k << " answered 201 is not in the store";
    } else if (a.status == 503) {
      ++busy;
      EXPECT_NE(a.head.find("Retry-After: "), std::string::npos) << a.head;
    } else {
      ADD_FAILURE() << "run " << k << " answered " << a.status << ": " << a.head << a.body;
    }
  }
  EXPECT_EQ(created + busy, runs);
  EXPECT_GT(created, 0);
  EXPECT_GT(busy, 0);
  std::printf("%d runs taken, %d told to come back\n", created, busy);
}

}  // namespace
