// Requests an attacker sends, on a real server process: bodies the listener
// cannot measure before reading them (gzip, chunked, without a length),
// bodies past their length or the limit, thousands of ranges, thousands of
// headers, a header line of many megabytes, a path with a newline in it.
// Each is refused or answered small, the server's peak resident memory
// (VmHWM, started anew before each) stays under resident_bound_kb, and the
// access log has one escaped line a request.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <thread>

#include "board_attacks.h"
#include "board_harness.h"

namespace {

namespace fs = std::filesystem;

// The board idles at about 10 MB and holds at most a few bodies of 2 MB;
// any attack that inflates, buffers or multiplies blows far past this.
constexpr long resident_bound_kb = 64 * 1024;

// How long a raw request waits for its answers, ms.
constexpr int answer_wait_ms = 5000;

class board_hostile : public ::testing::Test {
 protected:
  void SetUp() override {
    server = std::make_unique<tboard_process>(data.path / "data", "", std::vector<std::string>{"--workers", "1"});
    ASSERT_TRUE(server->started());
    auto c = server->client();
    replay = autopilot_replay(1, 41, 3000, "RANGER");
    const auto r = post_signed(*c, "/v1/runs", replay, tplayer("ranger"));
    ASSERT_TRUE(r);
    ASSERT_EQ(r->status, 201) << r->body;
    run_id = std::to_string(nlohmann_id(r->body));
  }
  static int64_t nlohmann_id(const std::string& body) {
    const size_t at = body.find("\"id\":");
    return at == std::string::npos ? 0 : std::atoll(body.c_str() + at + 5);
  }
  std::string log_text() const {
    std::ifstream in(data.path.string() + "/data.log");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  ttemp_folder data;
  std::unique_ptr<tboard_process> server;
  std::string replay;
  std::string run_id;
};

TEST_F(board_hostile, attacks_are_refused_before_they_cost_memory) {
  const std::vector<tattack> attacks = board_attacks(run_id, replay.size());
  for (const tattack& a : attacks) {
    SCOPED_TRACE(a.name);
    reset_resident_peak(server->pid());
    const std::string answer = answer_to(server->port(), a.bytes());
    EXPECT_EQ(status_of(answer), a.status) << answer.substr(0, 200);
    EXPECT_LE(answer.size(), a.answer_limit);
    EXPECT_LT(resident_peak_kb(server->pid()), resident_bound_kb);
  }
  // Sixty-four range requests at once still answer one replay each.
  reset_resident_peak(server->pid());
  EXPECT_LE(largest_of_ranges_at_once(server->port(), run_id, 64), replay.size() + 1024);
  const long peak = resident_peak_kb(server->pid());
  EXPECT_GT(peak, 0);
  EXPECT_LT(peak, resident_bound_kb);
  std::printf("peak resident memory under 64 requests of 2,700 ranges: %ld kB\n", peak);

  // One line a request, nothing a client can make into a line of its own.
  auto c = server->client();
  ASSERT_TRUE(c->Get("/healthz"));
  const std::string log = log_text();
  const std::regex line_form(R"(^[0-9.:a-f]+ ([A-Z]+|-) [!-~]+ [0-9]{3} [0-9]+ [0-9.]+ms$)");
  int lines = 0;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("zimbozar-board:", 0) == 0) continue;
    ++lines;
    EXPECT_TRUE(std::regex_match(line, line_form)) << line;
  }
  EXPECT_GE(lines, 9);
  EXPECT_NE(log.find("/v1/boards/easy\\x0a127.0.0.1\\x20GET\\x20/\\x20200 404"), std::string::npos) << log;
  EXPECT_EQ(log.find(tplayer("ranger").key_b64), std::string::npos);
}

// A HEAD answer carries the length of the GET's body and no body of its
// own: the answer after it on the same connection starts where the head ends.
TEST_F(board_hostile, head_answers_tell_the_length_and_send_no_body) {
  const std::vector<std::string> paths = {"/v1/board", "/v1/boards/easy", "/v1/runs/" + run_id + "/replay", "/healthz",
                                          "/v1/no-such-thing"};
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    traw_connection conn(server->port());
    ASSERT_TRUE(conn.connected());
    const std::string ask = " " + path + " HTTP/1.1\r\nHost: board\r\n";
    ASSERT_TRUE(conn.send("HEAD" + ask + "\r\nGET" + ask + "Connection: close\r\n\r\n"));
    const std::string both = conn.receive(answer_wait_ms);
    const traw_answer head = parse_answer(both);
    ASSERT_NE(head.status, 0) << both.substr(0, 300);
    const traw_answer get = parse_answer(head.body);
    ASSERT_EQ(get.status, head.status) << "the HEAD answer sent a body: " << head.body.substr(0, 200);
    const std::regex length_line(R"(\r\nContent-Length: ([0-9]+)\r\n)", std::regex::icase);
    std::smatch head_length, get_length;
    ASSERT_TRUE(std::regex_search(head.head, head_length, length_line)) << head.head;
    ASSERT_TRUE(std::regex_search(get.head, get_length, length_line)) << get.head;
    EXPECT_EQ(head_length[1], get_length[1]);
    EXPECT_EQ(std::to_string(get.body.size()), get_length[1].str());
    EXPECT_GT(get.body.size(), 0u);
  }
}

}  // namespace
