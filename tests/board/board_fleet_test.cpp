// The board as deployed on several machines, with real processes: nginx
// (the committed site) in front of two servers on one PostgreSQL store.
// 16 players send signed runs of real autopilot games through nginx, each
// from an address of its own, a quarter of the runs also straight to both
// servers; one server is killed (SIGKILL) mid-load and started again. Every
// run answered 201 is kept once, and the servers and the proxy agree on the
// tables, the daily seed and the answer to a run already kept. Players
// behind the proxy are limited each by their own address. And PostgreSQL
// stopped and started again under load: 503 with Retry-After (and from
// /healthz) while it is away, every run answered 201 kept, the server
// answering again by itself.
// Bounded: every loop has a count, every request a time-out.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "board_harness.h"
#include "server/signing.h"
#include "server/store.h"

namespace {

using json = nlohmann::json;
namespace fs = std::filesystem;
using std::chrono::steady_clock;

constexpr int fleet_clients = 16;
constexpr int runs_per_client = 8;
constexpr int fleet_frames = 64;
constexpr int tries_per_run = 60;
constexpr auto fleet_deadline = std::chrono::seconds(90);

std::string source_of(int client) { return "127.0.0." + std::to_string(10 + client); }

struct tfleet_runs {
  std::vector<tplayer> players;
  std::vector<std::vector<std::string>> bodies;  // [client][run]
};

const tfleet_runs& fleet_runs() {
  static tfleet_runs* runs = [] {
    auto* r = new tfleet_runs;
    for (int k = 0; k < fleet_clients; ++k) r->players.emplace_back("fleet-" + std::to_string(k));
    const auto all = autopilot_replays(
        fleet_clients * runs_per_client, fleet_frames, 7000,
        [](int n) { return "FLEET" + std::to_string(n / runs_per_client); }, 4);
    for (int k = 0; k < fleet_clients; ++k)
      r->bodies.emplace_back(all.begin() + k * runs_per_client, all.begin() + (k + 1) * runs_per_client);
    return r;
  }();
  return *runs;
}

struct tsent {
  std::mutex mutex;
  std::map<int64_t, int> accepted;  // run id -> times answered 201
  std::vector<std::string> faults;
  std::atomic<int> retried{0}, answered{0};
};

// Sends body until a server keeps it (201) or has it (200), retrying 503
// and 429 after their Retry-After and a lost connection or a 502 (a killed
// server) after a moment. True when answered.
bool send_until_kept(httplib::Client& c, const std::string& body, const tplayer& p, tsent& out,
                     steady_clock::time_point deadline) {
  for (int attempt = 0; attempt < tries_per_run && steady_clock::now() < deadline; ++attempt) {
    auto r = post_signed(c, "/v1/runs", body, p);
    if (r && (r->status == 201 || r->status == 200)) {
      if (r->status == 201) {
        std::lock_guard lock(out.mutex);
        ++out.accepted[json::parse(r->body)["id"].get<int64_t>()];
      }
      ++out.answered;
      return true;
    }
    ++out.retried;
    if (r && (r->status == 503 || r->status == 429)) {
      if (!r->has_header("Retry-After")) {
        std::lock_guard lock(out.mutex);
        out.faults.push_back(std::to_string(r->status) + " without Retry-After");
        return false;
      }
      std::this_thread::sleep_for(std::chrono::seconds(std::atoi(r->get_header_value("Retry-After").c_str())));
    } else if (!r || r->status == 502) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    } else {
      std::lock_guard lock(out.mutex);
      out.faults.push_back(std::to_string(r->status) + " " + r->body);
      return false;
    }
  }
  return false;
}

void expect_kept_once(tstore& store, const tsent& sent) {
  for (const auto& [id, times] : sent.accepted) {
    EXPECT_EQ(times, 1) << "run " << id << " answered 201 more than once";
    EXPECT_TRUE(store.run_by_id(id)) << "run " << id << " was answered 201 but is not kept";
  }
  EXPECT_EQ(store.check_integrity(), "");
}

class board_fleet : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(cluster_.running());
    (void)fleet_runs();
  }
  std::unique_ptr<tboard_process> start(const std::string& name, int port, const std::vector<std::string>& extra) {
    std::vector<std::string> options = {
        "--listen", "127.0.0.1:" + std::to_string(port), "--trusted-proxy", "127.0.0.1", "--workers", "2"};
    options.insert(options.end(), extra.begin(), extra.end());
    auto p = std::make_unique<tboard_process>(folder_.path / name, cluster_.address(), options);
    EXPECT_TRUE(p->started()) << name;
    return p;
  }
  ttemp_folder folder_;
  tpostgres_cluster cluster_;
};

TEST_F(board_fleet, two_servers_behind_nginx_one_killed_mid_load_keep_every_run_once) {
  const int port_a = free_port(), port_b = free_port();
  const std::vector<std::string> options = {"--runs-per-minute", "1000"};
  auto a = start("a", port_a, options), b = start("b", port_b, options);
  tnginx_process proxy({port_a, port_b});
  ASSERT_TRUE(proxy.started());
  const tfleet_runs& runs = fleet_runs();
  tsent sent;
  const auto deadline = steady_clock::now() + fleet_deadline;
  std::vector<std::thread> clients;
  for (int k = 0; k < fleet_clients; ++k)
    clients.emplace_back([&, k] {
      auto via_proxy = client_from(source_of(k), proxy.port());
      auto to_a = client_from(source_of(k), port_a), to_b = client_from(source_of(k), port_b);
      for (int i = 0; i < runs_per_client; ++i) {
        const std::string& body = runs.bodies[k][i];
        // A quarter of the runs go to both servers at once as well.
        std::vector<std::thread> also;
        if (i % 4 == k % 4)
          for (httplib::Client* c : {to_a.get(), to_b.get()})
            also.emplace_back([&, c] { send_until_kept(*c, body, runs.players[k], sent, deadline); });
        if (!send_until_kept(*via_proxy, body, runs.players[k], sent, deadline)) {
          std::lock_guard lock(sent.mutex);
          sent.faults.push_back("client " + std::to_string(k) + " run " + std::to_string(i) + " never answered");
        }
        for (auto& t : also) t.join();
      }
    });
  // Killed once a third of the runs are in, started again on its port.
  for (int i = 0; i < 600; ++i) {
    {
      std::lock_guard lock(sent.mutex);
      if (sent.accepted.size() >= fleet_clients * runs_per_client / 3) break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  a->kill_hard();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  a = start("a", port_a, options);
  for (auto& t : clients) t.join();
  for (const std::string& f : sent.faults) ADD_FAILURE() << f;
  std::printf("%zu runs answered 201, %d retries\n", sent.accepted.size(), sent.retried.load());

  auto store = open_store(cluster_.address());
  expect_kept_once(*store, sent);
  // Every run sent is kept (one the killed server kept without answering
  // is answered 200 when sent again), and each player is on the table once.
  for (int k = 0; k < fleet_clients; ++k)
    for (int i = 0; i < runs_per_client; ++i)
      EXPECT_TRUE(store->run_by_digest(content_digest(runs.bodies[k][i]))) << "client " << k << " run " << i;
  std::map<std::string, int> names;
  for (const tboard_line& l : store->board("easy", "", 100000)) ++names[l.name];
  EXPECT_EQ(names.size(), static_cast<size_t>(fleet_clients));
  for (const auto& [name, lines] : names) EXPECT_EQ(lines, 1) << name;

  // The servers and the proxy give the same answers.
  const int ports[] = {port_a, port_b, proxy.port()};
  const tplayer reader("fleet-reader");
  std::string table, page, seed, again;
  for (int port : ports) {
    auto c = client_from("127.0.0.9", port);
    auto t = c->Get("/v1/boards/easy?limit=100");
    auto h = c->Get("/boards/easy");
    auto s = post_signed(*c, "/v1/daily/start", "", reader);
    auto k = post_signed(*c, "/v1/runs", runs.bodies[3][5], runs.players[3]);
    ASSERT_TRUE(t && h && s && k);
    EXPECT_EQ(t->status, 200);
    EXPECT_EQ(k->status, 200) << "a run already kept";
    const std::string seed_text = std::to_string(json::parse(s->body)["seed"].get<int64_t>());
    if (table.empty()) {
      table = t->body, page = h->body, seed = seed_text, again = k->body;
      continue;
    }
    EXPECT_EQ(t->body, table) << "port " << port;
    EXPECT_EQ(h->body, page) << "port " << port;
    EXPECT_EQ(seed_text, seed) << "port " << port;
    EXPECT_EQ(k->body, again) << "port " << port;
  }
}

TEST_F(board_fleet, players_behind_the_proxy_are_limited_each_by_their_own_address) {
  // 2 runs a minute per key, 12 per address.
  const int port_a = free_port(), port_b = free_port();
  auto a = start("a", port_a, {"--runs-per-minute", "2"}), b = start("b", port_b, {"--runs-per-minute", "2"});
  tnginx_process proxy({port_a, port_b});
  ASSERT_TRUE(proxy.started());
  const tfleet_runs& runs = fleet_runs();
  {
    using namespace std::chrono;
    const auto s = duration_cast<seconds>(system_clock::now().time_since_epoch()).count() % 60;
    if (s > 40) std::this_thread::sleep_for(seconds(61 - s));
  }
  // Twelve fresh keys at one address through the proxy, spread over both
  // servers by nginx; the thirteenth is refused, however it names itself.
  auto crowd = client_from("127.0.0.40", proxy.port());
  for (int i = 0; i < 12; ++i) {
    auto r = post_signed(*crowd, "/v1/runs", runs.bodies[i][0], runs.players[i]);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 201) << i << " " << r->body;
  }
  httplib::Headers spoof = runs.players[12].signed_headers("POST", "/v1/runs", runs.bodies[12][0], board_id_of(*crowd));
  spoof.emplace("X-Forwarded-For", "127.0.0.41");
  auto refused = post_with(*crowd, "/v1/runs", runs.bodies[12][0], spoof);
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 429) << refused->body;
  EXPECT_TRUE(refused->has_header("Retry-After"));
  // A player at another address behind the same proxy is not locked out.
  auto player = client_from("127.0.0.41", proxy.port());
  auto r = post_signed(*player, "/v1/runs", runs.bodies[13][0], runs.players[13]);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 201) << r->body;
  // The board's counts are the operator's, asked from the proxy's host only.
  const auto from_world = player->Get("/metrics");
  ASSERT_TRUE(from_world);
  EXPECT_EQ(from_world->status, 403);
  const auto from_host = client_from("127.0.0.1", proxy.port())->Get("/metrics");
  ASSERT_TRUE(from_host);
  EXPECT_EQ(from_host->status, 200);
  EXPECT_NE(from_host->body.find("zimbozar_board_runs_total{outcome=\"accepted\"}"), std::string::npos);
}

TEST_F(board_fleet, postgresql_stopped_and_started_under_load_answers_503_then_recovers) {
  const int port = free_port();
  auto server = start("a", port, {"--runs-per-minute", "1000"});
  const tfleet_runs& runs = fleet_runs();
  constexpr int senders = 6;
  tsent sent;
  const auto deadline = steady_clock::now() + fleet_deadline;
  std::vector<std::thread> clients;
  for (int k = 0; k < senders; ++k)
    clients.emplace_back([&, k] {
      auto c = client_from(source_of(k), port);
      for (int i = 0; i < runs_per_client; ++i)
        if (!send_until_kept(*c, runs.bodies[k][i], runs.players[k], sent, deadline)) {
          std::lock_guard lock(sent.mutex);
          sent.faults.push_back("client " + std::to_string(k) + " run " + std::to_string(i) + " never answered");
        }
    });
  for (int i = 0; i < 600 && sent.answered < senders * runs_per_client / 4; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_TRUE(cluster_.stop());
  // While it is away, reads and runs are answered 503 with Retry-After.
  auto reader = client_from("127.0.0.9", port);
  bool read_busy = false, run_busy = false, unhealthy = false;
  for (int i = 0; i < 50 && !(read_busy && run_busy && unhealthy); ++i) {
    auto t = reader->Get("/v1/runs/1");
    read_busy = read_busy || (t && t->status == 503 && t->has_header("Retry-After"));
    auto h = reader->Get("/healthz");
    unhealthy = unhealthy || (h && h->status == 503);
    auto p = post_signed(*reader, "/v1/runs", runs.bodies[15][7], runs.players[15]);
    run_busy = run_busy || (p && p->status == 503 && p->has_header("Retry-After"));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_TRUE(read_busy);
  EXPECT_TRUE(run_busy);
  EXPECT_TRUE(unhealthy) << "/healthz said the store answers while PostgreSQL was away";
  std::this_thread::sleep_for(std::chrono::seconds(1));
  ASSERT_TRUE(cluster_.start());
  for (auto& t : clients) t.join();
  for (const std::string& f : sent.faults) ADD_FAILURE() << f;
  // Every run sent is kept (one kept as PostgreSQL went, its answer lost, is
  // answered 200 when sent again).
  auto store = open_store(cluster_.address());
  for (int k = 0; k < senders; ++k)
    for (int i = 0; i < runs_per_client; ++i)
      EXPECT_TRUE(store->run_by_digest(content_digest(runs.bodies[k][i]))) << "client " << k << " run " << i;
  // The server answers again without a restart.
  auto t = reader->Get("/v1/boards/easy");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->status, 200);
  auto h = reader->Get("/healthz");
  ASSERT_TRUE(h);
  EXPECT_EQ(h->status, 200);
  expect_kept_once(*store, sent);
}

}  // namespace
