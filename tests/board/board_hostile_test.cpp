// Requests an attacker sends, on a real server process: bodies the listener
// cannot measure before reading them (gzip, chunked, without a length),
// bodies past their length or the limit, thousands of ranges, thousands of
// headers, a header line of many megabytes, a path with a newline in it.
// Each is refused or answered small, the server's peak resident memory
// (VmHWM, started anew before each) stays under resident_bound_kb, and the
// access log has one escaped line a request.
#include <gtest/gtest.h>
#include <zlib.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <thread>

#include "board_harness.h"

namespace {

namespace fs = std::filesystem;

// The board idles at about 10 MB and holds at most a few bodies of 2 MB;
// any attack that inflates, buffers or multiplies blows far past this.
constexpr long resident_bound_kb = 64 * 1024;
constexpr int answer_wait_ms = 5000;

// size bytes of zeros, gzip-compressed (about a thousandth of the size).
std::string gzip_of_zeros(size_t size) {
  z_stream z{};
  deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
  const std::string zeros(1 << 20, '\0');
  std::string out;
  char buffer[1 << 16];
  for (size_t done = 0; done < size; done += zeros.size()) {
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
    z.avail_in = static_cast<uInt>(zeros.size());
    const int flush = done + zeros.size() >= size ? Z_FINISH : Z_NO_FLUSH;
    do {
      z.next_out = reinterpret_cast<Bytef*>(buffer);
      z.avail_out = sizeof buffer;
      deflate(&z, flush);
      out.append(buffer, sizeof buffer - z.avail_out);
    } while (z.avail_out == 0);
  }
  deflateEnd(&z);
  return out;
}

std::string chunked(size_t chunks, size_t chunk_bytes) {
  std::ostringstream size;
  size << std::hex << chunk_bytes;
  const std::string one = size.str() + "\r\n" + std::string(chunk_bytes, 'x') + "\r\n";
  std::string out;
  out.reserve(one.size() * chunks + 5);
  for (size_t k = 0; k < chunks; ++k) out += one;
  return out + "0\r\n\r\n";
}

// Sends the bytes from a thread of their own (the server may stop reading
// them) and returns what the server answers meanwhile.
std::string answer_to(int port, const std::string& bytes) {
  traw_connection c(port);
  if (!c.connected()) return "";
  std::thread sender([&] {
    c.send(bytes);
    c.close_write();
  });
  const std::string answer = c.receive(answer_wait_ms);
  c.abort();
  sender.join();
  return answer;
}

int status_of(const std::string& answer) {
  if (answer.rfind("HTTP/1.1 ", 0) != 0) return 0;
  return std::atoi(answer.c_str() + 9);
}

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
  const std::string gz = gzip_of_zeros(size_t(1) << 30);
  ASSERT_LT(gz.size(), size_t(2) << 20);
  const std::string post = "POST /v1/runs HTTP/1.1\r\nHost: board\r\n";
  const std::string length = "Content-Length: ";
  std::string ranges = "bytes=0-";
  for (int k = 1; k < 2700; ++k) ranges += ",0-";
  std::string many_headers;
  for (int k = 0; k < 10000; ++k) many_headers += "X-H" + std::to_string(k) + ": v\r\n";
  struct tattack {
    const char* name;
    std::function<std::string()> bytes;
    int status;           // the first answer's
    size_t answer_limit;  // bytes of all that comes back
  };
  const tattack attacks[] = {
      {"gzip body inflating to 1 GB",
       [&] { return post + "Content-Encoding: gzip\r\n" + length + std::to_string(gz.size()) + "\r\n\r\n" + gz; }, 415,
       1024},
      {"chunked body of 256 MB", [&] { return post + "Transfer-Encoding: chunked\r\n\r\n" + chunked(256, 1 << 20); },
       411, 1024},
      {"body of 64 MB without a length",
       [&] { return post + "Connection: close\r\n\r\n" + std::string(size_t(64) << 20, 'x'); }, 411, 1024},
      {"body of 3 MB, past the limit",
       [&] { return post + length + std::to_string(3 << 20) + "\r\n\r\n" + std::string(3 << 20, 'x'); }, 413, 1024},
      {"body of 8 MB past its Content-Length of 10",
       [&] { return post + length + "10\r\n\r\n" + std::string(size_t(8) << 20, 'x'); }, 401, 2048},
      {"2,700 ranges of a replay",
       [&] { return "GET /v1/runs/" + run_id + "/replay HTTP/1.1\r\nHost: board\r\nRange: " + ranges + "\r\n\r\n"; },
       200, 1024 + 1920 * 2},
      {"10,000 headers", [&] { return "GET / HTTP/1.1\r\nHost: board\r\n" + many_headers + "\r\n"; }, 431, 1024},
      {"a header line of 128 MB",
       [&] { return "GET / HTTP/1.1\r\nHost: board\r\nX-Big: " + std::string(size_t(128) << 20, 'a') + "\r\n\r\n"; },
       431, 1024},
      {"a newline in the path",
       [&] { return std::string("GET /v1/boards/easy%0a127.0.0.1%20GET%20/%20200 HTTP/1.1\r\nHost: b\r\n\r\n"); }, 404,
       1024},
  };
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
  std::vector<std::thread> many;
  std::atomic<size_t> largest{0};
  for (int k = 0; k < 64; ++k)
    many.emplace_back([&] {
      const std::string answer = answer_to(
          server->port(), "GET /v1/runs/" + run_id + "/replay HTTP/1.1\r\nHost: b\r\nRange: " + ranges + "\r\n\r\n");
      size_t seen = largest;
      while (answer.size() > seen && !largest.compare_exchange_weak(seen, answer.size())) {
      }
    });
  for (auto& t : many) t.join();
  EXPECT_LE(largest.load(), replay.size() + 1024);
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

}  // namespace
