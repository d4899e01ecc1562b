// What an operator relies on, on a real server process: SIGTERM answers
// every run it was replaying and takes no new ones (/readyz fails from the
// signal on), then exits 0 with every accepted run kept; /healthz fails
// while the store is away (a PostgreSQL cluster stopped under the board);
// /metrics is the Prometheus text format and counts what happened.
#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <map>
#include <regex>
#include <sstream>
#include <thread>

#include "board_harness.h"

namespace {

using steady = std::chrono::steady_clock;

// A metric's value by its name and labels as written ("name{a=\"b\"}").
using tsamples = std::map<std::string, double>;

// Parses the text format; a line that is not a comment of HELP or TYPE or a
// sample of a declared metric fails the test.
tsamples parse_metrics(const std::string& text) {
  tsamples out;
  const std::regex help(R"(^# HELP [a-zA-Z_:][a-zA-Z0-9_:]* .+$)");
  const std::regex type(R"(^# TYPE ([a-zA-Z_:][a-zA-Z0-9_:]*) (counter|gauge|histogram)$)");
  const std::regex sample(
      R"(^([a-zA-Z_:][a-zA-Z0-9_:]*)(\{[a-zA-Z_][a-zA-Z0-9_]*="[^"\\\n]*"(,[a-zA-Z_][a-zA-Z0-9_]*="[^"\\\n]*")*\})? ([-+0-9.eE]+)$)");
  std::map<std::string, std::string> types;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    std::smatch m;
    if (std::regex_match(line, help)) continue;
    if (std::regex_match(line, m, type)) {
      types[m[1]] = m[2];
      continue;
    }
    if (!std::regex_match(line, m, sample)) {
      ADD_FAILURE() << "not the text format: " << line;
      continue;
    }
    std::string base = m[1];
    for (const char* suffix : {"_bucket", "_sum", "_count"})
      if (!types.count(base) && base.size() > strlen(suffix) &&
          base.compare(base.size() - strlen(suffix), std::string::npos, suffix) == 0)
        base = base.substr(0, base.size() - strlen(suffix));
    EXPECT_TRUE(types.count(base)) << "no TYPE before " << line;
    out[std::string(m[1]) + std::string(m[2])] = std::stod(m[4]);
  }
  return out;
}

double metric(const tsamples& s, const std::string& key) {
  const auto it = s.find(key);
  return it == s.end() ? -1 : it->second;
}

TEST(board_operations, sigterm_answers_the_runs_it_has_and_takes_no_new_ones) {
  constexpr int runs = 12;
  // 95 s of play each: the worker is still replaying when the signal comes.
  const std::vector<std::string> bodies = autopilot_replays(
      runs + 1, 6000, 9100, [](int n) { return "DRAIN" + std::to_string(n); }, 6);
  ttemp_folder data;
  auto server = std::make_unique<tboard_process>(
      data.path / "data", "", std::vector<std::string>{"--workers", "1", "--runs-per-minute", "1000"});
  ASSERT_TRUE(server->started());
  const std::string board_id = board_id_of(*server->client());
  std::vector<traw_answer> answers(runs);
  std::vector<std::thread> senders;
  for (int k = 0; k < runs; ++k)
    senders.emplace_back([&, k] {
      traw_connection c(server->port());
      if (c.send(signed_post_bytes("/v1/runs", bodies[k], tplayer("drain-" + std::to_string(k)), board_id)))
        answers[k] = parse_answer(c.receive(60000));
    });
  // Stopped while the worker plays a run and others wait for it.
  auto c = server->client();
  auto playing = [&] {
    const auto m = c->Get("/metrics");
    return m ? metric(parse_metrics(m->body), "zimbozar_board_replays_playing") : -1;
  };
  const auto give_up = steady::now() + std::chrono::seconds(10);
  while (steady::now() < give_up && playing() < 1) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  server->signal(SIGTERM);

  // (Checked without ASSERT: the senders are joined below whatever happens.)
  const auto ready = c->Get("/readyz");
  EXPECT_TRUE(ready && ready->status == 503 && ready->has_header("Retry-After"));
  const auto healthy = c->Get("/healthz");
  EXPECT_TRUE(healthy && healthy->status == 200);
  const auto late = post_signed(*c, "/v1/runs", bodies[runs], tplayer("drain-late"));
  EXPECT_TRUE(late && late->status == 503 && late->has_header("Retry-After"));

  for (auto& s : senders) s.join();
  EXPECT_EQ(server->wait_exit(60), 0);
  std::vector<int64_t> kept;
  for (int k = 0; k < runs; ++k) {
    const traw_answer& a = answers[k];
    if (a.status == 201) {
      const size_t at = a.body.find("\"id\":");
      ASSERT_NE(at, std::string::npos);
      kept.push_back(std::atoll(a.body.c_str() + at + 5));
    } else {
      EXPECT_EQ(a.status, 503) << "run " << k << ": " << a.head;
      EXPECT_NE(a.head.find("Retry-After: "), std::string::npos) << a.head;
    }
  }
  EXPECT_FALSE(kept.empty());
  std::printf("%zu runs answered 201 while stopping, %zu refused\n", kept.size(), runs - kept.size());
  // Started again on the same folder, every run it took is there.
  server = std::make_unique<tboard_process>(data.path / "data", "", std::vector<std::string>{});
  ASSERT_TRUE(server->started());
  c = server->client();
  for (const int64_t id : kept) {
    const auto r = c->Get(("/v1/runs/" + std::to_string(id)).c_str());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200) << "run " << id << " was answered 201 and is not kept";
  }
}

TEST(board_operations, healthz_fails_while_the_store_is_away) {
  tpostgres_cluster pg;
  if (!pg.running()) GTEST_SKIP() << "no PostgreSQL cluster could start";
  ttemp_folder data;
  tboard_process server(data.path / "data", pg.address(), {});
  ASSERT_TRUE(server.started());
  auto c = server.client();
  for (const char* page : {"/healthz", "/readyz"}) {
    const auto r = c->Get(page);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200) << page;
  }
  pg.stop();
  for (const char* page : {"/healthz", "/readyz"}) {
    const auto r = c->Get(page);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 503) << page;
    EXPECT_TRUE(r->has_header("Retry-After")) << page;
  }
  // A table read fails the same way, and is counted as the store's error.
  const auto read = c->Get("/v1/boards/easy");
  ASSERT_TRUE(read);
  EXPECT_EQ(read->status, 503);
  EXPECT_GE(metric(parse_metrics(c->Get("/metrics")->body), "zimbozar_board_store_errors_total"), 1);
}

TEST(board_operations, metrics_count_requests_by_route_runs_by_outcome_and_replays) {
  ttemp_folder data;
  tboard_process server(data.path / "data", "", {"--workers", "1"});
  ASSERT_TRUE(server.started());
  auto c = server.client();
  for (const char* page : {"/v1/boards/easy", "/v1/boards/hard", "/v1/boards/easy?limit=3", "/v1/boards/nosuch"})
    ASSERT_TRUE(c->Get(page));
  const std::string run = autopilot_replay(1, 9200, 300, "COUNTED");
  ASSERT_EQ(post_signed(*c, "/v1/runs", run, tplayer("counted"))->status, 201);
  ASSERT_EQ(post_with(*c, "/v1/runs", run, {{"X-Zimbozar-Key", tplayer("counted").key_b64}})->status, 401);
  ASSERT_EQ(post_signed(*c, "/v1/runs", run, tplayer("counted"))->status, 200);

  const auto r = c->Get("/metrics");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 200);
  EXPECT_EQ(r->get_header_value("Content-Type").rfind("text/plain", 0), 0u);
  const tsamples s = parse_metrics(r->body);
  const std::string reads = "zimbozar_board_requests_total{method=\"GET\",route=\"/v1/boards/{table}\",status=";
  const struct {
    std::string key;
    double value;
  } expected[] = {
      {reads + "\"200\"}", 3},
      {reads + "\"404\"}", 1},
      {"zimbozar_board_requests_total{method=\"POST\",route=\"/v1/runs\",status=\"201\"}", 1},
      {"zimbozar_board_runs_total{outcome=\"accepted\"}", 1},
      {"zimbozar_board_runs_total{outcome=\"bad_signature\"}", 1},
      {"zimbozar_board_runs_total{outcome=\"already_kept\"}", 1},
      {"zimbozar_board_replay_seconds_count", 1},
      {"zimbozar_board_request_seconds_count{route=\"/v1/boards/{table}\"}", 4},
      {"zimbozar_board_store_errors_total", 0},
      {"zimbozar_board_queue_length", 0},
      {"zimbozar_board_draining", 0},
  };
  for (const auto& e : expected) EXPECT_EQ(metric(s, e.key), e.value) << e.key;
  EXPECT_GT(metric(s, "zimbozar_board_replay_seconds_sum"), 0);
  EXPECT_GE(metric(s, "zimbozar_board_connections"), 1);
  // Buckets only grow, and the last is the count.
  double last = 0;
  for (const char* le : {"0.01", "0.025", "0.05", "0.1", "0.25", "0.5", "1", "2.5", "5", "10", "30", "+Inf"}) {
    const double n = metric(s, std::string("zimbozar_board_replay_seconds_bucket{le=\"") + le + "\"}");
    EXPECT_GE(n, last) << le;
    last = n;
  }
  EXPECT_EQ(last, 1);
  // Routes by their pattern: a raw path never becomes a label.
  EXPECT_EQ(r->body.find("route=\"/v1/boards/easy\""), std::string::npos);
}

}  // namespace
