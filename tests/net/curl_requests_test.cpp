// The real backend's network against servers on 127.0.0.1: a small HTTP
// server (cpp-httplib) for answers, and raw sockets for a peer that answers
// garbage and one that never answers.
#include "platform/sdl/curl_requests.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Waits for the answer, polling as a frame would; bounded in time.
std::optional<tnet_answer> wait_for(tcurl_requests& net, net_ticket t, std::chrono::milliseconds limit = 15s) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (auto a = net.take(t)) return a;
    std::this_thread::sleep_for(5ms);
  }
  return std::nullopt;
}

// A socket listening on a free port of 127.0.0.1.
struct tlistener {
  int fd = -1;
  int port = 0;
  tlistener() {
    fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 4) != 0) return;
    socklen_t n = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
    port = ntohs(a.sin_port);
  }
  ~tlistener() { ::close(fd); }
};

class curl_requests_test : public ::testing::Test {
 protected:
  void SetUp() override {
    server.Get("/hello",
               [](const httplib::Request&, httplib::Response& res) { res.set_content("hello", "text/plain"); });
    server.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
      res.status = 201;
      res.set_content(req.get_header_value("X-Zimbozar-Key") + ":" + req.body, "text/plain");
    });
    server.Delete("/me",
                  [](const httplib::Request&, httplib::Response& res) { res.set_content("gone", "text/plain"); });
    server.Get("/busy", [](const httplib::Request&, httplib::Response& res) {
      res.status = 503;
      res.set_header("Retry-After", "7");
      res.set_content("{\"error\":\"busy\"}", "application/json");
    });
    server.Get("/huge", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(8u << 20, 'z'), "application/octet-stream");
    });
    port = server.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    thread = std::thread([this] { server.listen_after_bind(); });
    // Bound already: a connection waits in the backlog until it listens.
    for (int i = 0; i < 1000 && !server.is_running(); ++i) std::this_thread::sleep_for(1ms);
  }
  void TearDown() override {
    server.stop();
    if (thread.joinable()) thread.join();
  }
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

  httplib::Server server;
  std::thread thread;
  int port = 0;
};

TEST_F(curl_requests_test, AnswersCarryStatusBodyAndHeaders) {
  tcurl_requests net;
  struct tcase {
    const char* method;
    const char* path;
    int status;
    const char* body;
    int retry_after_s;
  };
  const tcase cases[] = {
      {"GET", "/hello", 200, "hello", -1},   {"POST", "/echo", 201, "k1:replay bytes", -1},
      {"DELETE", "/me", 200, "gone", -1},    {"GET", "/busy", 503, "{\"error\":\"busy\"}", 7},
      {"GET", "/nowhere", 404, nullptr, -1},
  };
  // All at once: they run side by side on the one worker.
  std::vector<net_ticket> tickets;
  for (const tcase& c : cases) {
    tnet_request r;
    r.method = c.method;
    r.url = url(c.path);
    if (r.method == "POST") {
      r.body = "replay bytes";
      r.headers.emplace_back("X-Zimbozar-Key", "k1");
    }
    tickets.push_back(net.start(r));
  }
  for (size_t i = 0; i < tickets.size(); ++i) {
    SCOPED_TRACE(cases[i].path);
    const auto a = wait_for(net, tickets[i]);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->outcome, tnet_outcome::answered) << a->error;
    EXPECT_EQ(a->status, cases[i].status);
    if (cases[i].body) {
      EXPECT_EQ(a->body, cases[i].body);
    }
    EXPECT_EQ(a->retry_after_s, cases[i].retry_after_s);
    EXPECT_FALSE(net.take(tickets[i])) << "an answer is given once";
  }
}

TEST_F(curl_requests_test, AHugeAnswerStopsAtTheLimit) {
  tcurl_requests net;
  tnet_request r;
  r.url = url("/huge");
  r.answer_limit = 1u << 20;
  const auto a = wait_for(net, net.start(r));
  ASSERT_TRUE(a);
  EXPECT_EQ(a->outcome, tnet_outcome::too_big);
  EXPECT_TRUE(a->body.empty());
}

TEST(curl_requests_faults, GarbageSilenceAndNoServerAreNoAnswers) {
  tcurl_requests net;
  // A peer that writes bytes that are not HTTP, then hangs up.
  tlistener garbage;
  ASSERT_GT(garbage.port, 0);
  std::thread garbler([&] {
    const int c = ::accept(garbage.fd, nullptr, nullptr);
    if (c < 0) return;
    char buf[512];
    (void)!::read(c, buf, sizeof buf);
    const char junk[] = "\x01\x02 ZIMBO \xff\xfe garbage\r\n\r\n\x00\x00";
    (void)!::write(c, junk, sizeof junk);
    ::close(c);
  });
  // A peer whose connection is taken by the kernel but who never says a word.
  tlistener silent;
  ASSERT_GT(silent.port, 0);
  // A port where nothing listens.
  int closed_port = 0;
  {
    tlistener gone;
    closed_port = gone.port;
  }

  tnet_request r;
  r.timeout_ms = 1500;
  r.url = "http://127.0.0.1:" + std::to_string(garbage.port) + "/v1/daily";
  const net_ticket tg = net.start(r);
  r.url = "http://127.0.0.1:" + std::to_string(silent.port) + "/v1/daily";
  const auto started = std::chrono::steady_clock::now();
  const net_ticket ts = net.start(r);
  r.url = "http://127.0.0.1:" + std::to_string(closed_port) + "/v1/daily";
  const net_ticket tc = net.start(r);
  r.url = "ftp://127.0.0.1:" + std::to_string(closed_port) + "/file";
  const net_ticket tf = net.start(r);

  const auto g = wait_for(net, tg);
  const auto s = wait_for(net, ts);
  const auto c = wait_for(net, tc);
  const auto f = wait_for(net, tf);
  garbler.join();
  ASSERT_TRUE(g && s && c && f);
  EXPECT_EQ(g->outcome, tnet_outcome::unreachable) << g->status;
  EXPECT_EQ(s->outcome, tnet_outcome::timed_out) << s->error;
  EXPECT_GE(std::chrono::steady_clock::now() - started, 1400ms);
  EXPECT_EQ(c->outcome, tnet_outcome::unreachable);
  EXPECT_EQ(f->outcome, tnet_outcome::unreachable) << "only http and https";
}

TEST(curl_requests_faults, NothingStartsUntilTheFirstRequest) {
  // Made and destroyed without a request: no thread, nothing to join; a
  // dropped request's answer is thrown away.
  { tcurl_requests idle; }
  tcurl_requests net;
  tnet_request r;
  r.url = "http://127.0.0.1:1/";
  const net_ticket t = net.start(r);
  net.drop(t);
  std::this_thread::sleep_for(50ms);
  EXPECT_FALSE(net.take(t));
}

}  // namespace
